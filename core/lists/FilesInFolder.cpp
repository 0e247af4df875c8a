/*
 * Walks a folder tree into a sorted path list; the text variant then reads the start of each
 * listed file and either keeps its path or counts it. Walk errors come back as codes, so they end
 * the loop instead of throwing.
 */
#include "core/lists/FilesInFolder.h"

#include "core/encoding/TextEncoding.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace brisano {

namespace fs = std::filesystem;

namespace {

bool isHidden(const fs::path& name)
{
    return name.native().starts_with('.');
}

// False only when the file's start was read and is not text.
bool startsAsText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return true;
    std::string head(kTextSniffBytes, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (file.bad())
        return true;
    // A file shorter than the buffer sets eof and fail but not bad; passing only gcount() bytes
    // keeps the zero padding out of the test.
    return looksLikeText(std::string_view(head.data(), static_cast<std::size_t>(file.gcount())));
}

} // namespace

std::vector<std::string> filesInFolder(const std::string& folder)
{
    std::vector<fs::path> found;
    std::error_code error;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
    const fs::recursive_directory_iterator end;
    while (!error && walk != end) {
        const fs::directory_entry& entry = *walk;
        if (isHidden(entry.path().filename())) {
            walk.disable_recursion_pending();
        } else {
            // Kept apart from the walk's error: a dangling link is just not listed, and the walk
            // goes on.
            std::error_code statusError;
            // is_regular_file follows a link, so a link to a file counts.
            if (entry.is_regular_file(statusError))
                found.push_back(entry.path());
        }
        walk.increment(error);
    }
    // Sorted as paths, not strings: "a/b" comes before "a.txt" because "a" sorts before "a.txt",
    // though '.' is a lower byte than '/'.
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    paths.reserve(found.size());
    for (const fs::path& path : found)
        paths.push_back(path.string());
    return paths;
}

FolderTextFiles textFilesInFolder(const std::string& folder)
{
    FolderTextFiles files;
    for (std::string& path : filesInFolder(folder)) {
        if (startsAsText(path))
            files.paths.push_back(std::move(path));
        else
            ++files.passedOver;
    }
    return files;
}

} // namespace brisano
