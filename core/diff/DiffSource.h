#pragma once

#include <cstddef>
#include <cstdint>

// Bytes a diff reads its lines from, by offset: the old file, or the new
// content kept aside.
class DiffSource
{
public:
    virtual ~DiffSource() = default;
    // Reads up to bytes bytes from offset into into; returns how many (0 at
    // the end), or -1 when the reading failed.
    virtual long long readAt(std::uint64_t offset, char* into, std::size_t bytes) = 0;
};
