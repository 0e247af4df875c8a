#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace brisano {

// Every regular file under folder, at any depth, in sorted path order
// (component by component, byte-wise), as folder joined with the file's
// relative path. Names that start with a dot (".git", ".hidden") are passed
// over with everything under them. Links to files are listed; links to
// folders are not followed, so a link loop cannot trap the walk. A subfolder
// the user may not read is passed over; any other error ends the walk with
// the files found so far.
std::vector<std::string> filesInFolder(const std::string& folder);

// The files of filesInFolder that are text, and how many were passed over.
struct FolderTextFiles
{
    std::vector<std::string> paths;
    std::size_t passedOver = 0;
};

// How much of a file's start decides whether it is text.
inline constexpr std::size_t kTextSniffBytes = 8192;

// filesInFolder without the files that are plainly not text by the run's own
// rule (looksLikeText) applied to their first kTextSniffBytes: pictures,
// archives, UTF-16 and UTF-32 files. A file that cannot be read is kept, so
// the run says why.
FolderTextFiles textFilesInFolder(const std::string& folder);

} // namespace brisano
