#include "core/UndoStore.h"

#include "core/AttributeCopy.h"
#include "core/FolderPaths.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <system_error>
#include <pwd.h>
#include <sys/file.h>
#include <sys/sendfile.h>
#include <unistd.h>

namespace brisano {

namespace {

constexpr std::string_view kKeptPrefix = "kept-";

std::error_code lastError()
{
    return {errno, std::system_category()};
}

std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return {};
}

std::error_code copyContent(int from, int to)
{
    for (;;) {
        const ssize_t copied = ::sendfile(to, from, nullptr, std::size_t{1} << 30);
        if (copied == 0)
            return {};
        if (copied < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
    }
}

// ".<name>.brisano-XXXXXX" beside path, as the run's own temporary files.
std::string temporaryTemplate(const std::string& path)
{
    std::string name = path.substr(path.rfind('/') + 1);
    constexpr std::size_t kMaxKept = 200;
    if (name.size() > kMaxKept)
        name.resize(kMaxKept);
    return folderOf(path) + "/." + name + ".brisano-XXXXXX";
}

bool sameAsRunWrote(const struct stat& now, const UndoEntry& entry)
{
    return now.st_dev == entry.newDevice && now.st_ino == entry.newInode && now.st_size == entry.newSize &&
           now.st_mtim.tv_sec == entry.newMtimeSeconds && now.st_mtim.tv_nsec == entry.newMtimeNanoseconds;
}

// Writes the kept version from beside path and renames it over path, so path
// holds either the run's version or the old one. The content and attributes
// come from the kept file; owner and mode from the entry.
std::error_code restoreCopy(const UndoEntry& entry)
{
    const int in = ::open(entry.kept.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return lastError();
    std::string temporary = temporaryTemplate(entry.path);
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0) {
        const std::error_code error = lastError();
        ::close(in);
        return error;
    }
    std::error_code error = copyContent(in, out);
    if (!error)
        error = copyExtendedAttributes(in, out);
    ::close(in);
    // Owner first: changing it may clear set-id bits that fchmod then puts
    // back. Only root may give a file away, so a refusal is fine.
    if (!error && ::fchown(out, entry.owner, entry.group) != 0)
        (void)::fchown(out, static_cast<uid_t>(-1), entry.group);
    if (!error && ::fchmod(out, entry.mode & 07777) != 0)
        error = lastError();
    if (!error && ::fsync(out) != 0)
        error = lastError();
    if (::close(out) != 0 && !error)
        error = lastError();
    if (!error && ::rename(temporary.c_str(), entry.path.c_str()) != 0)
        error = lastError();
    if (error)
        ::unlink(temporary.c_str());
    return error;
}

// Returns the outcome for entry, or nothing when it needs no report: the path
// still, or again, holds the old inode (the run never renamed it, or a killed
// undo already put it back).
std::optional<UndoFileReport> restoreEntry(const UndoEntry& entry, std::vector<std::string>& touched)
{
    UndoFileReport report{entry.path, UndoOutcome::Restored, {}};
    struct stat now {};
    if (::lstat(entry.path.c_str(), &now) != 0) {
        report.outcome = errno == ENOENT ? UndoOutcome::Gone : UndoOutcome::Failed;
        if (report.outcome == UndoOutcome::Failed)
            report.error = lastError().message();
        return report;
    }
    const bool holdsOld = now.st_dev == entry.oldDevice && now.st_ino == entry.oldInode;
    if (holdsOld)
        return std::nullopt;
    if (!entry.renamed || !sameAsRunWrote(now, entry)) {
        report.outcome = UndoOutcome::ChangedSince;
        return report;
    }
    struct stat kept {};
    if (::lstat(entry.kept.c_str(), &kept) != 0 || !S_ISREG(kept.st_mode) ||
        (entry.linked && (kept.st_dev != entry.oldDevice || kept.st_ino != entry.oldInode))) {
        report.outcome = UndoOutcome::KeptLost;
        return report;
    }
    std::error_code error;
    // The old inode itself goes back in one rename; a copy only where that
    // cannot be (the kept link lies across a mount boundary).
    if (!entry.linked || ::rename(entry.kept.c_str(), entry.path.c_str()) != 0)
        error = entry.linked && errno != EXDEV ? lastError() : restoreCopy(entry);
    if (error) {
        report.outcome = UndoOutcome::Failed;
        report.error = error.message();
        return report;
    }
    touched.push_back(folderOf(entry.path));
    return report;
}

} // namespace

UndoStore::UndoStore(UndoStoreOptions options)
    : m_options(std::move(options)),
      m_journal((m_options.stateFolder.empty() ? (m_options.stateFolder = defaultStateFolder()) : m_options.stateFolder) +
                "/undo.journal"),
      m_places(m_options.stateFolder, ::getuid(), m_options.linksAllowed)
{
}

UndoStore::~UndoStore()
{
    waitForDrop();
    unlock();
}

std::string UndoStore::defaultStateFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && *state == '/')
        return std::string(state) + "/brisano";
    return homeFolder() + "/.local/state/brisano";
}

