// Runs the core's replacement run the way the main window does, without windows:
// every path of <list.txt> goes into the file list through the path box, every pair
// of <pairs.txt> (word line, replacement line, ...) into the pair list, then one
// RunReplacement. Prints a line per row that was not rewritten; exits 1 if any.
//
// usage: bench_core <list.txt> <pairs.txt>
#include "core/lists/FileList.h"
#include "core/lists/PairList.h"
#include "core/run/RunReplacement.h"

#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: bench_core <list.txt> <pairs.txt>\n";
        return 2;
    }
    brisano::FileList files;
    std::ifstream list(argv[1], std::ios::binary);
    for (std::string path; std::getline(list, path);) {
        if (!files.addFileFromBox(path)) {
            std::cerr << "bench_core: the file list is full\n";
            return 2;
        }
    }
    brisano::PairList pairs;
    std::ifstream pairText(argv[2], std::ios::binary);
    for (std::string word, replacement; std::getline(pairText, word) && std::getline(pairText, replacement);) {
        if (!pairs.addPair(word, replacement)) {
            std::cerr << "bench_core: the pair list is full\n";
            return 2;
        }
    }

    int failed = 0;
    for (const brisano::RowReport& report : brisano::runReplacement(files, pairs)) {
        if (brisano::leftUntouched(report.outcome)) {
            std::cerr << report.path << ": " << brisano::toString(report.outcome) << ' ' << report.error << '\n';
            failed = 1;
        }
    }
    return failed;
}
