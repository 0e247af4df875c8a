#pragma once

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

} // namespace brisano
