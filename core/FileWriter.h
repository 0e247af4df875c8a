#pragma once

#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>

namespace brisano {

// Replaces the content of the file at path (no symbolic link) with data so
// that, whatever happens meanwhile, the path holds either its old content or
// all of data: the data goes to a new file beside it, is flushed to disk and
// then renamed over it. The new file gets the old one's permission bits, and
// its owner and group where the system allows. On failure nothing is left
// behind and the old file is as it was.
std::error_code writeFileAtomically(const std::string& path, std::string_view data,
                                    const struct stat& original);

} // namespace brisano
