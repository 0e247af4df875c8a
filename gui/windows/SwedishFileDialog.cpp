#include "gui/windows/SwedishFileDialog.h"

#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace {

// The sizes and modification times of the dialog's rows in QLocale(), which
// the program sets; every other text is the file system model's own.
class LocaleSizesAndTimes final : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case sizeColumn:
            // A folder has no size to show.
            if (files->isDir(source))
                break;
            return QLocale().formattedDataSize(files->size(source));
        case timeColumn:
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    // QFileSystemModel's columns: name, size, type, date modified.
    static constexpr int sizeColumn = 1;
    static constexpr int timeColumn = 3;
};

} // namespace

SwedishFileDialog::SwedishFileDialog(QWidget* parent, const QString& caption, const QString& folder,
                                     const QString& filter)
    : QFileDialog(parent, caption, folder, filter)
{
    // Ignored by a native dialog, which has no model of Qt's.
    setProxyModel(new LocaleSizesAndTimes(this));
}

QString SwedishFileDialog::chooseOne()
{
    if (exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.constFirst();
}
