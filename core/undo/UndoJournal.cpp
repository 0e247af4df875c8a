/*
 * Keeps the undo journal as text lines whose first field, F, K, R, X or D, tells the kind of
 * record. The add methods build a line and hand it to append(), which gathers lines in m_held and
 * writes them through m_fd; flush() also syncs the file. read() opens the file on a descriptor of
 * its own and replays it in order, so R, X and D lines change the entry an earlier K line made. A
 * folder must be set, and open() or restart() must succeed, before a record can be added.
 */
#include "core/undo/UndoJournal.h"

#include "core/files/FileSystemCalls.h"
#include "core/files/HeldFolder.h"
#include "core/files/SystemError.h"

#include <cerrno>
#include <charconv>
#include <initializer_list>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace brisano {

namespace {

// Paths may hold spaces, line ends and any other byte: those, and '%', are
// written as %XX so every record stays one line of space-separated fields.
std::string escaped(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and pass the
        // test for control bytes. As it is they are copied unchanged, while "a b%" becomes
        // "a%20b%25".
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f || c == '%') {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

// Lower-case digits give -1 too: escaped() writes upper case only.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool unescaped(std::string_view text, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be there: "%2" at the end has i + 2 equal to the size and fails, while
        // "%20" passes and gives 2 * 16 + 0 = 32, a space.
        if (i + 2 >= text.size())
            return false;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // An empty result counts as a failure, so no record gets an empty path or folder.
    return !out.empty();
}

// The views point into line and are good only as long as its text is. Two spaces in a row give an
// empty field between them, which changes the field count readLine() checks.
std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> out;
    while (!line.empty()) {
        const std::size_t space = line.find(' ');
        out.push_back(line.substr(0, space));
        if (space == std::string_view::npos)
            break;
        line.remove_prefix(space + 1);
    }
    return out;
}

// The whole field must be the number: "12x" stops before the end and fails, as do an empty field
// and a value too large for T.
template <typename T>
bool number(std::string_view text, T& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

// Puts a space before each value, so the result can directly follow another field: 3 and 5 give "
// 3 5".
template <typename T>
std::string numbers(std::initializer_list<T> values)
{
    std::string out;
    for (const T value : values) {
        out += ' ';
        out += std::to_string(value);
    }
    return out;
}

// A write may take only part of the data, so the rest is tried again until none is left. After an
// error, part of the data may already be in the file.
std::error_code writeAll(const FileSystemCalls& calls, int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t written = calls.write(fd, data.data(), data.size());
        // Taken as an error, since data would not shrink and the loop might never end.
        if (written == 0)
            return std::make_error_code(std::errc::no_space_on_device);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Searches from the end, so if two K lines share an id, the later one gets the changes. The
// pointer holds only until the next entry is added.
UndoEntry* entryWithId(std::vector<UndoEntry>& entries, std::size_t id)
{
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->id == id)
            return &*it;
    }
    return nullptr;
}

// Passes over a line with an unknown letter, a wrong field count or a bad field, and leaves
// contents as they were. A change to the fields a record is written with needs the same change to
// the counts and indexes here.
void readLine(std::string_view line, UndoJournalContents& contents)
{
    const std::vector<std::string_view> f = fields(line);
    if (f.empty())
        return;
    if (f[0] == "F" && f.size() == 2) {
        std::string folder;
        if (unescaped(f[1], folder))
            contents.folders.push_back(std::move(folder));
    } else if (f[0] == "K" && f.size() == 10) {
        UndoEntry entry;
        std::uint64_t device = 0, inode = 0;
        unsigned mode = 0, owner = 0, group = 0;
        // Filled as a local and added only once every field has been read, so a bad line leaves no
        // half-made entry.
        if (!number(f[1], entry.id) || (f[2] != "L" && f[2] != "C") || !unescaped(f[3], entry.kept) ||
            !unescaped(f[4], entry.path) || !number(f[5], device) || !number(f[6], inode) || !number(f[7], mode) ||
            !number(f[8], owner) || !number(f[9], group))
            return;
        entry.linked = f[2] == "L";
        entry.oldDevice = static_cast<dev_t>(device);
        entry.oldInode = static_cast<ino_t>(inode);
        entry.mode = static_cast<mode_t>(mode);
        entry.owner = static_cast<uid_t>(owner);
        entry.group = static_cast<gid_t>(group);
        contents.entries.push_back(std::move(entry));
    } else if (f[0] == "R" && f.size() == 9) {
        std::size_t id = 0;
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = 0, seconds = 0, nanoseconds = 0, changeSeconds = 0, changeNanoseconds = 0;
        if (!number(f[1], id) || !number(f[2], device) || !number(f[3], inode) || !number(f[4], size) ||
            !number(f[5], seconds) || !number(f[6], nanoseconds) || !number(f[7], changeSeconds) ||
            !number(f[8], changeNanoseconds))
            return;
        // A record whose id has no K line before it is ignored.
        if (UndoEntry* entry = entryWithId(contents.entries, id)) {
            entry->renamed = true;
            entry->newDevice = static_cast<dev_t>(device);
            entry->newInode = static_cast<ino_t>(inode);
            entry->newSize = size;
            entry->newMtimeSeconds = seconds;
            entry->newMtimeNanoseconds = nanoseconds;
            entry->newCtimeSeconds = changeSeconds;
            entry->newCtimeNanoseconds = changeNanoseconds;
        }
    } else if (f[0] == "X" && f.size() == 2) {
        std::size_t id = 0;
        if (!number(f[1], id))
            return;
        if (UndoEntry* entry = entryWithId(contents.entries, id))
            entry->restored = true;
    } else if (f[0] == "D" && f.size() == 2) {
        std::size_t id = 0;
        if (!number(f[1], id))
            return;
        if (UndoEntry* entry = entryWithId(contents.entries, id))
            entry->dropped = true;
    }
}

