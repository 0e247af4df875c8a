// The pair lists' right-click menu on a real main window: opening a pair file
// appends its pairs, a bad one is shown in Swedish with file and line and
// adds nothing, saving then opening gives back the same pairs, a name
// without an extension is saved with ".csv", and the dialogs start in the
// folder of the last pair list, apart from "Bläddra..."'s.
#include "gui/windows/FileChooser.h"
#include "gui/windows/MainWindow.h"
#include "gui/windows/PairFileMenu.h"
#include "gui/skin/WindowRegistry.h"

#include "WindowTestSupport.h"

#include "core/lists/PairList.h"
#include "core/lists/RowList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Joins the two lists by row number. The loop runs to the count of the words alone, so it relies
// on the replacements having a row for each word.
Pairs listed(const brisano::PairList& pairs)
{
    Pairs result;
    for (std::int16_t row = 0; row < pairs.words().count(); ++row)
        result.emplace_back(pairs.words().text(row), pairs.replacements().text(row));
    return result;
}

// Gives back a marker instead of empty bytes when the file cannot be opened, so a comparison that
// fails tells a missing file from an empty one.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    // The file is closed, and its bytes flushed, when this goes out of scope, so the menu reads
    // the whole content afterwards.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Accepts the next message box once it shows, or clicks its button answer,
// and keeps its text.
class MessageBoxCloser
{
public:
    // Has to be made before the call that shows the box: that call does not return until the box
    // is closed, and the timer fires from within the box's own event loop.
    explicit MessageBoxCloser(QMessageBox::StandardButton answer = QMessageBox::NoButton)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, answer] {
            // With no modal widget, or one that is no message box, the cast gives null and the
            // timer simply tries again 10 ms later.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                *m_text = box->text();
                // A box without the wanted button is accepted instead, so the test fails on its
                // result rather than hanging in an open box.
                if (answer != QMessageBox::NoButton && box->button(answer))
                    box->button(answer)->click();
                else
                    box->accept();
                // One closer answers one box; a second box needs a closer of its own.
                m_timer.stop();
            }
        });
        m_timer.start();
    }
    // Empty as long as no box has been answered.
    QString text() const { return *m_text; }

private:
    QTimer m_timer;
    std::shared_ptr<QString> m_text = std::make_shared<QString>();
};

// "Bläddra...": gives one file and keeps the names it was offered.
class BrowseStandIn final : public FileChooser
{
public:
    explicit BrowseStandIn(QString file) : m_file(std::move(file)) {}
    std::optional<QString> chooseFile(QWidget*, const QString& offeredName) override
    {
        offered->append(offeredName);
        return m_file;
    }
    QStringList chooseFiles(QWidget*) override { return {}; }
    std::optional<QString> chooseFolder(QWidget*) override { return std::nullopt; }

    std::shared_ptr<QStringList> offered = std::make_shared<QStringList>();

private:
    QString m_file;
};

} // namespace

class PairFileMenuTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void bothPairListsHaveTheMenu();
    void openingAppendsThePairs();
    void badFileIsNamedWithItsLineAndAddsNothing();
    void semicolonsAndWindows1252AreRead();
    void fileThatSeemsSeparatedBySemicolonsSaysSo();
    void savingAndOpeningGivesTheSamePairs();
    void savingAddsCsvToANameWithoutExtension_data();
    void savingAddsCsvToANameWithoutExtension();
    void addedExtensionAsksBeforeReplacing();
    void dialogsStartInTheLastPairListsFolder();

private:
    MainWindow* m_window = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void PairFileMenuTest::init()
{
    // cleanup() leaves the window open, so pairs from an earlier test are cleared here, before
    // each test and each data row. The folder is new every time.
    m_window = WindowRegistry::show<MainWindow>();
    m_window->pairs().clearPairs();
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->path() + u"/ordlista åäö.csv"_s;
    // The choosers stay with the window after this function returns, so they hold a copy of the
    // path rather than reach for the member. A test that needs other paths sets its own choosers
    // over these.
    const QString path = m_path;
    m_window->pairFileMenu()->setPathChoosers([path](QWidget*, const QString&) { return path; },
                                               [path](QWidget*, const QString&) { return path; });
}

void PairFileMenuTest::cleanup()
{
    // Deletes the folder with all the test wrote in it.
    m_dir.reset();
}

