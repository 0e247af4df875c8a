// What the undo of the last run costs: the core's run over a workload without
// an undo, the same run keeping every old version for one, the undo itself,
// and a run that first drops the undo of a run before it (as every run after
// the first does: the kept old files are freed then, not at the rename). The
// files are put back as they were before every timed step. Prints the median
// seconds of each over the rounds.
//
// usage: bench_undo_cost <list.txt> <pairs.txt> [rounds] [copy]
//   copy: keep copies instead of hard links, as across file systems
#include "core/run/RunReplacement.h"
#include "core/run/RunRequest.h"
#include "core/undo/UndoStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void putBack(const brisano::RunRequest& request, const std::vector<std::string>& originals)
{
    for (std::size_t i = 0; i < originals.size(); ++i) {
        std::ofstream out(request.paths[i], std::ios::binary | std::ios::trunc);
        out << originals[i];
    }
    ::sync();
}

double seconds(Clock::duration elapsed)
{
    return std::chrono::duration<double>(elapsed).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: bench_undo_cost <list.txt> <pairs.txt> [rounds] [copy]\n";
        return 2;
    }
    brisano::RunRequest request;
    std::ifstream list(argv[1], std::ios::binary);
    for (std::string path; std::getline(list, path);)
        request.paths.push_back(path);
    std::ifstream pairText(argv[2], std::ios::binary);
    for (std::string word, replacement; std::getline(pairText, word) && std::getline(pairText, replacement);)
        request.pairs.push_back({word, replacement});
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const bool copies = argc > 4 && std::string(argv[4]) == "copy";

    std::vector<std::string> originals;
    for (const std::string& path : request.paths)
        originals.push_back(readAll(path));
    const std::string state =
        std::filesystem::absolute(std::filesystem::path(argv[1]).parent_path() / "undo-state").string();
    brisano::UndoStore store({.stateFolder = state, .linksAllowed = !copies});

    std::vector<double> plain, kept, undone, dropping;
    for (int round = 0; round < rounds; ++round) {
        putBack(request, originals);
        auto started = Clock::now();
        (void)brisano::runReplacement(request);
        plain.push_back(seconds(Clock::now() - started));

        putBack(request, originals);
        brisano::RunSettings settings;
        settings.undo = &store;
        started = Clock::now();
        (void)brisano::runReplacement(request, nullptr, settings);
        kept.push_back(seconds(Clock::now() - started));
        if (!store.notUndoable().empty())
            std::cerr << store.notUndoable().size() << " files cannot be undone\n";

        started = Clock::now();
        const brisano::UndoResult result = store.undoLastRun();
        undone.push_back(seconds(Clock::now() - started));
        for (const auto& file : result.files) {
            if (file.outcome != brisano::UndoOutcome::Restored)
                std::cerr << file.path << ": " << static_cast<int>(file.outcome) << ' ' << file.error << '\n';
        }
        for (std::size_t i = 0; i < originals.size(); ++i) {
            if (readAll(request.paths[i]) != originals[i]) {
                std::cerr << request.paths[i] << ": not as before the run after the undo\n";
                return 1;
            }
        }

        putBack(request, originals);
        (void)brisano::runReplacement(request, nullptr, settings);
        putBack(request, originals);
        started = Clock::now();
        (void)brisano::runReplacement(request, nullptr, settings);
        dropping.push_back(seconds(Clock::now() - started));
        (void)store.undoLastRun();
    }
    std::printf("files %zu, rounds %d, %s\n", request.paths.size(), rounds, copies ? "copies" : "hard links");
    std::printf("run without undo  %.3f s\n", median(plain));
    std::printf("run keeping undo  %.3f s (%+.1f%%)\n", median(kept), 100.0 * (median(kept) / median(plain) - 1.0));
    std::printf("undo              %.3f s\n", median(undone));
    std::printf("run keeping undo, dropping the last run's  %.3f s (%+.1f%%)\n", median(dropping),
                100.0 * (median(dropping) / median(plain) - 1.0));
    std::filesystem::remove_all(state);
    return 0;
}
