#pragma once

#include <QTranslator>

class QCoreApplication;

// Qt's own texts in Swedish (the file dialog, message box buttons, the edit
// boxes' context menus), whatever the user's locale: the program is Swedish.
// Debian ships them as Qt's older whole catalogue qt_sv.qm, which files the
// standard button texts under QDialogButtonBox; Qt 6 asks for them under
// QPlatformTheme, so those are looked up under the older name as well. The
// few texts the catalogue lacks (the file dialog's "Look in:", "&Choose",
// "Computer", "Folder"...) come from the program's own brisano_qt_sv.ts,
// loaded after it.
class QtSwedishTranslator : public QTranslator
{
    Q_OBJECT

public:
    using QTranslator::QTranslator;

    // Loads the catalogue from Qt's translations folder and installs it into
    // the application, which owns it from then on. False if Qt's Swedish
    // catalogue is not installed (package qt6-translations-l10n).
    static bool install(QCoreApplication& app);

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
};
