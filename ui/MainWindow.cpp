#include "MainWindow.h"

#include "NewPairDialog.h"
#include "EditPairDialog.h"
#include "AboutWindow.h"
#include "CompletionNotice.h"
#include "RowListBox.h"
#include "RunFailureText.h"
#include "RunInputGate.h"
#include "RunWorker.h"
#include "SystemFileChooser.h"
#include "TextBox.h"
#include "WindowRegistry.h"

#include "core/BrowseForFile.h"
#include "core/FilesInFolder.h"
#include "core/RunReplacement.h"
#include "core/RunSelections.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>

using namespace Qt::StringLiterals;

MainWindow::MainWindow()
    : SkinnedWindow({.caption = u"Brisano 1.0"_s,
                     .clientWidth = 9000,
                     .clientHeight = 6000,
                     .background = u":/art/form1.jpg"_s,
                     .icon = u":/art/brisano.ico"_s,
                     .backgroundRule = BackgroundRule::HideThenMove,
                     .taskbarEntry = true})
    , m_fileChooser(std::make_unique<SystemFileChooser>())
{
    // Created in tab order: m_fileList, m_replacementList, m_wordList, m_pathBox.
    m_fileList = new RowListBox(u"fileList"_s, {720, 360, 3015, 4905}, m_files.paths(), this);
    m_replacementList = new RowListBox(u"replacementList"_s, {6600, 1800, 1695, 2175}, m_pairs.replacements(), this);
    m_wordList = new RowListBox(u"wordList"_s, {4800, 1800, 1695, 2175}, m_pairs.words(), this);
    m_pathBox = new TextBox(u"pathBox"_s, {4880, 415, 3160, 285}, this);
    setTabOrder(m_fileList, m_replacementList);
    setTabOrder(m_replacementList, m_wordList);
    setTabOrder(m_wordList, m_pathBox);
    for (QWidget* box : {static_cast<QWidget*>(m_fileList), static_cast<QWidget*>(m_replacementList),
                         static_cast<QWidget*>(m_wordList), static_cast<QWidget*>(m_pathBox)})
        addResetControl(box);

    addHotSpots();
    setUpFileListAdditions();
    m_fileList->setFocus();
}

MainWindow::~MainWindow()
{
    // The run stops after the file at hand and is waited for; its queued
    // reports are dropped with this window.
    m_run.reset();
    m_inputGate.reset();
    // Each box stops listening to its list when it goes; the lists are
    // members, destroyed before QWidget deletes the children, so the boxes
    // go first.
    delete m_fileList;
    delete m_replacementList;
    delete m_wordList;
}

void MainWindow::addHotSpots()
{
    struct Row
    {
        HotSpotSpec spot;
        void (MainWindow::*click)();
    };
    const Row rows[] = {
        {{1, {4850, 4110, 1470, 495}, u"Lägg till"_s, 1, {4800, 4110, 1530, 510}, u":/art/form1_image1.gif"_s},
         &MainWindow::addPair},
        {{2, {4800, 900, 1470, 495}, u"Bläddra..."_s, 2, {4800, 900, 1530, 510}, u":/art/form1_image2.gif"_s},
         &MainWindow::browse},
        {{3, {6600, 900, 1470, 495}, u"Lägg till"_s, 3, {6590, 900, 1530, 510}, u":/art/form1_image3.gif"_s},
         &MainWindow::addFile},
        {{4, {6610, 4110, 1470, 495}, u"Ändra"_s, 4, {6590, 4110, 1530, 510}, u":/art/form1_image4.gif"_s},
         &MainWindow::editPair},
        {{5, {8560, 785, 375, 295}, u"Om Brisano 1.0..."_s, 5, {8575, 770, 345, 330}, u":/art/form1_image5.gif"_s},
         &MainWindow::showAbout},
        {{6, {8545, 40, 375, 300}, u"Stäng"_s, 6, {8560, 30, 360, 315}, u":/art/form1_image6.gif"_s},
         &MainWindow::closeProgram},
        {{7, {8550, 415, 375, 300}, u"Minimera"_s, 7, {8560, 385, 360, 330}, u":/art/form1_image7.gif"_s},
         &MainWindow::minimizeWindow},
        {{8, {650, 5410, 1470, 495}, u"Radera"_s, 8, {610, 5400, 1530, 510}, u":/art/form1_image8.gif"_s},
         &MainWindow::removeFile},
        {{9, {2280, 5410, 1470, 495}, u"Rensa"_s, 9, {2250, 5400, 1530, 510}, u":/art/form1_image9.gif"_s},
         &MainWindow::clearFiles},
        {{10, {4825, 4680, 1470, 495}, u"Radera"_s, 10, {4800, 4680, 1530, 495}, u":/art/form1_image10.gif"_s},
         &MainWindow::removePair},
        {{11, {6610, 4680, 1470, 495}, u"Rensa"_s, 11, {6590, 4680, 1530, 510}, u":/art/form1_image11.gif"_s},
         &MainWindow::clearPairs},
        {{12, {4840, 5410, 1470, 495}, u"Avsluta"_s, 12, {4810, 5400, 1515, 525}, u":/art/form1_image12.gif"_s},
         &MainWindow::quitProgram},
        {{13, {6610, 5410, 1470, 495}, u"Ersätt"_s, 13, {6590, 5400, 1530, 510}, u":/art/form1_image13.gif"_s},
         &MainWindow::replaceAll},
    };
    for (const Row& row : rows)
        addHotSpot(row.spot, row.click);
}

