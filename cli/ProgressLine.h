#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The one line on a terminal that says how far a windowless run has come:
// files done of all, and bytes done of all. Other output goes above it
// through clear() and a later draw().
class ProgressLine
{
public:
    ProgressLine(std::FILE* terminal, std::size_t totalFiles, std::uintmax_t totalBytes);

    void fileDone(std::uintmax_t bytes);
    void draw();
    void clear();

private:
    std::FILE* m_terminal = nullptr;
    std::size_t m_totalFiles = 0;
    std::uintmax_t m_totalBytes = 0;
    std::size_t m_filesDone = 0;
    std::uintmax_t m_bytesDone = 0;
    bool m_shown = false;
};
