#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brisano {

struct RowReport;
class RunObserver;

// Where each row of a run stands between its file's reading and its report.
// A row is worked on; then its new file either waits in the group filling
// (queued), goes on with that group when it commits beside the run
// (committing) and is final once the group's results are in, or it is final
// at once (refused, left as it was, or a dry run). The reports reach the
// observer in row order, each once its row is final: a row still queued or
// committing holds back every row after it.
class RowStates
{
public:
    explicit RowStates(RunObserver* observer) : m_observer(observer) {}

    // Row is worked on: the next row of the run, or one tried once more.
    void work(std::size_t row);
    // Row's new file waits in the group filling, behind those queued before.
    void queue(std::size_t row);
    // Nothing of row waits for a commit: its report stands.
    void finish(std::size_t row);
    // The group filling commits beside the run; the next one starts empty.
    void startCommitting();
    // The rows of the group filling, or of the one committing, in the order
    // their files were queued, now that the group's results are in: each is
    // final, unless work() takes it up once more.
    std::vector<std::size_t> takeQueued();
    std::vector<std::size_t> takeCommitting();

    // Hands the observer, in row order, the reports of the rows that are
    // final and not handed on yet; reports is indexed by row.
    void handOut(const std::vector<RowReport>& reports);

private:
    enum class State : std::uint8_t {
        Working,    // read and worked on, or waiting to be tried once more
        Queued,     // its new file waits in the group filling
        Committing, // its new file is in the group committing
        Final,      // its file holds what its report says, for good
    };

    void set(std::size_t row, State state);
    std::vector<std::size_t> take(std::vector<std::size_t>& group);

    RunObserver* m_observer = nullptr;
    std::vector<State> m_states;           // by row, for every row reached
    std::vector<std::size_t> m_queued;     // the group filling, by ticket
    std::vector<std::size_t> m_committing; // the group committing, by ticket
    std::size_t m_handedOut = 0;           // rows whose reports the observer has
};

} // namespace brisano