void MainWindow::setFileChooser(std::unique_ptr<FileChooser> chooser)
{
    if (chooser)
        m_fileChooser = std::move(chooser);
}

// "Lägg till" under the pair lists: the new-pair dialog.
void MainWindow::addPair()
{
    WindowRegistry::show<NewPairDialog>();
}

// "Bläddra...": the file-open dialog, then the ".doc" rule.
void MainWindow::browse()
{
    std::optional<std::string> chosen;
    if (const std::optional<QString> path
        = m_fileChooser->chooseFile(this, QString::fromStdString(m_lastChosenName)))
        chosen = path->toStdString();
    const brisano::BrowseOutcome outcome
        = brisano::browseForFile(m_pathBox->text().toStdString(), m_lastChosenName, chosen);
    m_lastChosenName = outcome.rememberedName;
    m_pathBox->setText(QString::fromStdString(outcome.pathBoxText));
}

void MainWindow::setUpFileListAdditions()
{
    m_fileList->acceptFileDrops();
    connect(m_fileList, &RowListBox::filesDropped, this, &MainWindow::addFiles);
    m_fileList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_fileList, &QWidget::customContextMenuRequested, this, &MainWindow::showFileListMenu);
}

int MainWindow::addFiles(const QStringList& paths)
{
    std::vector<std::string> rows;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            std::vector<std::string> inside = brisano::filesInFolder(path.toStdString());
            rows.insert(rows.end(), std::make_move_iterator(inside.begin()), std::make_move_iterator(inside.end()));
        } else {
            rows.push_back(path.toStdString());
        }
    }
    const std::size_t added = m_files.addPaths(rows);
    tellNotAdded(rows.size() - added);
    return static_cast<int>(added);
}

void MainWindow::tellNotAdded(std::size_t count)
{
    if (count == 0)
        return;
    // Not modal: the list stays usable, and the notice waits for its OK.
    auto* notice = new QMessageBox(QMessageBox::Information, windowTitle(),
                                   count == 1 ? u"1 fil fick inte plats i listan."_s
                                              : u"%1 filer fick inte plats i listan."_s.arg(count),
                                   QMessageBox::Ok, this);
    notice->setObjectName(u"notAddedNotice"_s);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setWindowModality(Qt::NonModal);
    notice->show();
}