void PairFileMenuTest::bothPairListsHaveTheMenu()
{
    for (const QString& name : {u"wordList"_s, u"replacementList"_s}) {
        auto* list = m_window->findChild<QListWidget*>(name);
        QVERIFY2(list, qPrintable(name));
        // This policy makes a right-click emit a signal instead of going to the list's own
        // handling. The menu itself is not opened here.
        QCOMPARE(list->contextMenuPolicy(), Qt::CustomContextMenu);
    }
}

void PairFileMenuTest::openingAppendsThePairs()
{
    m_window->pairs().addPair("först", "redan här");
    // A UTF-8 byte order mark, CR LF line ends and quoted fields in one file. The mark must not
    // end up in "gammal", the comma inside quotes must not split "a,b", and each doubled quote
    // stands for one, giving: sa "hej".
    writeBytes(m_path, "\xEF\xBB\xBFgammal,ny\r\n\"a,b\",\"sa \"\"hej\"\"\"\r\n");
    QVERIFY(m_window->pairFileMenu()->openPairFile());
    QCOMPARE(listed(m_window->pairs()),
             (Pairs{{"först", "redan här"}, {"gammal", "ny"}, {"a,b", "sa \"hej\""}}));
}

void PairFileMenuTest::badFileIsNamedWithItsLineAndAddsNothing()
{
    m_window->pairs().addPair("först", "redan här");
    writeBytes(m_path, "a,b\n\nc,d,e\n");
    MessageBoxCloser closer;
    QVERIFY(!m_window->pairFileMenu()->openPairFile());
    QVERIFY2(closer.text().contains(m_path) && closer.text().contains(u"Rad 3"_s), qPrintable(closer.text()));
    QVERIFY(closer.text().contains(u"fler än två fält"_s));
    QCOMPARE(listed(m_window->pairs()), (Pairs{{"först", "redan här"}}));
}

void PairFileMenuTest::semicolonsAndWindows1252AreRead()
{
    // The bytes E4, F6 and E5 followed by ASCII letters are not valid UTF-8, and 80 is the euro
    // sign in Windows-1252. The comma in "1,5" must not be taken for the separator.
    writeBytes(m_path, "r\xE4ksm\xF6rg\xE5s;\"1,5 \x80\"\r\n");
    QVERIFY(m_window->pairFileMenu()->openPairFile());
    QCOMPARE(listed(m_window->pairs()), (Pairs{{"räksmörgås", "1,5 €"}}));
}

void PairFileMenuTest::fileThatSeemsSeparatedBySemicolonsSaysSo()
{
    writeBytes(m_path, "a;b\nc;d;e\n");
    MessageBoxCloser closer;
    QVERIFY(!m_window->pairFileMenu()->openPairFile());
    QCOMPARE(closer.text(), u"Ordlistan %1 kunde inte öppnas.\nRad 2: raden har fler än två fält.\n"
                            u"Fälten verkar vara avgränsade med semikolon."_s.arg(m_path));
    QCOMPARE(listed(m_window->pairs()), Pairs{});
}

void PairFileMenuTest::savingAndOpeningGivesTheSamePairs()
{
    // Each pair holds something a careless writer or reader would lose: a comma, quotes, spaces at
    // the edges, line ends inside a field, an empty replacement, a lone LF and CR, and letters
    // outside ASCII.
    const Pairs pairs{{"a,b", "\"citat\""}, {" kant ", "rad\r\nslut"}, {"ord", ""}, {"\n", "\r"}, {"å", "ä"}};
    for (const auto& [word, replacement] : pairs)
        m_window->pairs().addPair(word, replacement);
    QVERIFY(m_window->pairFileMenu()->savePairFile());
    QVERIFY(readBytes(m_path).startsWith("\"a,b\",\"\"\"citat\"\"\"\r\n"));
    // Hidden files are counted too, so a temporary file left beside the saved one would show.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // Opening appends, so without this the list would hold ten pairs instead of five.
    m_window->pairs().clearPairs();
    QVERIFY(m_window->pairFileMenu()->openPairFile());
    QCOMPARE(listed(m_window->pairs()), pairs);
}

void PairFileMenuTest::savingAddsCsvToANameWithoutExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no extension") << u"ordlista"_s << u"ordlista.csv"_s;
    // The dot in "mapp.v2" belongs to the folder and must not pass for an extension of the file.
    QTest::newRow("dot in the folder only") << u"mapp.v2/ordlista"_s << u"mapp.v2/ordlista.csv"_s;
    QTest::newRow("csv") << u"ordlista.csv"_s << u"ordlista.csv"_s;
    QTest::newRow("other extension") << u"ordlista.txt"_s << u"ordlista.txt"_s;
}