bool UndoStore::lock()
{
    if (m_lockFd >= 0)
        return true;
    if (!makeFolders(m_options.stateFolder))
        return false;
    const std::string path = m_options.stateFolder + "/undo.lock";
    m_lockFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lockFd >= 0 && ::flock(m_lockFd, LOCK_EX | LOCK_NB) == 0)
        return true;
    unlock();
    return false;
}

void UndoStore::unlock()
{
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
}

std::vector<std::string> UndoStore::listKept(const std::vector<std::string>& folders)
{
    std::vector<std::string> paths;
    for (const std::string& folder : folders) {
        DIR* listing = ::opendir(folder.c_str());
        if (!listing)
            continue;
        while (const dirent* item = ::readdir(listing)) {
            if (std::string_view(item->d_name).starts_with(kKeptPrefix))
                paths.push_back(folder + "/" + item->d_name);
        }
        ::closedir(listing);
    }
    return paths;
}

void UndoStore::removeAll(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        ::unlink(path.c_str());
}

void UndoStore::waitForDrop()
{
    if (m_dropping.joinable())
        m_dropping.join();
    m_dropList.clear();
}

void UndoStore::beginRun()
{
    waitForDrop();
    m_files.clear();
    m_notUndoable.clear();
    m_unflushed.clear();
    m_copiedBytes = 0;
    m_active = false;
    if (!lock())
        return;
    // The new journal still names the old folders, so a kill while they are
    // emptied leaves nothing the next run does not find.
    UndoJournalContents old = m_journal.read();
    m_folders.clear();
    for (const std::string& folder : old.folders) {
        struct stat status {};
        if (::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
            std::find(m_folders.begin(), m_folders.end(), folder) == m_folders.end())
            m_folders.push_back(folder);
    }
    if (m_journal.restart(m_folders)) {
        unlock();
        return;
    }
    // Freeing an old version's blocks and cached pages costs about what
    // writing it did, so it goes on beside the run. The names are listed
    // first: the run's own kept versions, made from now on under a token of
    // their own, are never among them.
    m_dropList = listKept(m_folders);
    try {
        m_dropping = std::thread([this] { removeAll(m_dropList); });
    } catch (const std::system_error&) {
        removeAll(m_dropList); // no thread to be had: here, then
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    m_runToken = std::to_string(::getpid()) + "-" + std::to_string(now);
    m_nextName = 0;
    m_active = true;
}

bool UndoStore::noteFolder(const std::string& folder)
{
    if (std::find(m_folders.begin(), m_folders.end(), folder) != m_folders.end())
        return true;
    if (m_journal.addFolder(folder) || m_journal.flush())
        return false;
    m_folders.push_back(folder);
    return true;
}

std::string UndoStore::keptName(const std::string& folder)
{
    return folder + "/" + std::string(kKeptPrefix) + m_runToken + "-" + std::to_string(m_nextName++);
}

bool UndoStore::keepByLink(UndoEntry& entry, const std::string& folder, const struct stat& old)
{
    entry.kept = keptName(folder);
    if (::link(entry.path.c_str(), entry.kept.c_str()) != 0)
        return false;
    struct stat kept {};
    if (::lstat(entry.kept.c_str(), &kept) != 0 || kept.st_dev != old.st_dev || kept.st_ino != old.st_ino) {
        ::unlink(entry.kept.c_str());
        return false;
    }
    entry.linked = true;
    return true;
}

bool UndoStore::keepByCopy(UndoEntry& entry, const struct stat& old)
{
    const auto size = static_cast<std::uint64_t>(std::max<off_t>(old.st_size, 0));
    if (size > m_options.copyCapBytes || m_copiedBytes + size > m_options.copyCapBytes)
        return false;
    const std::string folder = m_places.copyFolder();
    if (folder.empty() || !noteFolder(folder))
        return false;
    const int in = ::open(entry.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat status {};
    entry.kept = keptName(folder);
    int out = -1;
    bool kept = ::fstat(in, &status) == 0 && status.st_dev == old.st_dev && status.st_ino == old.st_ino;
    if (kept) {
        out = ::open(entry.kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        kept = out >= 0;
    }
    // The copy carries the old ACL and attributes; its own mode stays the
    // user's alone, and the old mode and owner go in the journal.
    // Flushed with the others by makeKeptDurable(), one syncfs for them all.
    kept = kept && !copyContent(in, out) && !copyExtendedAttributes(in, out) && ::fchmod(out, 0600) == 0;
    if (out >= 0 && ::close(out) != 0)
        kept = false;
    ::close(in);
    if (!kept) {
        if (out >= 0)
            ::unlink(entry.kept.c_str());
        return false;
    }
    entry.linked = false;
    m_copiesUnflushed = true;
    m_copiedBytes += size;
    return true;
}

bool UndoStore::keepBeforeRename(const std::string& path, const struct stat& old)
{
    const auto known = std::find_if(m_files.begin(), m_files.end(), [&](const RunFile& f) { return f.path == path; });
    // A file the run rewrites twice: the version from before the run is kept
    // already, as long as the file is still what the run made of it.
    if (known != m_files.end() && known->renamed && known->newDevice == old.st_dev && known->newInode == old.st_ino)
        return true;
    // Kept already by a commit that did not get to its rename (and is tried again).
    if (known != m_files.end() && !known->renamed && known->oldDevice == old.st_dev && known->oldInode == old.st_ino)
        return true;
    // A file no longer as old says is not the run's to replace: another
    // program saved it, and the run's own check leaves that version alone.
    struct stat now {};
    if (::lstat(path.c_str(), &now) != 0 || now.st_dev != old.st_dev || now.st_ino != old.st_ino ||
        now.st_size != old.st_size || now.st_mtim.tv_sec != old.st_mtim.tv_sec ||
        now.st_mtim.tv_nsec != old.st_mtim.tv_nsec)
        return false;
    if (!m_active) {
        m_notUndoable.push_back(path);
        return false;
    }
    UndoEntry entry;
    entry.id = m_files.size();
    entry.path = path;
    entry.oldDevice = old.st_dev;
    entry.oldInode = old.st_ino;
    entry.mode = old.st_mode;
    entry.owner = old.st_uid;
    entry.group = old.st_gid;
    const KeptPlaces::Place place = m_places.placeFor(path, old.st_dev);
    bool kept = false;
    if (place.linkable && noteFolder(place.folder)) {
        kept = keepByLink(entry, place.folder, old);
        if (!kept && errno == EXDEV)
            m_places.copyOn(old.st_dev);
    }
    if (!kept)
        kept = keepByCopy(entry, old);
    if (kept && m_journal.addKept(entry)) {
        ::unlink(entry.kept.c_str());
        kept = false;
    }
    if (!kept) {
        m_notUndoable.push_back(path);
        return false;
    }
    if (std::find(m_unflushed.begin(), m_unflushed.end(), folderOf(entry.kept)) == m_unflushed.end())
        m_unflushed.push_back(folderOf(entry.kept));
    m_files.push_back({path, entry.id, old.st_dev, old.st_ino, false, 0, 0});
    return true;
}

void UndoStore::makeKeptDurable()
{
    if (!m_active)
        return;
    if (m_copiesUnflushed) {
        const int folder = ::open(m_places.copyFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            (void)::syncfs(folder);
            ::close(folder);
        }
        m_copiesUnflushed = false;
    }
    for (const std::string& folder : m_unflushed)
        (void)flushFolder(folder);
    m_unflushed.clear();
    (void)m_journal.flush();
}

void UndoStore::renamed(const std::string& path, const struct stat& newFile)
{
    const auto known = std::find_if(m_files.rbegin(), m_files.rend(), [&](const RunFile& f) { return f.path == path; });
    if (known == m_files.rend())
        return;
    known->renamed = true;
    known->newDevice = newFile.st_dev;
    known->newInode = newFile.st_ino;
    (void)m_journal.addRenamed(known->id, newFile);
}

void UndoStore::endRun()
{
    if (m_active)
        (void)m_journal.flush();
    m_journal.close();
    m_active = false;
    waitForDrop(); // under the lock: the next run or undo finds it done
    unlock();
}

bool UndoStore::canUndo() const
{
    const UndoJournalContents contents = m_journal.read();
    return std::any_of(contents.entries.begin(), contents.entries.end(),
                       [](const UndoEntry& e) { return !e.restored; });
}

UndoResult UndoStore::undoLastRun()
{
    UndoResult result;
    waitForDrop();
    if (m_active || !lock()) {
        result.status = UndoResult::Status::Busy;
        return result;
    }
    const UndoJournalContents contents = m_journal.read();
    const bool anything = std::any_of(contents.entries.begin(), contents.entries.end(),
                                      [](const UndoEntry& e) { return !e.restored; });
    if (!anything || m_journal.open()) {
        unlock();
        return result;
    }
    result.status = UndoResult::Status::Undone;
    std::vector<std::string> touched;
    for (const UndoEntry& entry : contents.entries) {
        if (entry.restored)
            continue;
        std::optional<UndoFileReport> report = restoreEntry(entry, touched);
        if (!report)
            continue;
        if (report->outcome == UndoOutcome::Restored)
            (void)m_journal.addRestored(entry.id);
        result.files.push_back(std::move(*report));
    }
    // The renames reach the disk before the journal forgets the run.
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (const std::string& folder : touched)
        (void)flushFolder(folder);
    if (!m_journal.restart(contents.folders))
        removeAll(listKept(contents.folders));
    m_journal.close();
    unlock();
    return result;
}

} // namespace brisano
