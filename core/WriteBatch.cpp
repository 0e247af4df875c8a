#include "core/WriteBatch.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace brisano {

namespace {

std::error_code lastError()
{
    return {errno, std::system_category()};
}

// ".<name>.brisano-XXXXXX" beside the file; mkostemp fills in the X's and never
// takes a name that exists. Long names are cut to stay under NAME_MAX.
std::string temporaryTemplate(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    constexpr std::size_t kMaxKept = 200;
    if (name.size() > kMaxKept)
        name.resize(kMaxKept);
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    return folder + "/." + name + ".brisano-XXXXXX";
}

// Flushes the file system that holds fd: every file written there so far.
std::error_code flushFileSystem(int fd)
{
    if (fd < 0)
        return std::make_error_code(std::errc::bad_file_descriptor);
    return ::syncfs(fd) == 0 ? std::error_code{} : lastError();
}

} // namespace

WriteBatch::~WriteBatch()
{
    abandon();
    // Whatever was not committed is dropped; the files keep their content.
    for (const Entry& entry : m_entries)
        ::unlink(entry.temporary.c_str());
    closeSystems();
}

void WriteBatch::closeSystems()
{
    for (const auto& [device, fd] : m_systems) {
        if (fd >= 0)
            ::close(fd);
    }
    m_systems.clear();
}

std::error_code WriteBatch::open(const std::string& path, const struct stat& original)
{
    abandon();
    m_current = Entry{temporaryTemplate(path), path, original.st_dev, original.st_ino};
    m_fd = ::mkostemp(m_current.temporary.data(), O_CLOEXEC);
    if (m_fd < 0)
        return lastError();
    // The first new file on a file system stands for it at commit time.
    if (std::none_of(m_systems.begin(), m_systems.end(), [&](const auto& s) { return s.first == original.st_dev; }))
        m_systems.emplace_back(original.st_dev, ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0));
    // Owner first: changing it may clear set-id bits that fchmod then restores.
    // Only root may give a file away, so a refusal here is expected and fine.
    if (::fchown(m_fd, original.st_uid, original.st_gid) != 0)
        (void)::fchown(m_fd, static_cast<uid_t>(-1), original.st_gid);
    if (::fchmod(m_fd, original.st_mode & 07777) != 0) {
        const std::error_code error = lastError();
        abandon();
        return error;
    }
    return {};
}

std::error_code WriteBatch::write(std::string_view data)
{
    while (!data.empty()) {
        const ssize_t written = ::write(m_fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::error_code WriteBatch::finish(std::size_t& ticket)
{
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        const std::error_code error = lastError();
        ::unlink(m_current.temporary.c_str());
        return error;
    }
    ticket = m_entries.size();
    m_entries.push_back(std::move(m_current));
    return {};
}

void WriteBatch::abandon()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    ::unlink(m_current.temporary.c_str());
    m_fd = -1;
}

bool WriteBatch::holds(dev_t device, ino_t inode) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return e.device == device && e.inode == inode; });
}

std::vector<std::error_code> WriteBatch::commit()
{
    std::vector<std::error_code> results(m_entries.size());
    // One flush per file system: its new files' data is on disk before any
    // of them takes a file's place.
    std::vector<std::pair<dev_t, std::error_code>> flushed;
    for (const auto& [device, fd] : m_systems)
        flushed.emplace_back(device, flushFileSystem(fd));
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        const auto system = std::find_if(flushed.begin(), flushed.end(),
                                         [&](const auto& f) { return f.first == entry.device; });
        results[i] = system != flushed.end() ? system->second : std::make_error_code(std::errc::io_error);
        if (!results[i] && ::rename(entry.temporary.c_str(), entry.target.c_str()) != 0)
            results[i] = lastError();
        if (results[i])
            ::unlink(entry.temporary.c_str());
    }
    // The renames themselves reach the disk before the run says they are done.
    for (const auto& [device, fd] : m_systems)
        (void)flushFileSystem(fd);
    closeSystems();
    m_entries.clear();
    return results;
}

} // namespace brisano
