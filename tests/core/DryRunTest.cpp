// A dry run: the same reports as a real run, with how often each pair
// replaced, and not one byte written anywhere.
#include "ChildProcess.h"
#include "TempFolder.h"

#include "core/run/RunReplacement.h"
#include "core/run/RunRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace brisano;
namespace fs = std::filesystem;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// A report's counts for each of pairs pairs, the pairs that replaced
// nothing included.
std::vector<std::size_t> countsOf(const RowReport& report, std::size_t pairs)
{
    std::vector<std::size_t> counts(pairs, 0);
    for (const PairCount& made : report.pairCounts) {
        EXPECT_NE(made.count, 0U) << "a pair that replaced nothing is listed";
        if (made.pair < pairs)
            counts[made.pair] = made.count;
        else
            ADD_FAILURE() << "no pair " << made.pair;
    }
    return counts;
}

// Counts by replacing on a copy, left to right, one pair after another.
std::vector<std::size_t> referenceCounts(std::string text, const Pairs& pairs)
{
    std::vector<std::size_t> counts;
    for (const auto& [word, replacement] : pairs) {
        std::size_t count = 0;
        std::string result;
        std::size_t from = 0;
        for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, from)) {
            result.append(text, from, at - from).append(replacement);
            from = at + word.size();
            ++count;
        }
        text = result.append(text, from);
        counts.push_back(count);
    }
    return counts;
}

std::vector<std::string> folderListing(const fs::path& root)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<RowReport> runOver(const std::vector<std::string>& paths, const Pairs& pairs, const RunSettings& settings)
{
    RunRequest request;
    request.paths = paths;
    for (const auto& [word, replacement] : pairs)
        request.pairs.push_back({word, replacement});
    return runReplacement(request, nullptr, settings);
}

const Pairs pairs{{"gammal", "ny"}, {"ny", "nyare"}, {"å", "ä"}, {"saknas", "x"}};

struct Fixture
{
    TempFolder folder;
    std::vector<std::string> paths;
    std::vector<std::string> contents;

    void add(const std::string& name, const std::string& bytes)
    {
        paths.push_back(folder.write(name, bytes));
        contents.push_back(bytes);
    }
};

} // namespace

