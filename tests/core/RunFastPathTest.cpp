// The run's fast paths on real files, against the plain reference: files
// worked on whole and in small pieces, flushed together in groups, the same
// file reached through several paths in one run, and a file larger than the
// memory the program may use.
#include "ChildProcess.h"
#include "TempFolder.h"

#include "core/FileList.h"
#include "core/PairList.h"
#include "ReferenceText.h"
#include "core/RunObserver.h"
#include "core/RunReplacement.h"
#include "core/TextEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace brisano;
namespace fs = std::filesystem;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

std::string randomText(std::mt19937& random, std::string_view alphabet, std::size_t maxLength)
{
    std::string text(std::uniform_int_distribution<std::size_t>(0, maxLength)(random), ' ');
    for (char& c : text)
        c = alphabet[random() % alphabet.size()];
    return text;
}

// What the run must make of a file, worked out the plain way.
struct Expected
{
    RowOutcome outcome = RowOutcome::Rewritten;
    std::string content;
};

Expected expectedFor(const std::string& bytes, const Pairs& pairs)
{
    if (!looksLikeText(bytes))
        return {RowOutcome::NotText, bytes};
    // The pairs in the file's encoding, as the run takes them.
    const bool utf8 = isValidUtf8(bytes);
    Pairs encoded = pairs;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (utf8) {
            if (!isValidUtf8(pairs[i].first) || !isValidUtf8(pairs[i].second))
                return {RowOutcome::Encoding, bytes};
        } else if (!utf8ToWindows1252(pairs[i].first, encoded[i].first) ||
                   !utf8ToWindows1252(pairs[i].second, encoded[i].second)) {
            return {RowOutcome::Encoding, bytes};
        }
    }
    bool matched = false;
    std::string text = referenceLineText(bytes);
    for (const auto& [word, replacement] : encoded) {
        matched = matched || (!word.empty() && text.find(word) != std::string::npos);
        text = referenceReplaceAll(text, word, replacement);
    }
    return {matched ? RowOutcome::Rewritten : RowOutcome::RewrittenNoMatch, text + "\r\n"};
}

// Checks, the moment a row is reported finished, that its file is final.
class FinishWatcher final : public RunObserver
{
public:
    std::vector<std::int16_t> rows;
    std::vector<std::string> contentWhenReported;

    void rowFinished(const RowReport& report) override
    {
        rows.push_back(report.row);
        contentWhenReported.push_back(fs::exists(report.path) ? readFileBytes(report.path) : std::string());
    }
};

TEST(RunFastPath, AgreesWithTheReferenceWholeOrInPieces)
{
    std::mt19937 random(21);
    const std::string_view alphabets[] = {"ab\r\n", "aö\r\n", "gamla.se/\r", "a\xE9\xF6\r\n"};
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        TempFolder folder;
        const std::string_view alphabet = alphabets[trial % std::size(alphabets)];
        Pairs pairs;
        // Enough pairs in some trials for the scan that skips absent words.
        const int pairCount = trial % 3 == 0 ? 12 : 1 + trial % 4;
        for (int p = 0; p < pairCount; ++p) {
            std::string word = randomText(random, alphabet, 4);
            if (word.empty())
                word = "a";
            pairs.emplace_back(word, p % 3 == 0 ? word + "ö" : randomText(random, "xaö", 5));
        }
        pairs.emplace_back("xö", "chained");
        FileList files;
        PairList pairList;
        for (const auto& [word, replacement] : pairs)
            pairList.addPair(word, replacement);
        std::vector<std::string> paths;
        std::vector<Expected> expected;
        for (int f = 0; f < 6; ++f) {
            std::string bytes = randomText(random, alphabet, 400);
            if (f == 5 && trial % 4 == 0)
                bytes += '\0'; // not text
            paths.push_back(folder.write("fil-" + std::to_string(f) + "-å.txt", bytes));
            expected.push_back(expectedFor(bytes, pairs));
            std::string path = paths.back();
            files.addFileFromBox(path);
        }
        RunSettings settings;
        // Tiny limits push files through the piecewise path, pieces cut anywhere.
        if (trial % 2 == 1) {
            settings.inMemoryBytes = random() % 64;
            settings.streamPieceBytes = 1 + random() % 9;
        }
        FinishWatcher watcher;
        const std::vector<RowReport> reports = runReplacement(files, pairList, &watcher, settings);

        ASSERT_EQ(reports.size(), paths.size());
        ASSERT_EQ(watcher.rows, (std::vector<std::int16_t>{0, 1, 2, 3, 4, 5}));
        for (std::size_t f = 0; f < paths.size(); ++f) {
            SCOPED_TRACE("file " + std::to_string(f));
            EXPECT_EQ(reports[f].outcome, expected[f].outcome) << toString(reports[f].outcome);
            EXPECT_EQ(readFileBytes(paths[f]), expected[f].content);
            EXPECT_EQ(watcher.contentWhenReported[f], expected[f].content);
        }
        // No temporary file is left behind.
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.root()))
            ++entries;
        EXPECT_EQ(entries, paths.size());
    }
}

