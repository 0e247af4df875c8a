#pragma once

#include <cerrno>
#include <string>
#include <system_error>

namespace brisano {

// The error the last failing system call left in errno.
inline std::error_code lastError()
{
    return {errno, std::system_category()};
}

// The system's own words for an errno value.
inline std::string errorText(int error)
{
    return std::system_category().message(error);
}

} // namespace brisano
