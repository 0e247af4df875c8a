#pragma once

#include <string>

namespace brisano {

// The folder of path: "/" for a file at the root, "." for a bare name.
std::string folderOf(const std::string& path);
// The last part of path: the name in its folder (the whole path when it
// holds no '/').
std::string nameOf(const std::string& path);
// Makes folder and any missing parents with mode 0700; true when it exists.
bool makeFolders(const std::string& folder);
// Flushes folder itself, so the names made or removed in it survive a crash.
bool flushFolder(const std::string& folder);

} // namespace brisano
