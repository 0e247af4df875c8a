// Starting the program: the window system chosen in a Wayland session, and
// Qt's own texts in Swedish whatever the user's locale.
#include "gui/startup/PlatformChoice.h"
#include "gui/startup/QtSwedishTranslator.h"
#include "gui/windows/SwedishFileDialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QTemporaryDir>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Qt Test runs initTestCase once, before the tests, so the translators it installs on the
// application are in place when a later slot reads a text. A slot ending in _data fills a table
// for the test it is named after, and that test then runs once for each row.
class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void platform_data();
    void platform();
    void translatorIsInstalled();
    void messageBoxButtonsAreSwedish();
    void fileDialogIsSwedish();
    void fileDialogHasNoEnglishLeft_data();
    void fileDialogHasNoEnglishLeft();
    void editMenuIsSwedish();

private:
    // Kept from initTestCase so that translatorIsInstalled can report a missing catalogue by name.
    bool m_installed = false;
};

// The result is stored, not checked here: a failure in initTestCase would skip all the tests,
// including the platform rows, which need no translation.
void StartupTest::initTestCase()
{
    m_installed = QtSwedishTranslator::install(*qApp);
}

// Each row gives the session's environment values and the command line, then the expected answer.
// An empty expected value means that no override is wanted.
void StartupTest::platform_data()
{
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("qpaPlatform");
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArray>("expected");

    // The first argument is the program's name, as in argv.
    const QByteArrayList plain{"brisano"};
    // Qt tries the platforms in such a list from left to right, so Wayland remains as the fallback
    // if xcb can't start.
    const QByteArray x11First = "xcb;wayland";
    QTest::newRow("X11 session") << QByteArray() << QByteArray("x11") << QByteArray() << plain << QByteArray();
    QTest::newRow("no session at all") << QByteArray() << QByteArray() << QByteArray() << plain << QByteArray();
    // This row and the next set one sign of Wayland each: either alone must be enough.
    QTest::newRow("Wayland display") << QByteArray("wayland-0") << QByteArray() << QByteArray() << plain << x11First;
    QTest::newRow("Wayland session type") << QByteArray() << QByteArray("wayland") << QByteArray() << plain << x11First;
    QTest::newRow("both, with files") << QByteArray("wayland-1") << QByteArray("wayland") << QByteArray()
                                      << QByteArrayList{"brisano", "a.html", "b.css"} << x11First;
    // A platform already set by the user wins, even over two signs of a Wayland session.
    QTest::newRow("user chose Wayland") << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray("wayland")
                                        << plain << QByteArray();
    QTest::newRow("user chose offscreen")
        << QByteArray("wayland-0") << QByteArray() << QByteArray("offscreen") << plain << QByteArray();
    // The option counts as the user's choice in three spellings: with one dash, with two, and with
    // the name joined on by an equals sign.
    QTest::newRow("-platform argument") << QByteArray("wayland-0") << QByteArray() << QByteArray()
                                        << QByteArrayList{"brisano", "-platform", "wayland"} << QByteArray();
    QTest::newRow("--platform argument") << QByteArray("wayland-0") << QByteArray() << QByteArray()
                                         << QByteArrayList{"brisano", "--platform", "wayland"} << QByteArray();
    QTest::newRow("-platform=NAME argument") << QByteArray() << QByteArray("wayland") << QByteArray()
                                             << QByteArrayList{"brisano", "-platform=wayland"} << QByteArray();
    // Only arguments after the first may count as options, so a program called "-platform" must
    // still get the override.
    QTest::newRow("program named -platform is no choice")
        << QByteArray("wayland-0") << QByteArray() << QByteArray() << QByteArrayList{"-platform"} << x11First;
    // Without its leading dash the word is an ordinary file name.
    QTest::newRow("file named like the option's value")
        << QByteArray("wayland-0") << QByteArray() << QByteArray() << QByteArrayList{"brisano", "platform"} << x11First;
}

void StartupTest::platform()
{
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, qpaPlatform);
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArray, expected);

    // Designated initializers must stand in the order in which PlatformSetting declares its
    // members.
    const PlatformSetting setting{.waylandDisplay = waylandDisplay,
                                  .sessionType = sessionType,
                                  .qpaPlatform = qpaPlatform,
                                  .arguments = arguments};
    QCOMPARE(platformOverride(setting), expected);
}

void StartupTest::translatorIsInstalled()
{
    // Checked first, because a failed check leaves the slot: the message then names the missing
    // catalogue instead of showing a puzzling text mismatch.
    QVERIFY2(m_installed, "Qt's Swedish catalogue qt_sv.qm is missing (package qt6-translations-l10n)");
    // With no translation found, translate() returns its source text, "Cancel", and the comparison
    // fails.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Avbryt"));
}

