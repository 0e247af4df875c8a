#include "core/run/ReadAhead.h"

#include "core/files/FileSystemCalls.h"
#include "core/files/FileVersion.h"
#include "core/encoding/LineText.h"
#include "core/run/TargetFile.h"
#include "core/run/WholeFileRewrite.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>

namespace brisano {

namespace {

// Texts read and not yet taken: the next file's, and one more while the run
// is slow with a file.
constexpr std::size_t kMostDone = 2;
constexpr std::size_t kMostSpares = 2;

} // namespace

ReadAhead::ReadAhead(const FileSystemCalls& calls, std::size_t maxFileBytes)
    : m_calls(calls), m_maxFileBytes(maxFileBytes), m_thread([this] { work(); })
{
}

ReadAhead::~ReadAhead()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void ReadAhead::read(std::size_t row, const std::string& path, Appliers appliers)
{
    {
        const std::lock_guard lock(m_mutex);
        m_asked.push_back({row, path, appliers});
    }
    m_changed.notify_all();
}

bool ReadAhead::take(std::size_t row, const struct stat& opened, std::string& text, bool& utf8,
                     PairApplier::Presence& presence, bool& scanned)
{
    scanned = false;
    std::unique_lock lock(m_mutex);
    // Rows before this one are past: not read any more, nor kept.
    std::erase_if(m_asked, [row](const Asked& asked) { return asked.row < row; });
    const auto asked = [&] {
        return (m_reading && m_readingRow == row) ||
               std::any_of(m_asked.begin(), m_asked.end(), [row](const Asked& a) { return a.row == row; });
    };
    m_waitingFor = row;
    m_changed.wait(lock, [&] { return !asked(); });
    m_waitingFor = kNoRow;
    bool taken = false;
    for (auto it = m_done.begin(); it != m_done.end();) {
        if (it->row > row) {
            ++it;
            continue;
        }
        if (it->row == row && it->ok && sameVersion(it->info, opened)) {
            text.swap(it->text);
            utf8 = it->utf8;
            std::swap(presence, it->presence);
            scanned = it->scanned;
            taken = true;
        }
        if (m_spares.size() < kMostSpares)
            m_spares.push_back(std::move(it->text));
        it = m_done.erase(it);
    }
    return taken;
}

void ReadAhead::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_asked.empty(); });
        if (m_stopping)
            return;
        const Asked asked = std::move(m_asked.front());
        m_asked.pop_front();
        const std::size_t row = asked.row;
        m_reading = true;
        m_readingRow = row;
        Read read;
        read.row = row;
        if (!m_spares.empty()) {
            read.text = std::move(m_spares.back());
            m_spares.pop_back();
        }
        lock.unlock();
        try {
            read.ok = readText(asked.path, read);
            // The words that occur are found here rather than on the run's
            // thread, unless the run already waits for the text.
            const PairApplier* applier = read.utf8 ? asked.appliers.utf8 : asked.appliers.windows1252;
            if (read.ok && applier && !runWaitsFor(row))
                read.scanned = applier->findPresence(read.text, read.presence);
        } catch (const std::exception&) { // no memory for it: the run will say
            read.ok = false;
        }
        lock.lock();
        m_reading = false;
        if (m_done.size() == kMostDone)
            m_done.erase(m_done.begin()); // the run went past it
        m_done.push_back(std::move(read));
        m_changed.notify_all();
    }
}

bool ReadAhead::runWaitsFor(std::size_t row)
{
    const std::lock_guard lock(m_mutex);
    return m_waitingFor == row;
}

bool ReadAhead::readText(const std::string& path, Read& read)
{
    // Only a regular file is opened: opening anything else may do more than
    // reading does, and the run refuses it anyway.
    struct stat status{};
    if (m_calls.stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uintmax_t>(status.st_size) > m_maxFileBytes)
        return false;
    TargetFile file(m_calls);
    if (file.open(path))
        return false;
    read.info = file.info();
    if (static_cast<std::uintmax_t>(read.info.st_size) > m_maxFileBytes)
        return false;
    std::size_t size = 0;
    if (readTextBytes(file, m_maxFileBytes, m_bytes, size, read.utf8, nullptr))
        return false;
    takeLineText(m_bytes, size, read.text);
    return true;
}

} // namespace brisano