TEST(RunFastPath, EveryPathToTheSameFileSeesTheEarlierPassesResult)
{
    for (const bool streamed : {false, true}) {
        SCOPED_TRACE(streamed ? "in pieces" : "whole");
        TempFolder folder;
        const std::string path = folder.write("sida.txt", "x");
        const std::string hardLink = folder.path("hård länk.txt");
        fs::create_hard_link(path, hardLink);
        fs::create_symlink("sida.txt", folder.path("länk.txt"));
        fs::create_directory(folder.path("under"));
        FileList files;
        // The file itself twice, by another spelling, through a link, and a
        // second name of the old file, which its first rewrite leaves behind.
        for (std::string row : {path, folder.path("under/../sida.txt"), folder.path("länk.txt"), hardLink, path})
            files.addFileFromBox(row);
        PairList pairs;
        pairs.addPair("x", "xy");
        RunSettings settings;
        if (streamed) {
            settings.inMemoryBytes = 0;
            settings.streamPieceBytes = 1;
        }

        const auto reports = runReplacement(files, pairs, nullptr, settings);

        for (const RowReport& report : reports)
            EXPECT_EQ(report.outcome, RowOutcome::Rewritten) << report.path;
        EXPECT_EQ(readFileBytes(path), "xyyyy\r\n");
        EXPECT_EQ(readFileBytes(hardLink), "xy\r\n");
        EXPECT_TRUE(fs::is_symlink(folder.path("länk.txt")));
    }
}

