#pragma once

#include "core/diff/DiffSource.h"

#include <cstdio>
#include <string>
#include <string_view>

// Bytes written once and read back: in memory up to a bound, beyond it in an
// unnamed temporary file, so that a large file's new content or a large hunk
// costs no more memory than a small one.
class ByteSpool final : public DiffSource
{
public:
    explicit ByteSpool(std::size_t memoryBytes = std::size_t{4} << 20) : m_memoryBytes(memoryBytes) {}
    ~ByteSpool() override;
    ByteSpool(const ByteSpool&) = delete;
    ByteSpool& operator=(const ByteSpool&) = delete;

    void clear();
    // False once a write to the temporary file failed (a full disk): the
    // spool then no longer holds what was written.
    bool write(std::string_view bytes);
    bool ok() const { return m_ok; }
    std::uint64_t size() const { return m_size; }
    long long readAt(std::uint64_t offset, char* into, std::size_t bytes) override;
    // Copies everything to out; false when the reading or writing failed.
    bool copyTo(std::FILE* out);

private:
    std::size_t m_memoryBytes = 0;
    std::string m_memory;
    std::FILE* m_file = nullptr; // once the bytes outgrew memory
    std::uint64_t m_size = 0;
    bool m_ok = true;
};