void StartupTest::messageBoxButtonsAreSwedish()
{
    QMessageBox box;
    // The buttons exist with their texts as soon as they are set, so the box need not be shown.
    // The ampersands below mark the shortcut letters.
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("&Nej"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Avbryt"));
}

void StartupTest::fileDialogIsSwedish()
{
    QFileDialog dialog;
    // Qt's own dialog is built from widgets that can be searched; a native one would offer no
    // button box to inspect.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("&Öppna"));
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Avbryt"));
}

namespace {

// Every text a user can see in the dialog: labels, buttons and their tips,
// combo box entries, and the rows and headers of its views.
QStringList shownTexts(const QWidget& dialog)
{
    // findChildren searches at all depths and doesn't ask whether a widget is visible, so texts of
    // hidden children are collected too.
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        texts << button->text() << button->toolTip();
    for (const QComboBox* combo : dialog.findChildren<QComboBox*>())
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
    for (const QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        // A view without a model is skipped, as it has neither headers nor rows to read.
        if (!model)
            continue;
        for (int column = 0; column < model->columnCount(view->rootIndex()); ++column)
            texts << model->headerData(column, Qt::Horizontal).toString();
        // Rows are counted below the view's root, since a file system model is a tree. Only rows
        // loaded so far are counted, so a caller may have to ask again.
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
            for (int column = 0; column < model->columnCount(view->rootIndex()); ++column)
                texts << model->index(row, column, view->rootIndex()).data().toString();
    }
    return texts;
}

} // namespace

// Both modes are needed because Qt words the dialog differently when a folder is to be chosen, for
// example on the button that accepts.
void StartupTest::fileDialogHasNoEnglishLeft_data()
{
    QTest::addColumn<QFileDialog::FileMode>("mode");
    QTest::newRow("a file") << QFileDialog::ExistingFile;
    QTest::newRow("a folder") << QFileDialog::Directory;
}

// Qt's Swedish catalogue lacks some of the file dialog's texts; the program's
// own catalogue fills them in, and calls a folder "mapp".
void StartupTest::fileDialogHasNoEnglishLeft()
{
    QFETCH(QFileDialog::FileMode, mode);
    // Declared before the dialog and so destroyed after it: the folder is removed only when the
    // dialog no longer shows it.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkdir(u"undermapp"_s));
    QFile file(folder.filePath(u"sida.html"_s));
    // Three bytes are written, which the size column must later show as "3 byte".
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("hej") == 3);
    file.close();

    // A fixed time, so the test knows the date the dialog must show.
    QVERIFY(file.open(QIODevice::Append));
    // Setting the time needs an open file. The content was written and closed beforehand, so no
    // later write replaces this time with the current one.
    QVERIFY(file.setFileTime(QDateTime(QDate(2026, 3, 9), QTime(14, 5)), QFileDevice::FileModificationTime));
    file.close();

    SwedishFileDialog dialog(nullptr, QString(), folder.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(mode);
    // Only the detailed view has the columns for size, type and date.
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    // Column 2 of this model, read below, is the file type.
    auto* model = dialog.findChild<QFileSystemModel*>();
    QVERIFY(model);
    // The rows and their types come from a thread of Qt's.
    QTRY_VERIFY(!model->index(folder.filePath(u"undermapp"_s), 2).data().toString().isEmpty());
    // QTRY_VERIFY keeps the event loop running between attempts, which lets the loaded rows reach
    // the view.
    QTRY_VERIFY(shownTexts(dialog).contains(u"undermapp"_s));

    // The user's locale here is English: Qt itself would write sizes and
    // times in it ("3 bytes", "3/9/26 2:05 PM").
    const QStringList english = {u"Look in"_s, u"Computer"_s, u"Folder"_s, u"Choose"_s, u"Director"_s,
                                 u"katalog"_s, u"Katalog"_s, u"bytes"_s, u"PM"_s, u"3/9/26"_s};
    // The words are matched as case-sensitive parts of a text: "Director" also finds "Directory",
    // while "bytes" doesn't match the Swedish "3 byte".
    for (const QString& text : shownTexts(dialog))
        for (const QString& word : english)
            QVERIFY2(!text.contains(word), qPrintable(u"\"%1\" is shown"_s.arg(text)));
    if (mode == QFileDialog::ExistingFile) {
        QTRY_VERIFY(shownTexts(dialog).contains(u"sida.html"_s));
        // One list serves both checks, so a failure prints exactly the texts that were compared.
        const QStringList texts = shownTexts(dialog);
        QVERIFY2(texts.contains(u"3 byte"_s), qPrintable(texts.join(u" | "_s)));
        QVERIFY2(texts.contains(u"2026-03-09 14:05"_s), qPrintable(texts.join(u" | "_s)));
    }
}

void StartupTest::editMenuIsSwedish()
{
    QLineEdit edit;
    // The caller owns the menu. Declared after the line edit, it is deleted first, while its line
    // edit still exists.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts; // without the shortcut after the tab
    // An action's text may carry its shortcut: "&Ångra\tCtrl+Z" is cut to "&Ångra". Separators
    // have no text to compare.
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().section(u'\t', 0, 0);
    // The comparison covers number and order too, so an added or moved menu entry fails the test.
    const QStringList swedish{u"&Ångra"_s,      u"&Gör om"_s, u"Klipp &ut"_s,   u"&Kopiera"_s,
                              u"Klistra &in"_s, u"Ta bort"_s, u"Markera alla"_s};
    QCOMPARE(texts, swedish);
}

// The generated main creates the QApplication that initTestCase reaches through qApp.
QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
