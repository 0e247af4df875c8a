// The preview from the file list's menu: the dry run's figures per file and
// pair, a chosen file's changed lines with the replaced text marked, files
// left exactly as they were, and the menu entry only when it can work.
#include "gui/preview/ChangesView.h"
#include "gui/preview/FileChanges.h"
#include "gui/preview/PreviewModel.h"
#include "gui/preview/PreviewWindow.h"
#include "gui/windows/MainWindow.h"
#include "gui/skin/WindowRegistry.h"

#include "WindowTestSupport.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QDateTime>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// A line of the changes view with its marked parts, e.g. "− en [hund]".
QStringList markedLines(const ChangesView* view)
{
    // The view marks text with the palette's highlight colour as background, so that colour is
    // what tells marked parts from the rest.
    const QColor mark = view->palette().color(QPalette::Highlight);
    QStringList lines;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        QString line;
        // A fragment is a stretch of text in one format, so a marked word comes out in one pair of
        // brackets and the plain text around it as it is.
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QString text = fragment.fragment().text();
            // The colour alone is not enough: text without a background has an empty brush that
            // still reports black, which would match a black highlight. The style rules that out.
            const bool marked = fragment.fragment().charFormat().background().color() == mark
                && fragment.fragment().charFormat().background().style() != Qt::NoBrush;
            line += marked ? u'[' + text + u']' : text;
        }
        lines << line;
    }
    return lines;
}

// Bytes and modification time in nanoseconds: what must not change.
struct FileState
{
    QByteArray bytes;
    qint64 modified = 0;
    bool operator==(const FileState&) const = default;
};

FileState stateOf(const QString& path)
{
    // A file that cannot be looked up gives the default state, so one that is missing both before
    // and after compares as unchanged.
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    // The seconds are widened to 64 bits before the multiplication. Nanoseconds let the comparison
    // notice a file written again with the very same bytes.
    return {windowtest::readFile(path), qint64{status.st_mtim.tv_sec} * 1000000000 + status.st_mtim.tv_nsec};
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void menuEntryNeedsFilesAndPairs_data();
    void menuEntryNeedsFilesAndPairs();
    void listsCountsPerPairAndRefusalsAndWritesNothing();
    void chosenFileShowsOldAndNewWithTheReplacedTextMarked();
    void pairsSharingLettersWithTheirReplacementAreMarkedWhole();
    void manyChangedLinesAreCutAtTheLimit();
    void escapeStopsThePreviewAndCommandsWaitMeanwhile();

private:
    // Opens the preview over the lists as they are and waits for its dry run.
    PreviewWindow* previewAll();
    QString write(const QString& name, const QByteArray& bytes);
    QStringList changesOfRow(PreviewWindow* preview, int row);

    MainWindow* m_form = nullptr;
    // One folder serves the whole class; write() gives each test function a subfolder in it.
    QTemporaryDir m_dir;
};

