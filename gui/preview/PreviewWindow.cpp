/*
 * Drives a dry run from construction to summary and works out one chosen file's changes at a time.
 * The run is built with the window but begins in start(); its reports arrive in batches that fill
 * the model, and its end clears m_run, which turns the status text from progress to totals.
 * Choosing a row starts a second thread or, while one is busy, leaves the row in m_pendingRow.
 * Results return queued, so the model, widgets and row numbers are touched on the window's thread
 * alone.
 */
#include "gui/preview/PreviewWindow.h"

#include "gui/preview/ChangesView.h"
#include "gui/preview/FileChanges.h"
#include "gui/preview/PreviewModel.h"
#include "gui/run/RunFailureText.h"
#include "gui/run/RunInputGate.h"
#include "gui/run/RunWorker.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A path shortened at its start: its end names the file.
class PathDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideLeft;
    }
};

// Singular for exactly one; zero takes the plural, "0 filer".
QString files(std::size_t count)
{
    return count == 1 ? u"1 fil"_s : u"%1 filer"_s.arg(count);
}

QString replacements(std::size_t count)
{
    return count == 1 ? u"1 ersättning"_s : u"%1 ersättningar"_s.arg(count);
}

} // namespace

// The pairs and the file count are copied out first, because the request itself is moved into the
// worker further down.
PreviewWindow::PreviewWindow(brisano::RunRequest request, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_pairs(request.pairs)
    , m_fileCount(request.paths.size())
{
    setObjectName(u"previewWindow"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"Förhandsgranskning"_s);

    m_model = new PreviewModel(m_pairs, this);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_table = new QTableView(this);
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->setItemDelegateForColumn(PreviewModel::PathColumn, new PathDelegate(m_table));
    m_table->verticalHeader()->hide();
    // Sections can be addressed by column only once the model is set, since the header has none
    // before that.
    m_table->horizontalHeader()->setSectionResizeMode(PreviewModel::PathColumn, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(PreviewModel::CountColumn, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(PreviewModel::PairsColumn, QHeaderView::Stretch);
    m_changes = new ChangesView(this);
    m_changes->setPairs(m_pairs);
    m_changes->showMessage(u"Välj en fil för att se vad som ändras i den."_s);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_table);
    splitter->addWidget(m_changes);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(splitter, 1);
    resize(800, 600);

    // Setting a model gives the table a new selection model, so this connection has to come after
    // setModel.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &PreviewWindow::fileChosen);

    brisano::RunSettings settings;
    settings.dryRun = true;
    m_run = std::make_unique<RunWorker>(std::move(request), settings);
    // Has to be connected before start(): the worker looks for a listener there and otherwise
    // keeps no rows to relay.
    connect(m_run.get(), &RunWorker::rowsFinished, this, &PreviewWindow::rowsFinished);
    connect(m_run.get(), &RunWorker::finished, this, &PreviewWindow::runFinished);
    showStatus();
}

// Resetting the worker asks it to stop and waits for the file at hand. The changes thread reads
// m_pairs and posts to this object, so it may not outlive either.
PreviewWindow::~PreviewWindow()
{
    // The threads hold no widgets, but they report here: both end first.
    m_run.reset();
    if (m_changesThread)
        m_changesThread->wait();
}

// Works once per window, as m_run is gone when the run has ended. The gate has no exits, which
// leaves Escape as the way to stop from inside the window.
void PreviewWindow::start()
{
    m_inputGate = std::make_unique<RunInputGate>(QSet<const QWidget*>{});
    connect(m_inputGate.get(), &RunInputGate::escapePressed, this, &PreviewWindow::stop);
    m_run->start();
}

void PreviewWindow::stop()
{
    if (m_run)
        m_run->requestStop();
}

// Closing deletes the window, and the destructor waits for the run; asking it to stop here already
// shortens that wait.
void PreviewWindow::closeEvent(QCloseEvent* event)
{
    stop();
    QWidget::closeEvent(event);
}

void PreviewWindow::rowsFinished(const std::vector<brisano::RowReport>& reports)
{
    m_model->addReports(reports);
    showStatus();
}

// The worker sends its last batch of rows before this, so the model is complete. With 10 paths and
// 7 reports, 3 files were not reached. m_run must be cleared before showStatus, which takes it as
// the sign that the run still works.
void PreviewWindow::runFinished(const std::vector<brisano::RowReport>& reports)
{
    m_notReached = static_cast<int>(m_fileCount - reports.size());
    m_run.reset();
    m_inputGate.reset();
    showStatus();
}

void PreviewWindow::showStatus()
{
    const std::size_t reached = static_cast<std::size_t>(m_model->rowCount());
    if (m_run) {
        m_status->setText(u"Går igenom filerna: %1 av %2. Esc avbryter."_s.arg(reached).arg(m_fileCount));
        return;
    }
    QStringList lines{u"%1, %2."_s.arg(files(reached), replacements(m_model->replacementCount()))};
    const std::size_t leftAlone = m_model->leftAloneCount();
    if (leftAlone > 0)
        lines << (leftAlone == 1 ? u"1 fil lämnas som den är."_s : u"%1 filer lämnas som de är."_s.arg(leftAlone));
    if (m_notReached > 0)
        lines << RunFailureText::notReachedLine(m_notReached);
    lines << u"Inget skrivs förrän du väljer Ersätt."_s;
    m_status->setText(lines.join(u' '));
}

// Only the latest choice waits: if row 2 and then row 5 are chosen while row 0 is worked out, row
// 5 overwrites row 2, which is never computed.
void PreviewWindow::fileChosen()
{
    const int row = m_table->currentIndex().row();
    if (row < 0 || row == m_shownRow)
        return;
    m_shownRow = row;
    m_changes->showMessage(u"Räknar ut ändringarna..."_s);
    if (m_changesThread)
        m_pendingRow = row; // its turn comes when the file at work is done
    else
        workOutChanges(row);
}

void PreviewWindow::workOutChanges(int row)
{
    m_pendingRow = -1;
    // The path is copied into the thread's function, since the model's reference points into a
    // vector that may move when rows are added.
    m_changesThread.reset(QThread::create([this, row, path = m_model->path(row)] {
        FileChanges changes = changesOf(m_pairs, path);
        // Queued to the window's thread; dropped if the window is gone.
        QMetaObject::invokeMethod(
            this, [this, row, changes = std::move(changes)] { changesWorkedOut(row, changes); }, Qt::QueuedConnection);
    }));
    m_changesThread->setObjectName(u"preview of a file"_s);
    m_changesThread->start();
}

void PreviewWindow::changesWorkedOut(int row, const FileChanges& changes)
{
    // The result is posted from inside the thread, which may still be winding down; a QThread must
    // not be destroyed while it runs. A waiting row then goes first, and the result just delivered
    // is dropped.
    m_changesThread->wait();
    m_changesThread.reset();
    if (m_pendingRow >= 0) {
        workOutChanges(m_pendingRow);
        return;
    }
    if (row == m_shownRow)
        m_changes->showChanges(changes);
}