TEST(RunFastPath, KilledAnywhereInAGroupEveryFileIsOldOrNew)
{
    // The files of a group are renamed together at its end; a kill may land
    // while they are written, flushed or renamed. Some files in pieces, so
    // both ways of writing are cut short.
    constexpr int kFiles = 30;
    constexpr int kTrials = 20;
    const Pairs pairs = {{"gammal.se", "ny-domän.se"}, {"Malmö", "Lund"}};
    TempFolder folder;
    std::vector<std::string> paths;
    std::vector<std::string> oldContent;
    std::vector<std::string> newContent;
    for (int i = 0; i < kFiles; ++i) {
        std::string content;
        while (content.size() < std::size_t(64 + 8 * i) << 10)
            content += "<b>Besök</b> gammal.se i Malmö, rad " + std::to_string(content.size()) + "\r";
        paths.push_back(folder.path("sida-" + std::to_string(i) + "-å.html"));
        oldContent.push_back(content);
        newContent.push_back(referenceRewrite(content, pairs));
    }
    const auto restore = [&] {
        for (int i = 0; i < kFiles; ++i)
            folder.write(fs::path(paths[std::size_t(i)]).filename().string(), oldContent[std::size_t(i)]);
    };
    const auto start = [&] {
        const pid_t pid = ::fork();
        if (pid == 0) {
            FileList files;
            for (std::string path : paths)
                files.addFileFromBox(path);
            PairList pairList;
            for (const auto& [word, replacement] : pairs)
                pairList.addPair(word, replacement);
            runReplacement(files, pairList, nullptr, RunSettings{.inMemoryBytes = 200u << 10});
            ::_exit(0);
        }
        return pid;
    };
    const auto reap = [](pid_t pid) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    };

    restore();
    const auto begun = std::chrono::steady_clock::now();
    reap(start());
    const auto whole = std::chrono::steady_clock::now() - begun;
    for (int i = 0; i < kFiles; ++i)
        ASSERT_EQ(readFileBytes(paths[std::size_t(i)]), newContent[std::size_t(i)]);

    std::mt19937 random(31);
    int mixed = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        restore();
        // Half the kills spread over the run, half near its end, where the
        // group is flushed and renamed.
        const double from = trial % 2 == 0 ? 0.0 : 0.7;
        const auto delay = std::chrono::duration_cast<std::chrono::nanoseconds>(
            whole * std::uniform_real_distribution<double>(from, 1.1)(random));
        const pid_t child = start();
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        reap(child);
        int renewed = 0;
        for (int i = 0; i < kFiles; ++i) {
            const std::string now = readFileBytes(paths[std::size_t(i)]);
            ASSERT_TRUE(now == oldContent[std::size_t(i)] || now == newContent[std::size_t(i)])
                << "file " << i << " holds " << now.size() << " bytes of neither";
            renewed += now == newContent[std::size_t(i)] ? 1 : 0;
        }
        mixed += renewed > 0 && renewed < kFiles ? 1 : 0;
        // What a killed run leaves behind is only its own temporary files.
        for (const auto& entry : fs::directory_iterator(folder.root())) {
            const std::string name = entry.path().filename().string();
            if (std::find(paths.begin(), paths.end(), entry.path().string()) == paths.end()) {
                EXPECT_NE(name.find(".brisano-"), std::string::npos) << name;
                fs::remove(entry.path());
            }
        }
    }
    // Not asserted (timing on a shared machine), but worth seeing in the log.
    std::cout << "[ info     ] " << mixed << " of " << kTrials << " kills fell between the first and last rename\n";
}

TEST(RunFastPath, FileLargerThanTheMemoryLimitIsRewrittenWhole)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#else
    TempFolder folder;
    const std::string path = folder.path("stor.html");
    const std::string line = "<p>Besök gammal.se\rför nyheter från Malmö</p>\r\n";
    constexpr std::size_t kFileBytes = std::size_t{64} << 20;
    {
        std::ofstream out(path, std::ios::binary);
        for (std::size_t written = 0; written < kFileBytes; written += line.size())
            out << line;
    }
    const Pairs pairs = {{"gammal.se", "ny-och-längre.se"}, {"Malmö", "Lund"}};

    const ChildResult child = runInChild([&](const auto& send) {
        // Room for the program and its buffers, not for the file.
        std::ifstream status("/proc/self/statm");
        std::size_t pages = 0;
        status >> pages;
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) +
                             (rlim_t{40} << 20);
        const rlimit rl{limit, limit};
        if (::setrlimit(RLIMIT_AS, &rl) != 0)
            return 2;
        FileList files;
        std::string row = path;
        files.addFileFromBox(row);
        PairList pairList;
        for (const auto& [word, replacement] : pairs)
            pairList.addPair(word, replacement);
        send(std::string(toString(runReplacement(files, pairList)[0].outcome)));
        return 0;
    });

    ASSERT_TRUE(child.exitedNormally);
    ASSERT_EQ(child.exitCode, 0);
    EXPECT_EQ(child.output, "rewritten");
    // Line by line, as the whole file would be rewritten.
    std::ifstream in(path, std::ios::binary);
    // Each line ends in CR LF, so each is rewritten on its own terms.
    const std::string expectedLine = referenceRewrite(line, pairs);
    std::string chunk(expectedLine.size(), '\0');
    std::size_t lines = 0;
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()))) {
        ASSERT_EQ(chunk, expectedLine) << "line " << lines;
        ++lines;
    }
    EXPECT_EQ(in.gcount(), 0);
    EXPECT_EQ(lines, (kFileBytes + line.size() - 1) / line.size());
#endif
}

} // namespace
