/*
 * Joins a path's resolved folder with its untouched last name, calling realpath only for folders
 * not yet in m_folders.
 */
#include "core/files/ResolvedFolders.h"

#include "core/files/FileSystemCalls.h"

#include <climits>

namespace brisano {

bool ResolvedFolders::withFolderResolved(const std::string& path, std::string& resolved)
{
    resolved.clear();
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return false;
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    auto found = m_folders.find(folder);
    if (found == m_folders.end()) {
        char real[PATH_MAX];
        // A failure is not stored, so the next path in this folder tries again.
        if (m_calls.realpath(folder.c_str(), real) == nullptr)
            return true;
        found = m_folders.emplace(folder, real).first;
    }
    // The root already ends in a slash: "/a" stays "/a", not "//a".
    resolved = found->second == "/" ? "/" + name : found->second + "/" + name;
    return true;
}

} // namespace brisano
