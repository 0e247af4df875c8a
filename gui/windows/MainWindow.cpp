#include "gui/windows/MainWindow.h"

#include "gui/windows/NewPairDialog.h"
#include "gui/windows/PairFileMenu.h"
#include "gui/windows/EditPairDialog.h"
#include "gui/windows/AboutWindow.h"
#include "gui/windows/CompletionNotice.h"
#include "gui/controls/RowListBox.h"
#include "gui/preview/PreviewWindow.h"
#include "gui/run/RunFailureText.h"
#include "gui/run/RunInputGate.h"
#include "gui/run/RunWorker.h"
#include "gui/run/UndoCommand.h"
#include "gui/windows/SystemFileChooser.h"
#include "gui/controls/TextBox.h"
#include "gui/skin/WindowRegistry.h"

#include "core/lists/BrowseForFile.h"
#include "core/lists/FilesInFolder.h"
#include "core/run/RunReplacement.h"
#include "core/run/RunSelections.h"
#include "core/undo/UndoStore.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMenu>
#include <QShortcut>
#include <QMessageBox>

using namespace Qt::StringLiterals;

MainWindow::MainWindow()
    : SkinnedWindow(SkinSpec::of(layout::kMain, BackgroundRule::HideThenMove, /*taskbarEntry=*/true))
    , m_fileChooser(std::make_unique<SystemFileChooser>())
{
    // The table lists the boxes in tab order.
    m_fileList = addListBox("fileList", m_files.paths());
    m_replacementList = addListBox("replacementList", m_pairs.replacements());
    m_wordList = addListBox("wordList", m_pairs.words());
    const layout::Box& path = layout::kMain.box("pathBox");
    m_pathBox = new TextBox(fromLayout(path.name), path.rect, this);
    addResetControl(m_pathBox);
    setTabOrder(m_fileList, m_replacementList);
    setTabOrder(m_replacementList, m_wordList);
    setTabOrder(m_wordList, m_pathBox);

    m_pairFileMenu = new PairFileMenu(m_pairs, this, [this] { return isRunning(); });

    m_undo = new UndoCommand(this);
    connect(m_undo, &UndoCommand::finished, this, [this] {
        if (m_closeWhenRunEnds)
            WindowRegistry::endProgram();
    });
    auto* undoKey = new QShortcut(QKeySequence::Undo, this);
    connect(undoKey, &QShortcut::activated, this, &MainWindow::undoLastRun);
    m_pairFileMenu->attachTo(m_wordList);
    m_pairFileMenu->attachTo(m_replacementList);

    connectCommands();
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

RowListBox* MainWindow::addListBox(std::string_view name, brisano::RowList& rows)
{
    const layout::Box& box = layout::kMain.box(name);
    auto* list = new RowListBox(fromLayout(box.name), box.rect, rows, this);
    addResetControl(list);
    return list;
}

void MainWindow::connectCommands()
{
    onClick(u"addPairButton"_s, &MainWindow::addPair);
    onClick(u"browseButton"_s, &MainWindow::browse);
    onClick(u"addFileButton"_s, &MainWindow::addFile);
    onClick(u"editPairButton"_s, &MainWindow::editPair);
    onClick(u"aboutButton"_s, &MainWindow::showAbout);
    onClick(u"closeButton"_s, &MainWindow::closeProgram);
    onClick(u"minimizeButton"_s, &MainWindow::minimizeWindow);
    onClick(u"removeFileButton"_s, &MainWindow::removeFile);
    onClick(u"clearFilesButton"_s, &MainWindow::clearFiles);
    onClick(u"removePairButton"_s, &MainWindow::removePair);
    onClick(u"clearPairsButton"_s, &MainWindow::clearPairs);
    onClick(u"quitButton"_s, &MainWindow::quitProgram);
    onClick(u"replaceButton"_s, &MainWindow::replaceAll);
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
    std::size_t notText = 0;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            brisano::FolderTextFiles inside = brisano::textFilesInFolder(path.toStdString());
            rows.insert(rows.end(), std::make_move_iterator(inside.paths.begin()),
                        std::make_move_iterator(inside.paths.end()));
            notText += inside.passedOver;
        } else {
            rows.push_back(path.toStdString());
        }
    }
    const std::size_t added = m_files.addPaths(rows);
    tellNotAdded(notText, rows.size() - added);
    return static_cast<int>(added);
}

void MainWindow::tellNotAdded(std::size_t notText, std::size_t noRoom)
{
    QStringList lines;
    if (notText == 1)
        lines.append(u"1 fil hoppades över eftersom den inte är text."_s);
    else if (notText > 1)
        lines.append(u"%1 filer hoppades över eftersom de inte är text."_s.arg(notText));
    if (noRoom == 1)
        lines.append(u"1 fil fick inte plats i listan."_s);
    else if (noRoom > 1)
        lines.append(u"%1 filer fick inte plats i listan."_s.arg(noRoom));
    if (lines.isEmpty())
        return;
    // Not modal: the list stays usable, and the notice waits for its OK.
    auto* notice = new QMessageBox(QMessageBox::Information, windowTitle(), lines.join(u'\n'), QMessageBox::Ok, this);
    notice->setObjectName(u"notAddedNotice"_s);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setWindowModality(Qt::NonModal);
    notice->show();
}

