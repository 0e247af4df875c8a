#pragma once

#include "core/text/PairApplier.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace brisano {

struct FileSystemCalls;

// Reads the next files of a run ahead of it, on a thread of its own, while
// the run puts the pairs through the file before: each is read whole,
// checked to be text, found to be UTF-8 or not, and its lines ended in CR LF,
// as the run would; where the run has the pairs of its encoding set up, the
// words that occur in it are found as well. The run takes such a text only
// when the file it opened is, by its status, the one that was read; anything
// else (a failure, a file too large, a file changed or replaced since) leaves
// the file to the run, which reads it as ever. Reads through the run's file
// calls and writes nothing.
class ReadAhead
{
public:
    // Files larger than maxFileBytes are left to the run. calls stay as
    // they are for as long as this lives.
    ReadAhead(const FileSystemCalls& calls, std::size_t maxFileBytes);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The appliers the run will put a file through, by its encoding, where
    // they are set up: the words that occur in a text read ahead are found
    // with them as well. They stay unchanged while the reading goes on.
    struct Appliers
    {
        const PairApplier* utf8 = nullptr;
        const PairApplier* windows1252 = nullptr;
    };

    // Reads row's file, at path, after those asked for before it.
    void read(std::size_t row, const std::string& path, Appliers appliers);
    // When row's file was asked for, waits for it; true when it came
    // through and is the file opened as opened, its text then swapped into
    // text (whose buffer is kept for a later file) and utf8 set. scanned
    // tells whether presence, swapped in too, holds the words that occur.
    bool take(std::size_t row, const struct stat& opened, std::string& text, bool& utf8,
              PairApplier::Presence& presence, bool& scanned);

private:
    struct Asked
    {
        std::size_t row = 0;
        std::string path;
        Appliers appliers;
    };
    struct Read
    {
        std::size_t row = 0;
        struct stat info{};
        std::string text;
        bool utf8 = false;
        bool ok = false;
        PairApplier::Presence presence;
        bool scanned = false;
    };

    void work();
    // Fills read.info, read.text and read.utf8 from the file at path.
    bool readText(const std::string& path, Read& read);
    bool runWaitsFor(std::size_t row);

    const FileSystemCalls& m_calls;
    const std::size_t m_maxFileBytes;
    std::string m_bytes; // the reading thread's own
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Asked> m_asked; // not yet read
    static constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);
    std::size_t m_waitingFor = kNoRow; // the row take() waits for
    bool m_reading = false;         // a row taken from m_asked and not yet done
    std::size_t m_readingRow = 0;
    std::vector<Read> m_done;       // read, not yet taken
    std::vector<std::string> m_spares;
    bool m_stopping = false;
    std::thread m_thread; // last: starts once the rest is ready
};

} // namespace brisano
