/*
 * Tracks a state per row and two groups of rows, one filling and one committing; taking a group
 * makes its rows final, which lets handOut() move past them in row order.
 */
#include "core/run/RowStates.h"

#include "core/run/RowReport.h"
#include "core/run/RunObserver.h"

#include <utility>

namespace brisano {

void RowStates::set(std::size_t row, State state)
{
    // Rows skipped over start as Working, so handOut() stops at them.
    if (row >= m_states.size())
        m_states.resize(row + 1, State::Working);
    m_states[row] = state;
}

void RowStates::work(std::size_t row)
{
    set(row, State::Working);
}

void RowStates::queue(std::size_t row)
{
    set(row, State::Queued);
    m_queued.push_back(row);
}

void RowStates::finish(std::size_t row)
{
    set(row, State::Final);
}

void RowStates::startCommitting()
{
    for (const std::size_t row : m_queued)
        m_states[row] = State::Committing;
    // Take the previous committing group first: its list is overwritten here, and its rows would
    // stay Committing.
    m_committing = std::exchange(m_queued, {});
}

std::vector<std::size_t> RowStates::take(std::vector<std::size_t>& group)
{
    for (const std::size_t row : group)
        m_states[row] = State::Final;
    return std::exchange(group, {});
}

std::vector<std::size_t> RowStates::takeQueued()
{
    return take(m_queued);
}

std::vector<std::size_t> RowStates::takeCommitting()
{
    return take(m_committing);
}

void RowStates::handOut(const std::vector<RowReport>& reports)
{
    // With Final, Queued, Final only row 0 goes out; the next call resumes at row 1.
    for (; m_handedOut < m_states.size() && m_handedOut < reports.size() && m_states[m_handedOut] == State::Final;
         ++m_handedOut) {
        if (m_observer)
            m_observer->rowFinished(reports[m_handedOut]);
    }
}

} // namespace brisano
