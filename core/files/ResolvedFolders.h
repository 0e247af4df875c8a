#pragma once

#include <string>
#include <unordered_map>

namespace brisano {

struct FileSystemCalls;

// Resolves the folders of listed paths, each once: a run over thousands of
// files in a few folders would otherwise resolve every folder again for each
// file, a call per name on the way. Only the folder is taken from here; the
// last name is for the caller to open without following a link, and to
// resolve in full where it is one.
class ResolvedFolders
{
public:
    explicit ResolvedFolders(const FileSystemCalls& calls) : m_calls(calls) {}

    // Whether the path ends in a plain name (not "." or ".."); then resolved
    // is the path with its folder resolved (every link, "." and ".." in it)
    // and that name as it is, or empty where the folder does not resolve,
    // errno telling why. Any other path is the caller's to resolve whole.
    bool withFolderResolved(const std::string& path, std::string& resolved);

private:
    const FileSystemCalls& m_calls;
    std::unordered_map<std::string, std::string> m_folders; // as listed, resolved
};

} // namespace brisano
