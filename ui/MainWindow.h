#pragma once

#include "SkinnedWindow.h"

#include "core/FileList.h"
#include "core/PairList.h"
#include "core/RowReport.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brisano {
class RowList;
}

class FileChooser;
class RowListBox;
class RunInputGate;
class RunWorker;
class TextBox;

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

    // Puts another file-open dialog behind "Bläddra..." (tests use a stand-in).
    void setFileChooser(std::unique_ptr<FileChooser> chooser);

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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    RowListBox* addListBox(std::string_view name, brisano::RowList& rows);
    void connectCommands();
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

    // The file-open dialog and the name it keeps for the life of the window.
    std::unique_ptr<FileChooser> m_fileChooser;
    std::string m_lastChosenName;

    // The run at work, with the gate that holds the user's commands back
    // meanwhile; both exist only during a run.
    std::unique_ptr<RunWorker> m_run;
    std::unique_ptr<RunInputGate> m_inputGate;
    bool m_closeWhenRunEnds = false;
};
