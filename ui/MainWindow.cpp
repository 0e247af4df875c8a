#include "MainWindow.h"

#include "NewPairDialog.h"
#include "EditPairDialog.h"
#include "AboutWindow.h"
#include "CompletionNotice.h"
#include "RowListBox.h"
#include "RunFailureText.h"
#include "RunPacer.h"
#include "SystemFileChooser.h"
#include "TextBox.h"
#include "WindowRegistry.h"

#include "core/BrowseForFile.h"
#include "core/RunReplacement.h"

#include <QCloseEvent>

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

    connectCommands();
    m_fileList->setFocus();
}

MainWindow::~MainWindow() = default;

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
    if (const std::optional<QString> path = m_fileChooser->chooseFile(this))
        chosen = path->toStdString();
    const brisano::BrowseOutcome outcome
        = brisano::browseForFile(m_pathBox->text().toStdString(), m_lastChosenName, chosen);
    m_lastChosenName = outcome.rememberedName;
    m_pathBox->setText(QString::fromStdString(outcome.pathBoxText));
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
    WindowRegistry::endProgram();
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
    WindowRegistry::endProgram();
}

// "Ersätt": the run, then the notice, which also tells how many files could
// not be changed.
void MainWindow::replaceAll()
{
    // The pacer lets the windows repaint during the run; nothing it lets
    // through may start a second run inside this one.
    if (m_running)
        return;
    m_running = true;
    m_fileList->clearMarks();
    std::vector<brisano::RowReport> reports;
    {
        RunPacer pacer;
        reports = brisano::runReplacement(m_files, m_pairs, &pacer);
    }
    m_running = false;

    showFailures(reports);
    if (m_closeWhenRunEnds) {
        close();
        return;
    }
    int failed = 0;
    for (const brisano::RowReport& report : reports) {
        if (brisano::leftUntouched(report.outcome))
            ++failed;
    }
    WindowRegistry::show<CompletionNotice>()->setFailedCount(failed);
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
    // A close the system sends while a run works waits for the run's end.
    if (m_running) {
        m_closeWhenRunEnds = true;
        event->ignore();
        return;
    }
    SkinnedWindow::closeEvent(event);
}