// Gives the ten fields readLine() expects, numbers in decimal: a regular file of mode 0644 has
// 33188 in the mode field. The rename data and the restored and dropped flags are not part of this
// line.
std::string keptLine(const UndoEntry& entry)
{
    return "K " + std::to_string(entry.id) + (entry.linked ? " L " : " C ") + escaped(entry.kept) + ' ' +
           escaped(entry.path) +
           numbers<std::uint64_t>({entry.oldDevice, entry.oldInode, entry.mode, entry.owner, entry.group}) + '\n';
}

// Size, modification and change times follow device and inode.
std::string renamedLine(std::size_t id, std::uint64_t device, std::uint64_t inode,
                        std::initializer_list<std::int64_t> sizeAndTimes)
{
    return "R " + std::to_string(id) + numbers<std::uint64_t>({device, inode}) +
           numbers<std::int64_t>(sizeAndTimes) + '\n';
}

// Whether the open journal is one only the user can have written.
bool isOwnJournal(const FileSystemCalls& calls, int fd)
{
    struct stat status {};
    // The status comes from the open descriptor, so it is that of the very file read or written,
    // whatever the name refers to by then.
    return calls.fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
           onlyUserMayChange(status.st_uid, status.st_mode);
}

} // namespace

UndoJournal::~UndoJournal()
{
    close();
}

UndoJournalContents UndoJournal::read() const
{
    UndoJournalContents contents;
    if (m_folder < 0)
        return contents;
    const int fd = m_calls.openat(m_folder, kName, O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0);
    if (fd < 0) {
        // O_NOFOLLOW makes the open fail with ELOOP where the name is a symbolic link. Other
        // failures, such as a file that does not exist, give empty contents that are not refused.
        contents.refused = errno == ELOOP;
        return contents;
    }
    if (!isOwnJournal(m_calls, fd)) {
        (void)m_calls.close(fd);
        contents.refused = true;
        return contents;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = m_calls.read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    (void)m_calls.close(fd);
    std::string_view rest = text;
    // Stops when no line end is left, which is what keeps a last line without one from being
    // parsed.
    for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
        readLine(rest.substr(0, end), contents);
        rest.remove_prefix(end + 1);
    }
    return contents;
}

std::error_code UndoJournal::restart(const std::vector<std::string>& folders, const std::vector<UndoEntry>& kept)
{
    // Records still held go to the old file first. Its descriptor must not stay in use, as after
    // the rename it would refer to the file that was replaced.
    close();
    if (m_folder < 0)
        return std::make_error_code(std::errc::bad_file_descriptor);
    std::string text;
    for (const std::string& folder : folders)
        text += "F " + escaped(folder) + '\n';
    for (const UndoEntry& entry : kept) {
        text += keptLine(entry);
        // The R line must come after its K line, or readLine() would find no entry for it. The
        // restored and dropped flags are not written, so an entry passed in kept counts as pending
        // when read back.
        if (entry.renamed)
            text += renamedLine(entry.id, entry.newDevice, entry.newInode,
                                {entry.newSize, entry.newMtimeSeconds, entry.newMtimeNanoseconds,
                                 entry.newCtimeSeconds, entry.newCtimeNanoseconds});
    }
    const std::string temporary = std::string(kName) + ".new";
    // O_TRUNC without O_EXCL lets a temporary file left by a killed restart be used again.
    const int fd = m_calls.openat(m_folder, temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                                  0600);
    if (fd < 0)
        return lastError();
    std::error_code error = isOwnJournal(m_calls, fd) ? std::error_code{}
                                                      : std::make_error_code(std::errc::permission_denied);
    if (!error)
        error = writeAll(m_calls, fd, text);
    // The content must be on the disk before the rename; otherwise a crash could leave the
    // journal's name on an empty or partial file.
    if (!error && m_calls.fdatasync(fd) != 0)
        error = lastError();
    if (m_calls.close(fd) != 0 && !error)
        error = lastError();
    if (!error && m_calls.renameat(m_folder, temporary.c_str(), m_folder, kName) != 0)
        error = lastError();
    // The old journal is still in place under its name, but closed: adding records fails until
    // open() or restart() succeeds.
    if (error) {
        (void)m_calls.unlinkat(m_folder, temporary.c_str(), 0);
        return error;
    }
    // Makes the rename itself durable. If this fails, the new journal already has the name but is
    // not opened.
    if (m_calls.fsync(m_folder) != 0)
        return lastError();
    return open();
}

