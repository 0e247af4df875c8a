#include "core/undo/UndoStore.h"

#include "core/files/AttributeCopy.h"
#include "core/files/FileSystemCalls.h"
#include "core/files/FileVersion.h"
#include "core/files/FolderPaths.h"
#include "core/files/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace brisano {

namespace {

constexpr std::string_view kKeptPrefix = "kept-";
constexpr const char* kLockName = "undo.lock";

std::string homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return {};
}

std::error_code copyContent(const FileSystemCalls& calls, int from, int to)
{
    for (;;) {
        const ssize_t copied = calls.sendfile(to, from, nullptr, std::size_t{1} << 30);
        if (copied == 0)
            return {};
        if (copied < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
    }
}

bool sameAsRunWrote(const struct stat& now, const UndoEntry& entry)
{
    struct stat wrote {};
    wrote.st_dev = entry.newDevice;
    wrote.st_ino = entry.newInode;
    wrote.st_size = static_cast<off_t>(entry.newSize);
    wrote.st_mtim = {static_cast<time_t>(entry.newMtimeSeconds), static_cast<long>(entry.newMtimeNanoseconds)};
    wrote.st_ctim = {static_cast<time_t>(entry.newCtimeSeconds), static_cast<long>(entry.newCtimeNanoseconds)};
    return sameVersion(now, wrote);
}

} // namespace

UndoStore::UndoStore(UndoStoreOptions options)
    : m_options(std::move(options)),
      m_calls(m_options.fileCalls ? *m_options.fileCalls : systemFileCalls()),
      m_journal(m_calls),
      m_places(m_calls, m_options.linksAllowed)
{
    if (m_options.stateFolder.empty())
        m_options.stateFolder = defaultStateFolder();
}

UndoStore::~UndoStore()
{
    waitForDrop();
    unlock();
    closeState();
}

std::string UndoStore::defaultStateFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && *state == '/')
        return std::string(state) + "/brisano";
    return homeFolder() + "/.local/state/brisano";
}

UndoStore::Opened UndoStore::openState(bool create)
{
    closeState();
    const std::string& path = m_options.stateFolder;
    if (create) {
        // The folders above are made as the user's own; only the state
        // folder itself is checked, as the desktop trash checks its own.
        for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
            (void)m_calls.mkdirat(AT_FDCWD, path.substr(0, slash).c_str(), 0700);
    }
    m_state = HeldFolder::open(m_calls, AT_FDCWD, path, create);
    if (!m_state.isOpen()) {
        m_offError = m_state.error().message();
        if (m_state.unsafe())
            return Opened::Unsafe;
        return !create && m_state.error() == std::errc::no_such_file_or_directory ? Opened::Missing
                                                                                   : Opened::Unusable;
    }
    m_journal.setFolder(m_state.fd());
    m_places.setStateFolder(m_state.fd(), path);
    return Opened::Yes;
}

void UndoStore::closeState()
{
    m_journal.close();
    m_journal.setFolder(-1);
    m_places.setStateFolder(-1, {});
    m_state.close();
}

UndoStore::Locked UndoStore::lock()
{
    if (m_lockFd >= 0)
        return Locked::Yes;
    m_lockFd = m_calls.openat(m_state.fd(), kLockName, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lockFd < 0) {
        m_offError = lastError().message();
        return Locked::Failed;
    }
    if (m_calls.flock(m_lockFd, LOCK_EX | LOCK_NB) == 0)
        return Locked::Yes;
    const int error = errno;
    m_offError = errorText(error);
    unlock();
    return error == EWOULDBLOCK ? Locked::Busy : Locked::Failed;
}

void UndoStore::unlock()
{
    if (m_lockFd >= 0)
        (void)m_calls.close(m_lockFd);
    m_lockFd = -1;
}

std::vector<UndoStore::KeptName> UndoStore::listKept(const std::vector<std::string>& folders)
{
    std::vector<KeptName> kept;
    std::vector<std::string> names;
    for (const std::string& folder : folders) {
        const int fd = m_places.heldFolder(folder);
        if (fd < 0 || m_calls.listFolder(fd, names) != 0)
            continue;
        for (std::string& name : names) {
            if (name.starts_with(kKeptPrefix))
                kept.push_back({fd, std::move(name)});
        }
    }
    return kept;
}

