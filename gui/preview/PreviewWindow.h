#pragma once

#include "core/run/RowReport.h"
#include "core/run/RunRequest.h"

#include <QWidget>

#include <memory>
#include <vector>

class ChangesView;
class PreviewModel;
class QLabel;
class QTableView;
class QThread;
class RunInputGate;
class RunWorker;
struct FileChanges;

// "Förhandsgranskning": what a run would do, without doing it. A dry run on
// the run's worker thread lists each file as it is reached, with how often
// each pair would replace in it or why it would be left as it is; while it
// works, the input gate holds the user's commands back and Escape stops it.
// Choosing a file then shows its changed lines, worked out again for that
// file alone on a thread of its own, so that no file's changes are kept
// beyond the one shown. Nothing is ever written to the files.
//
// An ordinary window in the desktop's fonts and colours.
class PreviewWindow : public QWidget
{
    Q_OBJECT

public:
    PreviewWindow(brisano::RunRequest request, QWidget* parent = nullptr);
    ~PreviewWindow() override;
    PreviewWindow(const PreviewWindow&) = delete;
    PreviewWindow& operator=(const PreviewWindow&) = delete;

    // Starts the dry run over every file.
    void start();
    // Whether the dry run over the files still works.
    bool isWorking() const { return m_run != nullptr; }
    // Whether a chosen file's changes are being worked out.
    bool isWorkingOutChanges() const { return m_changesThread != nullptr; }
    // Asks the dry run to stop after the file at hand (what Escape does).
    void stop();

    PreviewModel* model() const { return m_model; }
    QTableView* fileTable() const { return m_table; }
    ChangesView* changesView() const { return m_changes; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void rowsFinished(const std::vector<brisano::RowReport>& reports);
    void runFinished(const std::vector<brisano::RowReport>& reports);
    void fileChosen();
    void workOutChanges(int row);
    void changesWorkedOut(int row, const FileChanges& changes);
    void showStatus();

    const std::vector<brisano::ReplacementPair> m_pairs;
    const std::size_t m_fileCount = 0;
    std::unique_ptr<RunWorker> m_run;
    std::unique_ptr<RunInputGate> m_inputGate;
    std::unique_ptr<QThread> m_changesThread;
    int m_pendingRow = -1;   // chosen while another file's changes were worked out
    int m_shownRow = -1;     // whose changes the view shows or will show
    int m_notReached = 0;

    PreviewModel* m_model = nullptr;
    QLabel* m_status = nullptr;
    QTableView* m_table = nullptr;
    ChangesView* m_changes = nullptr;
};