TEST(DryRun, ReportsLikeARealRunAndWritesNothing)
{
    // In memory and streamed in small pieces: both ways of working a file.
    RunSettings inMemory;
    RunSettings streamed;
    streamed.inMemoryBytes = 8;
    streamed.streamPieceBytes = 3;
    for (const RunSettings& base : {inMemory, streamed}) {
        Fixture fixture;
        fixture.add("två träffar.txt", "gammal gammal\r\nny\n");
        fixture.add("ingen träff.txt", "inget\r\n");
        fixture.add("åäö.txt", "på gammal väg\r");
        fixture.add("skrivskyddad.txt", "gammal\r\n");
        fs::permissions(fixture.paths.back(), fs::perms::owner_read);
        fixture.add("binär.bin", std::string("gammal\0", 7));
        fixture.add("cp1252.txt", "gammal \xE5r\r\n");
        fixture.paths.push_back(fixture.folder.path("saknas.txt"));
        fixture.contents.push_back({});
        std::vector<struct stat> before(fixture.paths.size());
        for (std::size_t i = 0; i + 1 < fixture.paths.size(); ++i)
            ASSERT_EQ(::stat(fixture.paths[i].c_str(), &before[i]), 0);
        const std::vector<std::string> listing = folderListing(fixture.folder.root());

        RunSettings dry = base;
        dry.dryRun = true;
        const std::vector<RowReport> dryReports = runOver(fixture.paths, pairs, dry);

        ASSERT_EQ(dryReports.size(), fixture.paths.size());
        for (std::size_t i = 0; i + 1 < fixture.paths.size(); ++i) {
            EXPECT_EQ(readFileBytes(fixture.paths[i]), fixture.contents[i]) << fixture.paths[i];
            struct stat after{};
            ASSERT_EQ(::stat(fixture.paths[i].c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before[i].st_ino) << fixture.paths[i];
            EXPECT_EQ(after.st_mtim.tv_nsec, before[i].st_mtim.tv_nsec) << fixture.paths[i];
        }
        EXPECT_EQ(folderListing(fixture.folder.root()), listing);

        // Line ends do not move any match here, so the raw bytes serve the reference.
        EXPECT_EQ(countsOf(dryReports[0], pairs.size()), referenceCounts(fixture.contents[0], pairs));
        EXPECT_EQ(countsOf(dryReports[0], pairs.size()), (std::vector<std::size_t>{2, 3, 0, 0}));
        EXPECT_EQ(countsOf(dryReports[1], pairs.size()), (std::vector<std::size_t>{0, 0, 0, 0}));
        EXPECT_EQ(countsOf(dryReports[2], pairs.size()), referenceCounts(fixture.contents[2], pairs));
        // Windows-1252: "å" is matched as its one byte there.
        EXPECT_EQ(countsOf(dryReports[5], pairs.size()), (std::vector<std::size_t>{1, 1, 1, 0}));
        EXPECT_EQ(dryReports[3].outcome, RowOutcome::ReadOnly);
        EXPECT_EQ(dryReports[4].outcome, RowOutcome::NotText);
        EXPECT_EQ(dryReports[6].outcome, RowOutcome::NotFound);

        // The real run reports the same, counts included, and does write.
        const std::vector<RowReport> realReports = runOver(fixture.paths, pairs, base);
        ASSERT_EQ(realReports.size(), dryReports.size());
        for (std::size_t i = 0; i < realReports.size(); ++i) {
            EXPECT_EQ(realReports[i].outcome, dryReports[i].outcome) << realReports[i].path;
            EXPECT_EQ(realReports[i].pairCounts, dryReports[i].pairCounts) << realReports[i].path;
        }
        EXPECT_EQ(readFileBytes(fixture.paths[0]), "nyare nyare\r\nnyare\n\r\n");
    }
}

// What a real run needs of a file's folder (a new file made there and
// renamed over the file) a dry run checks beforehand: a folder the user may
// not write, and a sticky folder where the file is someone else's, are
// foreseen as the real run meets them. Run as an ordinary user, since root
// may write anywhere.
TEST(DryRun, ForeseesWhatTheFolderRefuses)
{
    constexpr uid_t kNobody = 65534;
    const bool root = ::geteuid() == 0;
    TempFolder folder;
    fs::permissions(folder.root().parent_path(), fs::perms::all, fs::perm_options::replace);
    fs::permissions(folder.root(), fs::perms::all, fs::perm_options::replace);
    const std::vector<std::string> paths = {folder.write("stängd/fil.txt", "gammal"),
                                            folder.write("klibbig/fil.txt", "gammal"),
                                            folder.write("öppen/fil.txt", "gammal")};
    for (const std::string& path : paths)
        fs::permissions(path, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec,
                        fs::perm_options::replace);
    fs::permissions(folder.path("stängd"), fs::perms(0555), fs::perm_options::replace);
    fs::permissions(folder.path("klibbig"), fs::perms(01777), fs::perm_options::replace);
    fs::permissions(folder.path("öppen"), fs::perms(0777), fs::perm_options::replace);
    const auto described = [](const std::vector<RowReport>& reports) {
        std::string text;
        for (const RowReport& report : reports)
            text += std::string(toString(report.outcome)) + " (" + report.error + ")\n";
        return text;
    };

    const ChildResult child = runInChild([&](const auto& send) {
        if (root && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            return 2;
        send(described(runOver(paths, pairs, RunSettings{.dryRun = true})) + "--\n" +
             described(runOver(paths, pairs, RunSettings{})));
        return 0;
    });

    ASSERT_TRUE(child.exitedNormally);
    ASSERT_EQ(child.exitCode, 0);
    const std::size_t split = child.output.find("--\n");
    ASSERT_NE(split, std::string::npos) << child.output;
    const std::string dry = child.output.substr(0, split);
    const std::string real = child.output.substr(split + 3);
    EXPECT_EQ(dry, real);
    // The sticky folder refuses only a user who owns neither it nor the file.
    const std::string sticky = root ? "write failed (Operation not permitted)\n" : "rewritten ()\n";
    EXPECT_EQ(dry, "write failed (Permission denied)\n" + sticky + "rewritten ()\n");
    EXPECT_EQ(readFileBytes(paths[0]), "gammal");
}