void MainWindow::takeHandOver(const QStringList& paths)
{
    addFiles(paths);
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void MainWindow::showFileListMenu(const QPoint& position)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(u"fileListMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(u"Lägg till filer..."_s, this, &MainWindow::addFilesFromDialog);
    menu->addAction(u"Lägg till mapp..."_s, this, &MainWindow::addFolderFromDialog);
    menu->popup(m_fileList->viewport()->mapToGlobal(position));
}

// "Lägg till filer...": any number of files at once.
void MainWindow::addFilesFromDialog()
{
    const QStringList chosen = m_fileChooser->chooseFiles(this);
    if (!chosen.isEmpty())
        addFiles(chosen);
}

// "Lägg till mapp...": the files under a folder, as a dropped folder gives them.
void MainWindow::addFolderFromDialog()
{
    if (const std::optional<QString> folder = m_fileChooser->chooseFolder(this))
        addFiles({*folder});
}

// "Lägg till" beside the path box.
void MainWindow::addFile()
{
    std::string pathBoxText = m_pathBox->text().toStdString();
    m_files.addFileFromBox(pathBoxText);
    m_pathBox->setText(QString::fromStdString(pathBoxText));
}

// "Ändra": the edit dialog, only once a pair has been selected.
void MainWindow::editPair()
{
    if (m_pairs.canEditSelectedPair())
        WindowRegistry::show<EditPairDialog>();
}

// "Om Brisano 1.0...".
void MainWindow::showAbout()
{
    WindowRegistry::show<AboutWindow>();
}

// "Stäng".
void MainWindow::closeProgram()
{
    endProgramAfterRun();
}

// "Minimera".
void MainWindow::minimizeWindow()
{
    minimize();
}

// "Radera" under the file list.
void MainWindow::removeFile()
{
    m_files.removeSelectedFile();
}

// "Rensa" under the file list.
void MainWindow::clearFiles()
{
    m_files.clearFiles();
}

// "Radera" under the pair lists.
void MainWindow::removePair()
{
    m_pairs.removeSelectedPair();
}

// "Rensa" under the pair lists.
void MainWindow::clearPairs()
{
    m_pairs.clearPairs();
}

// "Avsluta".
void MainWindow::quitProgram()
{
    endProgramAfterRun();
}

// "Ersätt": the run on its own thread. The lists show the file and the pairs
// at work as it goes; then come the failure marks and the notice, which also
// tells how many files could not be changed or were not reached.
void MainWindow::replaceAll()
{
    if (m_run)
        return;
    m_fileList->clearMarks();
    m_run = std::make_unique<RunWorker>(brisano::requestFromLists(m_files, m_pairs));
    const auto pairCount = static_cast<std::int16_t>(std::min(m_pairs.words().count(), m_pairs.replacements().count()));
    connect(m_run.get(), &RunWorker::fileStarted, this,
            [this](int row) { brisano::RunSelections(m_files, m_pairs).fileStarted(static_cast<std::int16_t>(row)); });
    connect(m_run.get(), &RunWorker::pairsApplied, this,
            [this, pairCount](int) { brisano::RunSelections(m_files, m_pairs).pairsApplied(pairCount); });
    connect(m_run.get(), &RunWorker::finished, this, &MainWindow::runFinished);

    QSet<const QWidget*> exits;
    for (int label : {6, 12}) // "Stäng" and "Avsluta" still end the program
        exits.insert(hotSpot(label));
    m_inputGate = std::make_unique<RunInputGate>(exits);
    connect(m_inputGate.get(), &RunInputGate::escapePressed, this, &MainWindow::stopRun);
    m_run->start();
}

// A run at work first stops after the file at hand, so that what it finished
// is committed and no file is left half done; then the program ends.
void MainWindow::endProgramAfterRun()
{
    if (m_run) {
        m_closeWhenRunEnds = true;
        m_run->requestStop();
        return;
    }
    WindowRegistry::endProgram();
}

void MainWindow::stopRun()
{
    if (m_run)
        m_run->requestStop();
}

void MainWindow::runFinished(const std::vector<brisano::RowReport>& reports)
{
    const int notReached = static_cast<int>(m_run->fileCount() - reports.size());
    m_run.reset();
    m_inputGate.reset();

    showFailures(reports);
    if (m_closeWhenRunEnds) {
        WindowRegistry::endProgram();
        return;
    }
    int failed = 0;
    for (const brisano::RowReport& report : reports) {
        if (brisano::leftUntouched(report.outcome))
            ++failed;
    }
    WindowRegistry::show<CompletionNotice>()->setCounts(failed, notReached);
}

void MainWindow::showFailures(const std::vector<brisano::RowReport>& reports)
{
    for (const brisano::RowReport& report : reports) {
        if (brisano::leftUntouched(report.outcome))
            m_fileList->markRow(report.row, RunFailureText::reason(report));
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A close while a run works stops the run after the file at hand; the
    // program ends once what the run finished is committed.
    if (m_run) {
        endProgramAfterRun();
        event->ignore();
        return;
    }
    SkinnedWindow::closeEvent(event);
}