std::size_t MainWindow::addPairs(const std::vector<brisano::ReplacementPair>& pairs)
{
    std::size_t added = 0;
    while (added < pairs.size() && m_pairs.addPair(pairs[added].word, pairs[added].replacement))
        ++added;
    return added;
}

void MainWindow::takeHandOver(const QStringList& paths, const std::vector<brisano::ReplacementPair>& pairs)
{
    const std::size_t notAdded = pairs.size() - addPairs(pairs);
    if (notAdded > 0) {
        auto* notice = new QMessageBox(QMessageBox::Information, windowTitle(),
                                       notAdded == 1 ? u"1 par fick inte plats i listorna."_s
                                                     : u"%1 par fick inte plats i listorna."_s.arg(notAdded),
                                       QMessageBox::Ok, this);
        notice->setObjectName(u"pairsNotAddedNotice"_s);
        notice->setAttribute(Qt::WA_DeleteOnClose);
        notice->setWindowModality(Qt::NonModal);
        notice->show();
    }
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
    menu->addSeparator();
    QAction* preview = menu->addAction(u"Förhandsgranska..."_s, this, &MainWindow::showPreview);
    preview->setEnabled(canPreview());
    QAction* undo = menu->addAction(u"Ångra senaste ersättningen"_s, this, &MainWindow::undoLastRun);
    // Shown for the window's own Ctrl+Z; held by the menu alone, so the key
    // stays with the window's shortcut and the path box's own undo.
    undo->setShortcut(QKeySequence::Undo);
    undo->setShortcutContext(Qt::WidgetShortcut);
    undo->setShortcutVisibleInContextMenu(true);
    menu->popup(m_fileList->viewport()->mapToGlobal(position));
}

bool MainWindow::canPreview() const
{
    return m_files.paths().count() > 0 && m_pairs.pairCount() > 0 && !m_run && !m_undo->isWorking()
        && !(m_preview && m_preview->isWorking());
}

// "Förhandsgranska...": the run's dry run in a window of its own, which
// takes the place of an earlier one.
void MainWindow::showPreview()
{
    if (!canPreview())
        return;
    if (m_preview)
        m_preview->close();
    m_preview = new PreviewWindow(brisano::requestFromLists(m_files, m_pairs), this);
    m_preview->show();
    m_preview->start();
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
    if (m_run || m_undo->isWorking())
        return;
    m_fileList->clearMarks();
    // Every run keeps the versions it replaces, so that it can be undone.
    brisano::RunSettings settings;
    settings.undo = &m_undo->store();
    brisano::RunRequest request = brisano::requestFromLists(m_files, m_pairs);
    const auto pairCount = static_cast<std::int16_t>(request.pairs.size());
    m_run = std::make_unique<RunWorker>(std::move(request), settings);
    connect(m_run.get(), &RunWorker::progressed, this,
            [pairCount, selections = brisano::RunSelections(m_files, m_pairs)](std::size_t row,
                                                                                bool pairsApplied) mutable {
                selections.fileStarted(row);
                if (pairsApplied)
                    selections.pairsApplied(pairCount);
            });
    connect(m_run.get(), &RunWorker::finished, this, &MainWindow::runFinished);

    QSet<const QWidget*> exits;
    for (const QString& name : {u"closeButton"_s, u"quitButton"_s}) // "Stäng" and "Avsluta" still end the program
        exits.insert(hotSpot(name));
    m_inputGate = std::make_unique<RunInputGate>(exits);
    connect(m_inputGate.get(), &RunInputGate::escapePressed, this, &MainWindow::stopRun);
    m_run->start();
}

// A run at work first stops after the file at hand, so that what it finished
// is committed and no file is left half done; then the program ends.
void MainWindow::endProgramAfterRun()
{
    if (m_undo->isWorking()) {
        m_closeWhenRunEnds = true;
        return;
    }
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
    const auto notUndoable = static_cast<int>(m_undo->store().notUndoable().size());
    WindowRegistry::show<CompletionNotice>()->setCounts(failed, notReached, notUndoable);
}

void MainWindow::undoLastRun()
{
    if (!m_run)
        m_undo->start();
}

void MainWindow::showFailures(const std::vector<brisano::RowReport>& reports)
{
    // A file rewritten whose flush failed is marked as a failure is: the
    // disk did not confirm it. A row naming a file an earlier row rewrote is
    // no failure and stays unmarked. The run's rows are the file list's, so
    // they fit its 16-bit rows.
    for (const brisano::RowReport& report : reports) {
        if (brisano::leftUntouched(report.outcome) || report.outcome == brisano::RowOutcome::RewrittenUnconfirmed)
            m_fileList->markRow(static_cast<int>(report.row), RunFailureText::reason(report));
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
    // An undo at work puts back each file whole; the program ends after it.
    if (m_undo->isWorking()) {
        m_closeWhenRunEnds = true;
        event->ignore();
        return;
    }
    SkinnedWindow::closeEvent(event);
}