void PairFileMenuTest::savingAddsCsvToANameWithoutExtension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, saved);
    QVERIFY(QDir(m_dir->path()).mkpath(u"mapp.v2"_s));
    const QString path = m_dir->path() + u'/' + chosen;
    // No chooser for opening is needed, as this test only saves.
    m_window->pairFileMenu()->setPathChoosers({}, [path](QWidget*, const QString&) { return path; });
    m_window->pairs().addPair("gammal", "ny");
    QVERIFY(m_window->pairFileMenu()->savePairFile());
    QCOMPARE(readBytes(m_dir->path() + u'/' + saved), QByteArray("gammal,ny\r\n"));
    // Where the name was kept, path is the saved file itself. Otherwise nothing may be left under
    // the bare name.
    if (chosen != saved)
        QVERIFY(!QFile::exists(path));
}

void PairFileMenuTest::addedExtensionAsksBeforeReplacing()
{
    const QString chosen = m_dir->path() + u"/ordlista"_s;
    const QString existing = chosen + u".csv"_s;
    // The chosen name is free, but the name with ".csv" added is taken, so the question has to be
    // about the latter.
    writeBytes(existing, "tidigare,lista\r\n");
    m_window->pairFileMenu()->setPathChoosers({}, [chosen](QWidget*, const QString&) { return chosen; });
    m_window->pairs().addPair("gammal", "ny");
    {
        // The block ends this closer before the next is made, so two timers never compete for a
        // box.
        MessageBoxCloser closer(QMessageBox::No);
        QVERIFY(!m_window->pairFileMenu()->savePairFile());
        QVERIFY2(closer.text().contains(existing), qPrintable(closer.text()));
        QCOMPARE(readBytes(existing), QByteArray("tidigare,lista\r\n"));
    }
    MessageBoxCloser closer(QMessageBox::Yes);
    QVERIFY(m_window->pairFileMenu()->savePairFile());
    QCOMPARE(readBytes(existing), QByteArray("gammal,ny\r\n"));
    QVERIFY(!QFile::exists(chosen));
}

void PairFileMenuTest::dialogsStartInTheLastPairListsFolder()
{
    QDir top(m_dir->path());
    for (const QString& name : {u"öppnat"_s, u"sparat"_s, u"bläddrat"_s})
        QVERIFY(top.mkdir(name));
    const QString opened = top.filePath(u"öppnat/ord.csv"_s);
    const QString saved = top.filePath(u"sparat/ord.csv"_s);
    const QString browsed = top.filePath(u"bläddrat/sida.html"_s);
    writeBytes(opened, "a,b\r\n");
    writeBytes(browsed, "x");
    auto startedIn = std::make_shared<QStringList>();
    // Each chooser notes its kind and the folder it was given, so one list shows both the order of
    // the dialogs and where they started.
    m_window->pairFileMenu()->setPathChoosers(
        [startedIn, opened](QWidget*, const QString& folder) {
            startedIn->append(u"öppna "_s + folder);
            return opened;
        },
        [startedIn, saved](QWidget*, const QString& folder) {
            startedIn->append(u"spara "_s + folder);
            return saved;
        });
    auto browse = std::make_unique<BrowseStandIn>(browsed);
    // Taken before the move below, which leaves browse null.
    const std::shared_ptr<QStringList> offered = browse->offered;
    m_window->setFileChooser(std::move(browse));

    // Opening moves the start folder to "öppnat" and saving moves it to "sparat". The clicks on
    // browse fall between them, so a folder shared with "bläddrat" would show in the next dialog.
    QVERIFY(m_window->pairFileMenu()->openPairFile());
    QVERIFY(m_window->pairFileMenu()->savePairFile());
    windowtest::click(m_window, u"browseButton"_s);
    QVERIFY(m_window->pairFileMenu()->openPairFile());
    windowtest::click(m_window, u"browseButton"_s);
    QVERIFY(m_window->pairFileMenu()->savePairFile());

    // The first dialog starts where an earlier test left the window's lists.
    QCOMPARE(startedIn->mid(1), (QStringList{u"spara "_s + top.filePath(u"öppnat"_s),
                                             u"öppna "_s + top.filePath(u"sparat"_s),
                                             u"spara "_s + top.filePath(u"öppnat"_s)}));
    QCOMPARE(offered->size(), 2);
    // The second browse is offered the file the first one gave, although a pair file was opened in
    // between. The first offer depends on earlier state and is not compared.
    QCOMPARE(offered->at(1), browsed);
}

QTEST_MAIN(PairFileMenuTest)
#include "tst_pairfilemenu.moc"
