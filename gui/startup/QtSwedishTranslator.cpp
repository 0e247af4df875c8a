#include "gui/startup/QtSwedishTranslator.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include <cstring>

bool QtSwedishTranslator::install(QCoreApplication& app)
{
    auto* translator = new QtSwedishTranslator(&app);
    // "qt" is the whole catalogue; where Qt ships it split per module, qt_sv
    // names the module catalogues and loads them too.
    if (!translator->load(QLocale(QLocale::Swedish, QLocale::Sweden), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    if (!QCoreApplication::installTranslator(translator))
        return false;
    // Installed later, so it is asked first: the strings Qt's catalogue
    // lacks, and "mapp" where it says "katalog".
    auto* own = new QTranslator(&app);
    if (own->load(QStringLiteral(":/translations/brisano_qt_sv.qm")))
        QCoreApplication::installTranslator(own);
    else
        delete own;
    return true;
}

QString QtSwedishTranslator::translate(const char* context, const char* sourceText, const char* disambiguation,
                                       int n) const
{
    QString text = QTranslator::translate(context, sourceText, disambiguation, n);
    if (text.isEmpty() && context && std::strcmp(context, "QPlatformTheme") == 0)
        text = QTranslator::translate("QDialogButtonBox", sourceText, disambiguation, n);
    return text;
}
