/*
 * Works out afresh at each call how much text may sit in memory, from the kernel's memory figures
 * and the process's soft limits; a figure that cannot be had is replaced by a fallback, so no call
 * fails.
 */
#include "core/run/TextLimit.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace brisano {

namespace {

std::uint64_t availableMemory()
{
    // MemAvailable counts reclaimable cache, which is what a large read can use.
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    std::string unit;
    // Stops at the first triple that does not parse; the page counts below then take over.
    while (meminfo >> key >> kib >> unit) {
        if (key == "MemAvailable:")
            return kib * 1024;
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    return std::uint64_t{1} << 30;
}

std::uint64_t softLimit(int resource)
{
    rlimit limit{};
    // No limit, or one that cannot be read, becomes the largest value and so drops out of the
    // minimum in defaultTextLimit().
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<std::uint64_t>::max();
    return limit.rlim_cur;
}

} // namespace

std::size_t defaultTextLimit()
{
    const std::uint64_t memory =
        std::min({availableMemory(), softLimit(RLIMIT_AS), softLimit(RLIMIT_DATA)});
    // 8 GiB gives 2 GiB; 2 MiB would give 512 KiB and is raised to 1 MiB.
    const std::uint64_t limit = std::max<std::uint64_t>(memory / 4, std::uint64_t{1} << 20);
    return static_cast<std::size_t>(std::min<std::uint64_t>(limit, std::numeric_limits<std::size_t>::max() / 4));
}

} // namespace brisano