std::error_code UndoJournal::open()
{
    close();
    if (m_folder < 0)
        return std::make_error_code(std::errc::bad_file_descriptor);
    // O_APPEND puts each write at the end of what is there; a missing journal is made empty.
    const int fd = m_calls.openat(m_folder, kName, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return lastError();
    if (!isOwnJournal(m_calls, fd)) {
        (void)m_calls.close(fd);
        return std::make_error_code(std::errc::permission_denied);
    }
    m_fd = fd;
    // A loss from before this opening is not reported by flushes after it.
    m_heldLost = {};
    return {};
}

void UndoJournal::close()
{
    (void)writeHeld(); // what a flush would have written, even unflushed
    m_held.clear();
    if (m_fd >= 0)
        (void)m_calls.close(m_fd);
    m_fd = -1;
}

// Adds line to those held and, with now set, writes them all together, which keeps the order they
// were added in.
std::error_code UndoJournal::append(const std::string& line, bool now)
{
    if (m_fd < 0)
        return std::make_error_code(std::errc::bad_file_descriptor);
    // Looked at before line is added: it tells whether a failed write also loses earlier records,
    // whose own add call had already reported success. If addRestored() fails after an addKept(),
    // the caller gets the error at once for the X line, and the next flush() returns it for the K
    // line.
    const bool holding = !m_held.empty();
    m_held += line;
    if (!now)
        return {};
    const std::error_code error = writeHeld();
    // Records held from before went with it: the next flush says so.
    if (error && holding && !m_heldLost)
        m_heldLost = error;
    return error;
}

// One write for the records held: a kill leaves them whole, or the last one
// cut short, never mixed.
std::error_code UndoJournal::writeHeld()
{
    if (m_held.empty() || m_fd < 0)
        return {};
    const std::error_code error = writeAll(m_calls, m_fd, m_held);
    // Not tried again: a record that failed is not trusted (the caller
    // drops what depends on it), and a later one must not land after a part.
    m_held.clear();
    return error;
}

std::error_code UndoJournal::addFolder(const std::string& folder)
{
    return append("F " + escaped(folder) + '\n');
}

std::error_code UndoJournal::addKept(const UndoEntry& entry)
{
    // With now false, success says only that the journal is open and the record is held.
    return append(keptLine(entry), false);
}

std::error_code UndoJournal::addRenamed(std::size_t id, const struct stat& newFile)
{
    // The order must match fields 4 to 8 as readLine() takes them: size, then seconds and
    // nanoseconds of the modification time, then those of the change time.
    return append(renamedLine(id, newFile.st_dev, newFile.st_ino,
                              {newFile.st_size, newFile.st_mtim.tv_sec, newFile.st_mtim.tv_nsec,
                               newFile.st_ctim.tv_sec, newFile.st_ctim.tv_nsec}));
}

std::error_code UndoJournal::addRestored(std::size_t id)
{
    // Only marks the entry: its K line stays in the file until a restart leaves it out.
    return append("X " + std::to_string(id) + '\n');
}

std::error_code UndoJournal::addDropped(std::size_t id)
{
    return append("D " + std::to_string(id) + '\n');
}

std::error_code UndoJournal::flush()
{
    if (m_fd < 0)
        return std::make_error_code(std::errc::bad_file_descriptor);
    const std::error_code written = writeHeld();
    // Taken and cleared in one step, so a loss is reported by one flush and does not make later
    // ones fail.
    const std::error_code lost = std::exchange(m_heldLost, std::error_code{});
    // An error of this write goes before an older loss. Either way the sync is skipped, as the
    // caller can no longer count on all its records.
    if (written || lost)
        return written ? written : lost;
    return m_calls.fdatasync(m_fd) == 0 ? std::error_code{} : lastError();
}

} // namespace brisano
