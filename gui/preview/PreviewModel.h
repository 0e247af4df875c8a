#pragma once

#include "core/run/RowReport.h"
#include "core/text/ReplacementPair.h"

#include <QAbstractTableModel>
#include <QString>

#include <vector>

// The files of a preview, one row each as the dry run reports them: how
// often each pair would replace, or why the file would be left as it is.
// Keeps only these few figures per file, never a file's content.
class PreviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { PathColumn, CountColumn, PairsColumn, NoteColumn, ColumnCount };

    explicit PreviewModel(const std::vector<brisano::ReplacementPair>& pairs, QObject* parent = nullptr);

    // Rows for these reports, at the end, in one insertion.
    void addReports(const std::vector<brisano::RowReport>& reports);
    // Over every row so far: the replacements the run would make, and the
    // files it would leave as they are.
    std::size_t replacementCount() const { return m_replacementCount; }
    std::size_t leftAloneCount() const { return m_leftAloneCount; }
    // The path of a row, as the file list holds it.
    const std::string& path(int row) const { return m_rows[static_cast<std::size_t>(row)].path; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row
    {
        std::string path;
        std::vector<brisano::PairCount> counts;
        std::size_t total = 0;
        QString note; // why the file would be left as it is; empty when it would be rewritten
    };

    QString pairsText(const Row& row) const;

    std::vector<QString> m_pairNames; // "hund → katt", shortened
    std::vector<Row> m_rows;
    std::size_t m_replacementCount = 0;
    std::size_t m_leftAloneCount = 0;
};
