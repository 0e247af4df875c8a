#pragma once

#include "gui/preview/PreviewWindow.h"
#include "gui/skin/SkinnedWindow.h"

#include "core/lists/FileList.h"
#include "core/lists/PairList.h"
#include "core/run/RowReport.h"
#include "core/text/ReplacementPair.h"

#include <QPointer>
#include <QStringList>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QPoint;

namespace brisano {
class RowList;
}

class FileChooser;
class PairFileMenu;
class RowListBox;
class RunInputGate;
class RunWorker;
class TextBox;
class UndoCommand;

// The main window: the pair lists, the file list, the path box and every
// command of the program.
class MainWindow : public SkinnedWindow
{
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    // The lists live here for the life of the program; the dialogs reach
    // them through the open main window.
    brisano::PairList& pairs() { return m_pairs; }
    brisano::FileList& files() { return m_files; }

    // Puts other file dialogs behind "Bläddra..." and the file list's menu
    // (tests use a stand-in).
    void setFileChooser(std::unique_ptr<FileChooser> chooser);
    // The right-click menu of the pair lists that opens and saves pair files.
    PairFileMenu* pairFileMenu() const { return m_pairFileMenu; }

    // Adds files at the end of the file list, in the order given; a folder
    // adds every visible regular file under it that is text. What a folder
    // passes over and what does not fit are counted in a notice. Dropped files, the file list's menu and files handed over
    // by a second start all come here. Returns how many rows were added.
    int addFiles(const QStringList& paths);
    // Adds pairs at the end of the pair lists, in order, as far as they have
    // room; returns how many were added.
    std::size_t addPairs(const std::vector<brisano::ReplacementPair>& pairs);
    // addPairs and addFiles for what another start handed over, with the
    // window brought to the front. Pairs without room are told in a notice.
    void takeHandOver(const QStringList& paths, const std::vector<brisano::ReplacementPair>& pairs);
    // The file list's menu: "Lägg till filer...", "Lägg till mapp...",
    // "Förhandsgranska..." and "Ångra senaste ersättningen".
    void showFileListMenu(const QPoint& position);
    // Whether "Förhandsgranska..." may start: there are files and pairs, and
    // no run, undo or other preview works.
    bool canPreview() const;
    void showPreview();
    PreviewWindow* previewWindow() const { return m_preview; }
    void addFilesFromDialog();
    void addFolderFromDialog();

    void addPair();
    void browse();
    void addFile();
    void editPair();
    void showAbout();
    void closeProgram();
    void minimizeWindow();
    void removeFile();
    void clearFiles();
    void removePair();
    void clearPairs();
    void quitProgram();
    void replaceAll();

    // Whether a replacement run is working; it ends with the notice.
    bool isRunning() const { return m_run != nullptr; }
    // Asks a working run to stop after the file at hand (what Escape does).
    void stopRun();
    // "Ångra senaste ersättningen" (also Ctrl+Z): the files of the last run
    // put back, on a thread of its own, then a message.
    void undoLastRun();
    UndoCommand* undoCommand() const { return m_undo; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    RowListBox* addListBox(std::string_view name, brisano::RowList& rows);
    void connectCommands();
    void setUpFileListAdditions();
    // One notice for the files a folder gave that are not text and those
    // the full list had no room for; none when both are zero.
    void tellNotAdded(std::size_t notText, std::size_t noRoom);
    void showFailures(const std::vector<brisano::RowReport>& reports);
    void endProgramAfterRun();
    void runFinished(const std::vector<brisano::RowReport>& reports);

    // The lists come first: the boxes below listen to them.
    brisano::PairList m_pairs;
    brisano::FileList m_files;

    RowListBox* m_fileList = nullptr;
    RowListBox* m_replacementList = nullptr;
    RowListBox* m_wordList = nullptr;
    TextBox* m_pathBox = nullptr;
    PairFileMenu* m_pairFileMenu = nullptr;

    // The file-open dialog and the name it keeps for the life of the window.
    std::unique_ptr<FileChooser> m_fileChooser;
    std::string m_lastChosenName;

    // The run at work, with the gate that holds the user's commands back
    // meanwhile; both exist only during a run.
    std::unique_ptr<RunWorker> m_run;
    std::unique_ptr<RunInputGate> m_inputGate;
    bool m_closeWhenRunEnds = false;
    // The open preview window, if any; it deletes itself when closed.
    QPointer<PreviewWindow> m_preview;
    UndoCommand* m_undo = nullptr;
};
