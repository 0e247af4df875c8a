#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A fresh folder under the system's temporary folder, with a Swedish name,
// removed with everything in it when the fixture ends.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& root() const { return m_root; }
    // root()/relative as a string, the way a user would list it.
    std::string path(std::string_view relative) const;
    // Writes bytes exactly, creating parent folders.
    std::string write(std::string_view relative, std::string_view bytes) const;

private:
    std::filesystem::path m_root;
};

std::string readFileBytes(const std::filesystem::path& path);
