#pragma once

#include <string>
#include <system_error>

namespace brisano {

struct FileSystemCalls;

// A folder held open, so that what was checked is what is used: names are
// resolved from it with the *at calls, and swapping the folder for a link
// afterwards changes nothing. Only folders that none but the user may change
// are held: owned by the effective user, no write for group or others, and
// not a link themselves.
class HeldFolder
{
public:
    HeldFolder() = default;
    ~HeldFolder();
    HeldFolder(HeldFolder&& other) noexcept;
    HeldFolder& operator=(HeldFolder&& other) noexcept;
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    // Opens name, relative to folder (AT_FDCWD for a path), making it with
    // mode 0700 first when create is set and it is missing.
    static HeldFolder open(const FileSystemCalls& calls, int folder, const std::string& name, bool create);

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // Why it is not open: the system's error, or unsafe() when it exists but
    // is a link, not a folder, not the user's or open to others.
    const std::error_code& error() const { return m_error; }
    bool unsafe() const { return m_unsafe; }
    void close();

private:
    const FileSystemCalls* m_calls = nullptr;
    int m_fd = -1;
    std::error_code m_error;
    bool m_unsafe = false;
};

// Whether status is of something only the effective user may change.
bool onlyUserMayChange(uid_t owner, unsigned mode);

} // namespace brisano