void UndoStore::removeAll(const std::vector<KeptName>& kept) const
{
    for (const KeptName& item : kept)
        (void)m_calls.unlinkat(item.folder, item.name.c_str(), 0);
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
    unlock();
    m_files.clear();
    m_latest.clear();
    m_undurable.clear();
    m_notUndoable.clear();
    m_unflushed.clear();
    m_copiedBytes = 0;
    m_copiesUnflushed = false;
    m_active = false;
    m_off = UndoOff::No;
    m_offError.clear();
    switch (openState(true)) {
    case Opened::Yes: break;
    case Opened::Unsafe: m_off = UndoOff::Unsafe; return;
    case Opened::Missing:
    case Opened::Unusable: m_off = UndoOff::Unusable; return;
    }
    switch (lock()) {
    case Locked::Yes: break;
    case Locked::Busy: m_off = UndoOff::Busy; closeState(); return;
    case Locked::Failed: m_off = UndoOff::Unusable; closeState(); return;
    }
    // The new journal still names the old folders, so a kill while they are
    // emptied leaves nothing the next run does not find. A journal someone
    // else may have written names nothing to trust: the run keeps no undo.
    const UndoJournalContents old = m_journal.read();
    if (old.refused) {
        m_off = UndoOff::Unsafe;
        unlock();
        closeState();
        return;
    }
    m_folders.clear();
    for (const std::string& folder : old.folders) {
        if (m_places.heldFolder(folder) >= 0 &&
            std::find(m_folders.begin(), m_folders.end(), folder) == m_folders.end())
            m_folders.push_back(folder);
    }
    if (const std::error_code error = m_journal.restart(m_folders)) {
        m_off = UndoOff::Unusable;
        m_offError = error.message();
        unlock();
        closeState();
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

std::string UndoStore::keptName()
{
    return std::string(kKeptPrefix) + m_runToken + "-" + std::to_string(m_nextName++);
}

bool UndoStore::keepByLink(UndoEntry& entry, RunFile& file, const KeptPlaces::Place& place, struct stat& old)
{
    file.keptName = keptName();
    // Without AT_SYMLINK_FOLLOW a link put at path meanwhile is kept as the
    // link it is, and the check below refuses it.
    if (m_calls.linkat(AT_FDCWD, entry.path.c_str(), place.fd, file.keptName.c_str(), 0) != 0)
        return false;
    struct stat kept {};
    if (m_calls.fstatat(place.fd, file.keptName.c_str(), &kept, AT_SYMLINK_NOFOLLOW) != 0 ||
        kept.st_dev != old.st_dev || kept.st_ino != old.st_ino) {
        const int error = errno;
        (void)m_calls.unlinkat(place.fd, file.keptName.c_str(), 0);
        errno = error;
        return false;
    }
    file.keptFolder = place.fd;
    entry.kept = place.folder + "/" + file.keptName;
    entry.linked = true;
    // The link is a change of the file's own: its change time moved, and the
    // run's check before the rename must expect that, and nothing more.
    old.st_ctim = kept.st_ctim;
    return true;
}

bool UndoStore::keepByCopy(UndoEntry& entry, RunFile& file, const struct stat& old)
{
    const auto size = static_cast<std::uint64_t>(std::max<off_t>(old.st_size, 0));
    if (size > m_options.copyCapBytes || m_copiedBytes + size > m_options.copyCapBytes)
        return false;
    const KeptPlaces::Place place = m_places.copyPlace();
    if (place.fd < 0 || !noteFolder(place.folder))
        return false;
    const int in = m_calls.open(entry.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (in < 0)
        return false;
    struct stat status {};
    file.keptName = keptName();
    int out = -1;
    bool kept = m_calls.fstat(in, &status) == 0 && status.st_dev == old.st_dev && status.st_ino == old.st_ino;
    if (kept) {
        out = m_calls.openat(place.fd, file.keptName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                             0600);
        kept = out >= 0;
    }
    // The copy carries the old ACL and attributes; its own mode stays the
    // user's alone, and the old mode and owner go in the journal.
    // Flushed with the others by makeKeptDurable(), one syncfs for them all.
    kept = kept && !copyContent(m_calls, in, out) && !copyExtendedAttributes(m_calls, in, out) &&
           m_calls.fchmod(out, 0600) == 0;
    if (out >= 0 && m_calls.close(out) != 0)
        kept = false;
    (void)m_calls.close(in);
    if (!kept) {
        if (out >= 0)
            (void)m_calls.unlinkat(place.fd, file.keptName.c_str(), 0);
        return false;
    }
    file.keptFolder = place.fd;
    entry.kept = place.folder + "/" + file.keptName;
    entry.linked = false;
    m_copiesUnflushed = true;
    m_copiedBytes += size;
    return true;
}

bool UndoStore::keepBeforeRename(const std::string& path, struct stat& old)
{
    const auto latest = m_latest.find(path);
    const RunFile* known = latest != m_latest.end() ? &m_files[latest->second] : nullptr;
    // A file the run rewrites twice: the version from before the run is kept
    // already, as long as the file is still what the run made of it.
    if (known && known->renamed && known->newDevice == old.st_dev && known->newInode == old.st_ino)
        return !known->dropped;
    // Kept already by a commit that did not get to its rename (and is tried again).
    if (known && !known->renamed && known->oldDevice == old.st_dev && known->oldInode == old.st_ino)
        return !known->dropped;
    // A file no longer as old says is not the run's to replace: another
    // program saved it, and the run's own check leaves that version alone.
    struct stat now {};
    if (m_calls.fstatat(AT_FDCWD, path.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameVersion(now, old))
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
    RunFile file;
    file.path = path;
    file.id = entry.id;
    file.oldDevice = old.st_dev;
    file.oldInode = old.st_ino;
    const KeptPlaces::Place place = m_places.placeFor(path, old.st_dev);
    bool kept = false;
    if (place.linkable && place.fd >= 0 && noteFolder(place.folder)) {
        kept = keepByLink(entry, file, place, old);
        if (!kept && errno == EXDEV)
            m_places.copyOn(old.st_dev);
    }
    if (!kept)
        kept = keepByCopy(entry, file, old);
    if (kept && m_journal.addKept(entry)) {
        (void)m_calls.unlinkat(file.keptFolder, file.keptName.c_str(), 0);
        kept = false;
        // Removing the link moved the change time once more.
        struct stat after {};
        if (entry.linked && m_calls.fstatat(AT_FDCWD, path.c_str(), &after, AT_SYMLINK_NOFOLLOW) == 0 &&
            after.st_dev == old.st_dev && after.st_ino == old.st_ino)
            old.st_ctim = after.st_ctim;
    }
    if (!kept) {
        m_notUndoable.push_back(path);
        return false;
    }
    if (std::find(m_unflushed.begin(), m_unflushed.end(), file.keptFolder) == m_unflushed.end())
        m_unflushed.push_back(file.keptFolder);
    m_latest[file.path] = m_files.size();
    m_undurable.push_back(m_files.size());
    m_files.push_back(std::move(file));
    return true;
}

void UndoStore::drop(RunFile& file)
{
    if (file.dropped)
        return;
    file.dropped = true;
    // The record goes first: a kill between the two leaves a record whose
    // kept version is gone, which an undo reports and passes over.
    (void)m_journal.addDropped(file.id);
    (void)m_calls.unlinkat(file.keptFolder, file.keptName.c_str(), 0);
    m_notUndoable.push_back(file.path);
}

void UndoStore::dropUnconfirmed()
{
    for (const std::size_t index : m_undurable) {
        if (!m_files[index].durable)
            drop(m_files[index]);
    }
    m_undurable.clear();
}

void UndoStore::makeKeptDurable()
{
    if (!m_active)
        return;
    bool durable = true;
    if (m_copiesUnflushed) {
        const KeptPlaces::Place copies = m_places.copyPlace();
        durable = copies.fd >= 0 && m_calls.syncfs(copies.fd) == 0;
        m_copiesUnflushed = false;
    }
    for (const int folder : m_unflushed)
        durable = m_calls.fsync(folder) == 0 && durable;
    m_unflushed.clear();
    durable = !m_journal.flush() && durable;
    // A version or record that may not have reached the disk is not to be
    // trusted by an undo after a crash: those files go without.
    if (!durable) {
        dropUnconfirmed();
        return;
    }
    for (const std::size_t index : m_undurable)
        m_files[index].durable = true;
    m_undurable.clear();
}

void UndoStore::renamed(const std::string& path, const struct stat& newFile)
{
    const auto latest = m_latest.find(path);
    if (latest == m_latest.end() || m_files[latest->second].dropped)
        return;
    RunFile* known = &m_files[latest->second];
    known->renamed = true;
    known->newDevice = newFile.st_dev;
    known->newInode = newFile.st_ino;
    known->durable = false;
    m_undurable.push_back(latest->second);
    if (m_journal.addRenamed(known->id, newFile))
        drop(*known);
}

bool UndoStore::releaseKeptForRoom()
{
    bool released = false;
    for (RunFile& file : m_files) {
        if (file.renamed && !file.dropped) {
            drop(file);
            released = true;
        }
    }
    return released;
}

void UndoStore::endRun()
{
    if (m_active) {
        if (m_journal.flush())
            dropUnconfirmed();
        (void)m_journal.flush();
    }
    m_journal.close();
    m_active = false;
    waitForDrop(); // under the lock: the next run or undo finds it done
    unlock();
    closeState();
}

bool UndoStore::canUndo() const
{
    // A fresh look, on a folder held only for it.
    UndoStore look(m_options);
    if (look.openState(false) != Opened::Yes)
        return false;
    const UndoJournalContents contents = look.m_journal.read();
    return !contents.refused && std::any_of(contents.entries.begin(), contents.entries.end(),
                                            [](const UndoEntry& e) { return !e.restored && !e.dropped; });
}

std::error_code UndoStore::copyBeside(const UndoEntry& entry, int keptFolder, const std::string& keptName,
                                      int folder, const std::string& name, std::string& temporary)
{
    const int in = m_calls.openat(keptFolder, keptName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (in < 0)
        return lastError();
    // ".<name>.brisano-XXXXXX" beside the file, as the run's own temporary files.
    std::string base = name;
    constexpr std::size_t kMaxKept = 200;
    if (base.size() > kMaxKept)
        base.resize(kMaxKept);
    int out = -1;
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    auto seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                (static_cast<std::uint64_t>(::getpid()) << 32);
    for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
        temporary = "." + base + ".brisano-";
        for (int i = 0; i < 6; ++i) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            temporary += kLetters[(seed >> 33) % (sizeof kLetters - 1)];
        }
        out = m_calls.openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0 && errno != EEXIST)
            break;
    }
    if (out < 0) {
        const std::error_code error = lastError();
        (void)m_calls.close(in);
        temporary.clear();
        return error;
    }
    std::error_code error = copyContent(m_calls, in, out);
    if (!error)
        error = copyExtendedAttributes(m_calls, in, out);
    (void)m_calls.close(in);
    // Owner first: changing it may clear set-id bits that fchmod then puts
    // back. Only root may give a file away, so a refusal is fine.
    if (!error && m_calls.fchown(out, entry.owner, entry.group) != 0)
        (void)m_calls.fchown(out, static_cast<uid_t>(-1), entry.group);
    if (!error && m_calls.fchmod(out, entry.mode & 07777) != 0)
        error = lastError();
    if (!error && m_calls.fsync(out) != 0)
        error = lastError();
    if (m_calls.close(out) != 0 && !error)
        error = lastError();
    return error;
}

// Returns the outcome for entry, or nothing when it needs no report: the path
// still, or again, holds the old inode (the run never renamed it, or a killed
// undo already put it back).
std::optional<UndoFileReport> UndoStore::restoreEntry(const UndoEntry& entry,
                                                      const std::vector<std::string>& folders,
                                                      std::vector<int>& touched)
{
    UndoFileReport report{entry.path, UndoOutcome::Restored, {}};
    const std::string name = nameOf(entry.path);
    const int folder = m_calls.open(folderOf(entry.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (folder < 0) {
        report.outcome = errno == ENOENT ? UndoOutcome::Gone : UndoOutcome::Failed;
        if (report.outcome == UndoOutcome::Failed)
            report.error = lastError().message();
        return report;
    }
    const auto stillAsRunWrote = [&](struct stat& now) {
        return m_calls.fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && sameAsRunWrote(now, entry);
    };
    struct stat now {};
    if (m_calls.fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
        report.outcome = errno == ENOENT ? UndoOutcome::Gone : UndoOutcome::Failed;
        if (report.outcome == UndoOutcome::Failed)
            report.error = lastError().message();
        (void)m_calls.close(folder);
        return report;
    }
    if (now.st_dev == entry.oldDevice && now.st_ino == entry.oldInode) {
        (void)m_calls.close(folder);
        return std::nullopt;
    }
    if (!entry.renamed || !sameAsRunWrote(now, entry)) {
        report.outcome = UndoOutcome::ChangedSince;
        (void)m_calls.close(folder);
        return report;
    }
    // The kept version is taken only from a folder the run recorded and that
    // none but the user may change, under a name the run gives.
    const std::string keptFolderPath = folderOf(entry.kept);
    const std::string keptName = nameOf(entry.kept);
    const int keptFolder = std::find(folders.begin(), folders.end(), keptFolderPath) != folders.end()
                               ? m_places.heldFolder(keptFolderPath)
                               : -1;
    struct stat kept {};
    if (keptFolder < 0 || !keptName.starts_with(kKeptPrefix) ||
        m_calls.fstatat(keptFolder, keptName.c_str(), &kept, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(kept.st_mode) ||
        (entry.linked ? kept.st_dev != entry.oldDevice || kept.st_ino != entry.oldInode
                      : !onlyUserMayChange(kept.st_uid, kept.st_mode))) {
        report.outcome = UndoOutcome::KeptLost;
        (void)m_calls.close(folder);
        return report;
    }
    std::error_code error;
    // The old inode itself goes back in one rename; a copy only where that
    // cannot be (the kept link lies across a mount boundary). Just before
    // each rename the file is looked at once more.
    bool moved = false;
    if (entry.linked) {
        if (!stillAsRunWrote(now))
            report.outcome = UndoOutcome::ChangedSince;
        else if (m_calls.renameat(keptFolder, keptName.c_str(), folder, name.c_str()) == 0)
            moved = true;
        else if (errno != EXDEV)
            error = lastError();
    }
    if (!moved && !error && report.outcome == UndoOutcome::Restored) {
        std::string temporary;
        error = copyBeside(entry, keptFolder, keptName, folder, name, temporary);
        if (!error && !stillAsRunWrote(now))
            report.outcome = UndoOutcome::ChangedSince;
        else if (!error && m_calls.renameat(folder, temporary.c_str(), folder, name.c_str()) != 0)
            error = lastError();
        else if (!error)
            moved = true;
        if (!moved && !temporary.empty())
            (void)m_calls.unlinkat(folder, temporary.c_str(), 0);
    }
    if (error) {
        report.outcome = UndoOutcome::Failed;
        report.error = error.message();
    }
    if (moved)
        touched.push_back(folder);
    else
        (void)m_calls.close(folder);
    return report;
}

UndoResult UndoStore::undoLastRun()
{
    UndoResult result;
    result.stateFolder = m_options.stateFolder;
    waitForDrop();
    if (m_active) {
        result.status = UndoResult::Status::Busy;
        return result;
    }
    switch (openState(false)) {
    case Opened::Yes: break;
    case Opened::Missing: return result;
    case Opened::Unsafe: result.status = UndoResult::Status::Unsafe; return result;
    case Opened::Unusable:
        result.status = UndoResult::Status::Unusable;
        result.error = m_offError;
        return result;
    }
    const auto finish = [&] {
        unlock();
        closeState();
        return result;
    };
    switch (lock()) {
    case Locked::Yes: break;
    case Locked::Busy: result.status = UndoResult::Status::Busy; return finish();
    case Locked::Failed:
        result.status = UndoResult::Status::Unusable;
        result.error = m_offError;
        return finish();
    }
    const UndoJournalContents contents = m_journal.read();
    if (contents.refused) {
        result.status = UndoResult::Status::Unsafe;
        return finish();
    }
    const auto pending = [](const UndoEntry& e) { return !e.restored && !e.dropped; };
    if (!std::any_of(contents.entries.begin(), contents.entries.end(), pending))
        return finish();
    if (const std::error_code error = m_journal.open()) {
        result.status = UndoResult::Status::Unusable;
        result.error = error.message();
        return finish();
    }
    result.status = UndoResult::Status::Undone;
    std::vector<int> touched;
    // Files that could not be put back keep their versions and records, for
    // the next undo to try again.
    std::vector<UndoEntry> left;
    for (const UndoEntry& entry : contents.entries) {
        if (!pending(entry))
            continue;
        std::optional<UndoFileReport> report = restoreEntry(entry, contents.folders, touched);
        if (!report)
            continue;
        if (report->outcome == UndoOutcome::Restored)
            (void)m_journal.addRestored(entry.id);
        else if (report->outcome == UndoOutcome::Failed)
            left.push_back(entry);
        result.files.push_back(std::move(*report));
    }
    // The renames reach the disk before the journal forgets the run.
    for (const int folder : touched) {
        (void)m_calls.fsync(folder);
        (void)m_calls.close(folder);
    }
    if (!m_journal.restart(contents.folders, left)) {
        std::vector<KeptName> unneeded = listKept(contents.folders);
        std::erase_if(unneeded, [&](const KeptName& kept) {
            return std::any_of(left.begin(), left.end(), [&](const UndoEntry& e) { return nameOf(e.kept) == kept.name; });
        });
        removeAll(unneeded);
    }
    return finish();
}

} // namespace brisano