void TestPreview::init()
{
    m_form = WindowRegistry::show<MainWindow>();
    // The tests send clicks and keys to the window, so it has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void TestPreview::cleanup()
{
    // Closes the preview along with the main window, so the next test starts without either.
    for (SkinnedWindow* window : WindowRegistry::openWindows())
        window->close();
    // Deletions put off with deleteLater are carried out here, as no event loop may run before the
    // next test begins.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_form = nullptr;
}

QString TestPreview::write(const QString& name, const QByteArray& bytes)
{
    // The test function's name is part of the path, so two tests can use the same file name
    // without meeting each other's content. Rows of one data-driven test do share it.
    const QString path = m_dir.filePath(QTest::currentTestFunction() + u"/"_s + name);
    // QVERIFY returns without a value and cannot be used in a function that returns one, so a
    // failed write ends the program instead.
    if (!windowtest::writeFile(path, bytes))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

PreviewWindow* TestPreview::previewAll()
{
    m_form->showPreview();
    PreviewWindow* preview = m_form->previewWindow();
    // Null stands for a preview that did not open as well as for one still working after 30
    // seconds; callers check it before use.
    if (!preview)
        return nullptr;
    QDeadlineTimer deadline(30000);
    // Waiting this way keeps events going, which the window needs to take in the results.
    while (preview->isWorking() && !deadline.hasExpired())
        QTest::qWait(5);
    return preview->isWorking() ? nullptr : preview;
}

QStringList TestPreview::changesOfRow(PreviewWindow* preview, int row)
{
    // Making a row current is what a user's click does to choose the file; its changed lines are
    // then worked out in the background. If that outlasts the deadline, the view is read as it
    // stands and the caller's comparison fails.
    preview->fileTable()->setCurrentIndex(preview->model()->index(row, 0));
    QDeadlineTimer deadline(30000);
    while (preview->isWorkingOutChanges() && !deadline.hasExpired())
        QTest::qWait(5);
    return markedLines(preview->changesView());
}

void TestPreview::menuEntryNeedsFilesAndPairs_data()
{
    QTest::addColumn<bool>("files");
    QTest::addColumn<bool>("pairs");
    QTest::newRow("files and pairs") << true << true;
    QTest::newRow("no pairs") << true << false;
    QTest::newRow("no files") << false << true;
    QTest::newRow("neither") << false << false;
}

void TestPreview::menuEntryNeedsFilesAndPairs()
{
    QFETCH(bool, files);
    QFETCH(bool, pairs);
    if (files)
        m_form->addFiles({write(u"a.txt"_s, "hund\n")});
    if (pairs)
        m_form->addPairs({{"hund", "varg"}});
    m_form->showFileListMenu({5, 5});
    QMenu* menu = m_form->findChild<QMenu*>(u"fileListMenu"_s);
    QVERIFY(menu);
    QAction* entry = nullptr;
    // The entry is found by its text, so its place in the menu can change without touching this
    // test.
    for (QAction* action : menu->actions()) {
        if (action->text() == u"Förhandsgranska..."_s)
            entry = action;
    }
    QVERIFY(entry);
    QCOMPARE(entry->isEnabled(), files && pairs);
    // Triggering a disabled action does nothing, so in three of the four rows no preview window
    // may appear.
    entry->trigger();
    menu->close();
    QCOMPARE(m_form->previewWindow() != nullptr, files && pairs);
}

void TestPreview::listsCountsPerPairAndRefusalsAndWritesNothing()
{
    const QString both = write(u"båda.txt"_s, "en hund och en katt\r\nhund\r\n");
    const QString none = write(u"ko.txt"_s, "en ko\r\n");
    // The length is given because the text holds a NUL: 4 + 1 + 4 = 9 bytes. Without it the array
    // would end at "hund" and the file would be plain text.
    const QString binary = write(u"bild.bin"_s, QByteArray("hund\0katt", 9));
    const QString missing = m_dir.filePath(u"borta.txt"_s);
    const QList<QString> paths{both, none, binary, missing};
    // Taken before the files are listed, so a write at any later step shows in the comparison at
    // the end.
    QList<FileState> before;
    for (const QString& path : paths)
        before << stateOf(path);
    m_form->addPairs({{"hund", "varg"}, {"katt", "mus"}, {"ko", "get"}});
    m_form->addFiles({both, none, binary});
    m_form->addFiles({missing}); // a missing file is kept as a row as it is
    QCOMPARE(m_form->files().paths().count(), 4);

    PreviewWindow* preview = previewAll();
    QVERIFY(preview);
    QCOMPARE(preview->windowTitle(), u"Förhandsgranskning"_s);
    const PreviewModel* model = preview->model();
    QCOMPARE(model->rowCount(), 4);
    const auto cell = [model](int row, int column) { return model->data(model->index(row, column)).toString(); };
    struct Expected
    {
        QString path;
        QString count;
        QString pairs;
        QString note;
    };
    // "hund" stands once on each line of the first file and "katt" once, so 2 + 1 = 3. Pairs
    // without a match are left out, and a refused file has an empty count rather than 0.
    const QList<Expected> expected{
        {both, u"3"_s, u"hund → varg: 2; katt → mus: 1"_s, {}},
        {none, u"1"_s, u"ko → get: 1"_s, {}},
        {binary, {}, {}, u"Filen är ingen textfil."_s},
        {missing, {}, {}, u"Filen finns inte."_s},
    };
    for (int row = 0; row < expected.size(); ++row) {
        QCOMPARE(cell(row, PreviewModel::PathColumn), expected[row].path);
        QCOMPARE(cell(row, PreviewModel::CountColumn), expected[row].count);
        QCOMPARE(cell(row, PreviewModel::PairsColumn), expected[row].pairs);
        QCOMPARE(cell(row, PreviewModel::NoteColumn), expected[row].note);
    }

    // Showing a file's lines works it over again: still nothing is written.
    changesOfRow(preview, 0);
    changesOfRow(preview, 1);
    for (int i = 0; i < paths.size(); ++i)
        QCOMPARE(stateOf(paths[i]), before[i]);
    QVERIFY(!QFileInfo::exists(missing));
    // The three written files share this folder; the missing path lies one level up.
    QCOMPARE(QDir(QFileInfo(both).path()).entryList(QDir::Files | QDir::Hidden).size(), 3); // nothing left beside
}

void TestPreview::chosenFileShowsOldAndNewWithTheReplacedTextMarked()
{
    // Windows-1252 "smörgås" and a last line without a line end, which the
    // run adds; the files' lines end in CR LF, as the run writes them.
    const QString cp1252 = write(u"västra.txt"_s, "rad ett\r\nsm\xf6rg\xe5s med hund\r\nrad tre\r\nen katt");
    const QString utf8 = write(u"östra.txt"_s, "hund\r\nmitt\r\nhundar och katter\r\n");
    m_form->addPairs({{"hund", "varg"}, {"katt", "mus"}});
    // Lines ending in LF alone: to the run one line, which gets a CR LF at
    // its end; between LFs, a line here.
    const QString lfOnly = write(u"lf.txt"_s, "hund\nmitt\n");
    // A line longer than is kept, cut inside its "ö".
    const QString longLine = write(u"lång.txt"_s, QByteArray(4095, 'a') + "ö hund\r\n");
    m_form->addFiles({cp1252, utf8, m_dir.filePath(u"borta.txt"_s), lfOnly, longLine});
    PreviewWindow* preview = previewAll();
    QVERIFY(preview);

    QCOMPARE(changesOfRow(preview, 0), (QStringList{
                                           u"Rad 2"_s,
                                           u"− smörgås med [hund]"_s,
                                           u"+ smörgås med [varg]"_s,
                                           u"Rad 4"_s,
                                           u"− en [katt]"_s,
                                           u"+ en [mus]"_s,
                                       }));
    QCOMPARE(changesOfRow(preview, 1), (QStringList{
                                           u"Rad 1"_s,
                                           u"− [hund]"_s,
                                           u"+ [varg]"_s,
                                           u"Rad 3"_s,
                                           u"− [hund]ar och [katt]er"_s,
                                           u"+ [varg]ar och [mus]er"_s,
                                       }));
    QCOMPARE(changesOfRow(preview, 2), QStringList{u"Filen finns inte."_s});
    QCOMPARE(changesOfRow(preview, 3), (QStringList{
                                           u"Rad 1"_s,
                                           u"− [hund]"_s,
                                           u"+ [varg]"_s,
                                           u"Rad 3"_s,
                                           u"+ [↵]"_s,
                                       }));
    const QString kept = QString(4095, u'a') + u" …"_s;
    // "hund" lies beyond the cut, so both sides read alike and nothing is marked, but the line is
    // still listed as changed.
    QCOMPARE(changesOfRow(preview, 4), (QStringList{u"Rad 1"_s, u"− "_s + kept, u"+ "_s + kept}));
}

// "gamla.se" and "nya.se" share "a.se": the pair is marked, not the letters
// that differ ("gaml", "ny"); a word the pairs do not explain is marked by
// what differs.
void TestPreview::pairsSharingLettersWithTheirReplacementAreMarkedWhole()
{
    const QString page = write(u"sida.html"_s, "Länk: http://gamla.se/kontakt och gamla.se\r\n"
                                               "Välkommen hit\r\n");
    m_form->addPairs({{"gamla.se", "nya.se"}, {"Välkommen", "Välkomna"}, {"hit", "hem"}});
    m_form->addFiles({page});
    PreviewWindow* preview = previewAll();
    QVERIFY(preview);

    // Neighbouring changed lines form one block: a single heading, then all the old lines, then
    // all the new ones.
    QCOMPARE(changesOfRow(preview, 0), (QStringList{
                                           u"Rad 1"_s,
                                           u"− Länk: http://[gamla.se]/kontakt och [gamla.se]"_s,
                                           u"− [Välkommen] [hit]"_s,
                                           u"+ Länk: http://[nya.se]/kontakt och [nya.se]"_s,
                                           u"+ [Välkomna] [hem]"_s,
                                       }));
}

void TestPreview::manyChangedLinesAreCutAtTheLimit()
{
    // Large enough to go through the run in pieces, with every line changed.
    QByteArray text;
    // A line is 21 bytes, so 3 MiB takes nearly 150000 of them, far above the limit of ten.
    while (text.size() < (3 << 20))
        text += "ett hus med en hund\r\n";
    const QString path = write(u"stor.txt"_s, text);
    ChangeLimits limits;
    // The limit counts old and new lines together, as the sum over both sides below shows.
    limits.mostLines = 10;
    // Eight bytes keep "ett hus ". The word that changes comes later in the line, so old and new
    // lines hold the same bytes.
    limits.lineBytes = 8;
    const FileChanges changes = changesOf({{"hund", "varg"}}, path.toStdString(), limits);
    // The outcome is what a real run would report; the last check shows that the file itself was
    // left alone.
    QVERIFY(changes.report.outcome == brisano::RowOutcome::Rewritten);
    QVERIFY(!changes.failed);
    QVERIFY(changes.more);
    std::size_t lines = 0;
    for (const ChangeBlock& block : changes.blocks) {
        for (const auto* side : {&block.oldLines, &block.newLines}) {
            for (const ChangedLine& line : *side) {
                ++lines;
                QCOMPARE(line.bytes, std::string("ett hus "));
                QVERIFY(line.cut);
            }
        }
    }
    QCOMPARE(lines, std::size_t{10});
    QCOMPARE(changes.blocks.front().oldLines.front().number, std::uint64_t{1});
    QCOMPARE(windowtest::readFile(path), text);
}

void TestPreview::escapeStopsThePreviewAndCommandsWaitMeanwhile()
{
    constexpr int kFiles = 48;
    // Every byte is a match, over a million in each file, so the preview is still at work when the
    // checks and the key press below arrive.
    const QByteArray text = QByteArray(1 << 20, 'x');
    QStringList paths;
    for (int i = 0; i < kFiles; ++i)
        paths << write(u"sida_%1.txt"_s.arg(i), text);
    m_form->addPairs({{"x", "xx"}});
    m_form->addFiles(paths);

    m_form->showPreview();
    PreviewWindow* preview = m_form->previewWindow();
    // showPreview() returns while the dry run goes on, and the checks up to Escape depend on that.
    QVERIFY(preview && preview->isWorking());
    QVERIFY(QGuiApplication::overrideCursor());
    // "Ersätt" waits like every other command: no run starts beside the preview.
    windowtest::click(m_form, u"replaceButton"_s);
    QVERIFY(!m_form->isRunning());
    QVERIFY(!m_form->canPreview());
    // Escape stops it in any window, as it stops a run.
    QTest::keyClick(m_form->windowHandle(), Qt::Key_Escape);
    // Stopping takes a moment, so this keeps handling events until the preview reports that it is
    // done.
    QTRY_VERIFY_WITH_TIMEOUT(!preview->isWorking(), 60000);

    // The model has a row for each file that was reached, so its size tells how far the preview
    // came before it stopped.
    const int reached = preview->model()->rowCount();
    QVERIFY(reached >= 1);
    // Fewer than 24 of the 48 files may have been reached.
    QVERIFY2(reached < kFiles / 2, "the preview went on long after Escape");
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(m_form->canPreview());
    // Takes the first label found in the preview, which has to be the one with the status text.
    const QLabel* status = preview->findChild<QLabel*>();
    QVERIFY(status);
    // Files reached and files left add up to 48: with 2 rows in the table the text has to say 46.
    QVERIFY2(status->text().contains(u"Avbruten: %1 filer återstod."_s.arg(kFiles - reached)), qPrintable(status->text()));
    for (const QString& path : paths)
        QCOMPARE(windowtest::readFile(path), text);
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
