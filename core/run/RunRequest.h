#pragma once

#include "core/text/ReplacementPair.h"

#include <string>
#include <vector>

namespace brisano {

class FileList;
class PairList;

// What a replacement run works on: its own copy of the pairs and the paths,
// taken when it starts, so the lists may be shown and kept elsewhere (on
// another thread) while it works.
struct RunRequest
{
    std::vector<ReplacementPair> pairs;
    std::vector<std::string> paths;
};

// Every pair of pairs, in row order, and every row of files, as they are now.
RunRequest requestFromLists(const FileList& files, const PairList& pairs);
// Every row of files, as it is now.
std::vector<std::string> pathsFromList(const FileList& files);

} // namespace brisano
