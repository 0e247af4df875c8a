/*
 * Writes the undo journal as escaped, space-separated text lines and parses it back into folders
 * and entries. Appending needs open() or restart() first, since both leave in m_fd the descriptor
 * that append() and flush() use. read() opens the file by itself and replays the lines in order: a
 * K line creates an entry, and later R and X lines mark the entry with the same id as renamed or
 * restored.
 */
#include "core/UndoJournal.h"

#include "core/FolderPaths.h"

#include <cerrno>
#include <charconv>
#include <initializer_list>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace brisano {

namespace {

// Has to be called straight after the failed call, before another one can overwrite errno.
std::error_code lastError()
{
    return {errno, std::system_category()};
}

// Paths may hold spaces, line ends and any other byte: those, and '%', are
// written as %XX so every record stays one line of space-separated fields.
std::string escaped(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // As signed chars, bytes from 0x80 up would be negative and pass the test below; as
        // unsigned ones they go out unchanged, so UTF-8 names stay legible. The name "a b%"
        // becomes a%20b%25.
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

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reverses escaped(). False means the field is damaged or empty; out may then hold just its first
// part, so the callers drop the record.
bool unescaped(std::string_view text, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be there: in "a%4", i is 1 and i + 2 equals the size 3, so the field is
        // refused.
        if (i + 2 >= text.size())
            return false;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return !out.empty();
}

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

// The whole field has to be a number that fits T: 12a, an empty field and, for an unsigned T, -1
// all fail.
template <typename T>
bool number(std::string_view text, T& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

// Puts a space before each value, so 5 and 7 give " 5 7" and the text in front must not end in a
// space.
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

std::error_code writeAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

// Searches from the newest entry, so the latest one wins if an id occurs twice. The pointer holds
// only until entries grows.
UndoEntry* entryWithId(std::vector<UndoEntry>& entries, std::size_t id)
{
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->id == id)
            return &*it;
    }
    return nullptr;
}

// A record needs its exact field count as well as its letter. A line that does not fit is skipped
// without an error, so one damaged line does not cost the others.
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
        // Everything is parsed into locals first, so a bad field further on leaves no half-filled
        // entry in contents.
        UndoEntry entry;
        std::uint64_t device = 0, inode = 0;
        unsigned mode = 0, owner = 0, group = 0;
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
    } else if (f[0] == "R" && f.size() == 7) {
        std::size_t id = 0;
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = 0, seconds = 0, nanoseconds = 0;
        if (!number(f[1], id) || !number(f[2], device) || !number(f[3], inode) || !number(f[4], size) ||
            !number(f[5], seconds) || !number(f[6], nanoseconds))
            return;
        // An R line with no K line for its id above it finds no entry and is ignored, so the K
        // record has to be written first.
        if (UndoEntry* entry = entryWithId(contents.entries, id)) {
            entry->renamed = true;
            entry->newDevice = static_cast<dev_t>(device);
            entry->newInode = static_cast<ino_t>(inode);
            entry->newSize = size;
            entry->newMtimeSeconds = seconds;
            entry->newMtimeNanoseconds = nanoseconds;
        }
    } else if (f[0] == "X" && f.size() == 2) {
        std::size_t id = 0;
        if (!number(f[1], id))
            return;
        if (UndoEntry* entry = entryWithId(contents.entries, id))
            entry->restored = true;
    }
}

} // namespace

UndoJournal::~UndoJournal()
{
    close();
}

UndoJournalContents UndoJournal::read() const
{
    UndoJournalContents contents;
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return contents;
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    std::string_view rest = text;
    for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
        readLine(rest.substr(0, end), contents);
        rest.remove_prefix(end + 1);
    }
    return contents;
}

std::error_code UndoJournal::restart(const std::vector<std::string>& folders)
{
    close();
    std::string text;
    for (const std::string& folder : folders)
        text += "F " + escaped(folder) + '\n';
    // The new journal is built beside the old one because rename() works only within one file
    // system. Until the rename, the old journal stays as it was.
    const std::string temporary = m_path + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return lastError();
    std::error_code error = writeAll(fd, text);
    // The data has to be on disk before the rename, or a crash could leave the journal's name on
    // an empty or partial file.
    if (!error && ::fdatasync(fd) != 0)
        error = lastError();
    if (::close(fd) != 0 && !error)
        error = lastError();
    if (!error && ::rename(temporary.c_str(), m_path.c_str()) != 0)
        error = lastError();
    if (error) {
        ::unlink(temporary.c_str());
        return error;
    }
    // The rename is a change to the folder, so the folder is flushed too; otherwise a crash could
    // bring the old journal back.
    if (!flushFolder(folderOf(m_path)))
        return lastError();
    return open();
}

std::error_code UndoJournal::open()
{
    close();
    m_fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    return m_fd < 0 ? lastError() : std::error_code{};
}

void UndoJournal::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Makes a second close(), such as the destructor's, do nothing; the system may have given the
    // old number to another file by then.
    m_fd = -1;
}

std::error_code UndoJournal::append(const std::string& line)
{
    if (m_fd < 0)
        return std::make_error_code(std::errc::bad_file_descriptor);
    // One write per record: a kill leaves it whole or cut short, never mixed.
    return writeAll(m_fd, line);
}

std::error_code UndoJournal::addFolder(const std::string& folder)
{
    return append("F " + escaped(folder) + '\n');
}

std::error_code UndoJournal::addKept(const UndoEntry& entry)
{
    // Ten fields, in the order readLine() takes them. The numbers are decimal, so a mode of octal
    // 100644 is stored as 33188.
    return append("K " + std::to_string(entry.id) + (entry.linked ? " L " : " C ") + escaped(entry.kept) + ' ' +
                  escaped(entry.path) +
                  numbers<std::uint64_t>({entry.oldDevice, entry.oldInode, entry.mode, entry.owner, entry.group}) +
                  '\n');
}

std::error_code UndoJournal::addRenamed(std::size_t id, const struct stat& newFile)
{
    // Size and times are written as signed numbers, since a modification time before 1970 is
    // negative.
    return append("R " + std::to_string(id) +
                  numbers<std::uint64_t>({newFile.st_dev, newFile.st_ino}) +
                  numbers<std::int64_t>({newFile.st_size, newFile.st_mtim.tv_sec, newFile.st_mtim.tv_nsec}) +
                  '\n');
}

std::error_code UndoJournal::addRestored(std::size_t id)
{
    return append("X " + std::to_string(id) + '\n');
}

std::error_code UndoJournal::flush()
{
    if (m_fd < 0)
        return std::make_error_code(std::errc::bad_file_descriptor);
    // fdatasync also writes out the new file length, without which the appended lines could not be
    // read back after a crash.
    return ::fdatasync(m_fd) == 0 ? std::error_code{} : lastError();
}

} // namespace brisano
