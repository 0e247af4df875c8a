// The run's fast paths on real files, against the plain reference: files
// worked on whole and in small pieces, flushed together in groups, the same
// file reached through several paths in one run, and a file larger than the
// memory the program may use. (Killed runs: CrashSafetyTest.)
#include "ChildProcess.h"
#include "FaultyFileCalls.h"
#include "TempFolder.h"

#include "core/lists/FileList.h"
#include "core/lists/PairList.h"
#include "ReferenceText.h"
#include "core/run/RunObserver.h"
#include "core/run/RunReplacement.h"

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

// Text or not, decided the plain way: a NUL byte anywhere, or a UTF-16 /
// UTF-32 byte-order mark as the file's first bytes.
bool plainLooksLikeText(std::string_view bytes)
{
    if (bytes.find('\0') != std::string_view::npos)
        return false;
    return !(bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"));
}

// Windows-1252 from UTF-8, the plain way: a code point at a time, looked up
// in the code page's table. False when a character has no byte there.
bool plainToWindows1252(std::string_view utf8, std::string& out)
{
    // Bytes 0x80..0x9F; 0 where the code page has no character.
    static const char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                       0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    if (!referenceIsValidUtf8(utf8))
        return false;
    out.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        const auto* found = std::find(std::begin(kHigh), std::end(kHigh), cp);
        if (cp == 0 || found == std::end(kHigh))
            return false;
        out += static_cast<char>(0x80 + (found - std::begin(kHigh)));
    }
    return true;
}

Expected expectedFor(const std::string& bytes, const Pairs& pairs)
{
    if (!plainLooksLikeText(bytes))
        return {RowOutcome::NotText, bytes};
    // The pairs in the file's encoding, as the run takes them.
    const bool utf8 = referenceIsValidUtf8(bytes);
    Pairs encoded = pairs;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (utf8) {
            if (!referenceIsValidUtf8(pairs[i].first) || !referenceIsValidUtf8(pairs[i].second))
                return {RowOutcome::Encoding, bytes};
        } else if (!plainToWindows1252(pairs[i].first, encoded[i].first) ||
                   !plainToWindows1252(pairs[i].second, encoded[i].second)) {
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

// Every byte value but NUL (which the not-text files get on purpose), with
// line ends and the byte-order-mark bytes FF and FE more often than the rest.
std::string everyByte()
{
    std::string bytes;
    for (int b = 1; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes + "\r\n\r\n\xFF\xFE\xFF\xFE\xFE\xFF";
}

// Checks, the moment a row is reported finished, that its file is final.
class FinishWatcher final : public RunObserver
{
public:
    std::vector<std::size_t> rows;
    std::vector<std::string> contentWhenReported;

    void rowFinished(const RowReport& report) override
    {
        rows.push_back(report.row);
        contentWhenReported.push_back(fs::exists(report.path) ? readFileBytes(report.path) : std::string());
    }
};

// The lists for a run, made from pairs and from files written into a folder,
// with what the run must make of each file.
class RunInput
{
public:
    explicit RunInput(Pairs pairs)
        : m_pairs(std::move(pairs))
    {
        for (const auto& [word, replacement] : m_pairs)
            pairList.addPair(word, replacement);
    }

    void addFile(TempFolder& folder, const std::string& name, const std::string& bytes)
    {
        paths.push_back(folder.write(name, bytes));
        expected.push_back(expectedFor(bytes, m_pairs));
        std::string path = paths.back();
        files.addFileFromBox(path);
    }

    // Each report and each file as expected.
    void check(const std::vector<RowReport>& reports) const
    {
        ASSERT_EQ(reports.size(), paths.size());
        for (std::size_t f = 0; f < paths.size(); ++f) {
            SCOPED_TRACE("file " + std::to_string(f));
            EXPECT_EQ(reports[f].outcome, expected[f].outcome) << toString(reports[f].outcome);
            const std::string content = readFileBytes(paths[f]);
            EXPECT_TRUE(content == expected[f].content)
                << content.size() << " bytes, where " << expected[f].content.size() << " were expected";
        }
    }

    FileList files;
    PairList pairList;
    std::vector<std::string> paths;
    std::vector<Expected> expected;

private:
    Pairs m_pairs;
};

TEST(RunFastPath, AgreesWithTheReferenceWholeOrInPieces)
{
    std::mt19937 random(21);
    const std::string all = everyByte();
    const std::string_view alphabets[] = {"ab\r\n", "aö\r\n", "gamla.se/\r", "a\xE9\xF6\r\n", all};
    for (int trial = 0; trial < 80; ++trial) {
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
        RunInput input(pairs);
        for (int f = 0; f < 6; ++f) {
            std::string bytes = randomText(random, alphabet, 400);
            if (f == 5 && trial % 4 == 0)
                bytes += '\0'; // not text
            if (f == 4 && trial % 3 == 0)
                bytes.insert(0, trial % 2 ? "\xFF\xFE" : "\xFE\xFF"); // a mark: not text
            input.addFile(folder, "fil-" + std::to_string(f) + "-å.txt", bytes);
        }
        RunSettings settings;
        // Tiny limits push files through the piecewise path, pieces cut anywhere.
        if (trial % 2 == 1) {
            settings.inMemoryBytes = random() % 64;
            settings.streamPieceBytes = 1 + random() % 9;
        }
        // Small groups commit beside the run, each while the next is written.
        if (trial % 5 < 3)
            settings.groupFiles = 1 + static_cast<std::size_t>(trial % 5);
        FinishWatcher watcher;
        const std::vector<RowReport> reports = runReplacement(input.files, input.pairList, &watcher, settings);

        input.check(reports);
        ASSERT_EQ(watcher.rows, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
        for (std::size_t f = 0; f < input.paths.size(); ++f)
            EXPECT_EQ(watcher.contentWhenReported[f], input.expected[f].content) << "file " << f;
        // No temporary file is left behind.
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.root()))
            ++entries;
        EXPECT_EQ(entries, input.paths.size());
    }
}

// After a file of 256 KB or more, the next one is read ahead on a thread of
// its own, where the words that occur in it are found as well, with the
// pairs of its encoding once the run has set them up. Files that alternate
// between UTF-8 and Windows-1252, with enough pairs to be scanned for, one of
// them formed only by an earlier pair's replacements.
TEST(RunFastPath, FilesReadAheadAgreeWithTheReference)
{
    std::mt19937 random(22);
    TempFolder folder;
    Pairs pairs;
    for (int p = 0; p < 10; ++p)
        pairs.emplace_back("ord" + std::to_string(p) + "ö", p % 2 ? "ny" : "ORD" + std::to_string(p + 1) + "ö");
    pairs.emplace_back("gammal", "ord1ö");
    pairs.emplace_back("aldrig-här", "x");
    pairs.emplace_back("ORD3ö ORD", "kedja");
    RunInput input(pairs);
    for (int f = 0; f < 7; ++f) {
        std::string bytes;
        while (bytes.size() < (std::size_t{400} << 10)) {
            bytes += "ord" + std::to_string(random() % 12) + "ö ";
            bytes += randomText(random, "gaml \r\n", 12);
        }
        // Every other file is Windows-1252: "ö" as its one byte there.
        if (f % 2 == 1) {
            for (std::size_t at = bytes.find("ö"); at != std::string::npos; at = bytes.find("ö", at))
                bytes.replace(at, 2, "\xF6");
        }
        input.addFile(folder, "sida-" + std::to_string(f) + ".html", bytes);
    }

    // The reading thread finds the words only while the run does not wait
    // for the text yet: the run is given time before each file.
    struct Unhurried final : RunObserver
    {
        void fileStarted(std::size_t row) override
        {
            if (row > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    } observer;
    input.check(runReplacement(input.files, input.pairList, &observer));
}

// The text may not outgrow the limit after any pair, even where a later
// pair shrinks it again. A file worked on in parts must tell that from the
// whole text, however it is cut.
TEST(RunFastPath, LimitHoldsAfterEveryPairWhereverPiecesAreCut)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        Pairs pairs;
    };
    std::string growing;
    std::string halves;
    for (int line = 0; line < 40; ++line) {
        growing += std::string(static_cast<std::size_t>(line % 7), 'a') + "b\r\n";
        halves += line < 20 ? "aa\r\n" : "bb\r\n";
    }
    const Case cases[] = {
        // The middle step is the largest.
        {"grows, then shrinks", growing, {{"a", "aaaa"}, {"b", "bb"}, {"aaaa", "a"}}},
        // Each half grows at a step of its own: the parts that come first
        // fill one step, the later parts another.
        {"halves grow at different steps",
         halves,
         {{"a", "aaaaaaaa"}, {"aaaaaaaa", "a"}, {"b", "bbbbbbbb"}, {"bbbbbbbb", "b"}}},
    };
    for (const Case& c : cases) {
        // The largest text after a pair, worked out step by step.
        std::string text = referenceLineText(c.bytes);
        std::size_t largest = text.size();
        for (const auto& [word, replacement] : c.pairs) {
            text = referenceReplaceAll(text, word, replacement);
            largest = std::max(largest, text.size());
        }
        const std::string rewritten = text + "\r\n";
        for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{64}, std::size_t{4096}}) {
            for (const bool fits : {false, true}) {
                // The limit counts the file's final CR LF.
                const std::size_t limit = largest + (fits ? 2 : 1);
                SCOPED_TRACE(std::string(c.name) + ", piece " + std::to_string(piece) + ", limit " +
                             std::to_string(limit));
                TempFolder folder;
                const std::string path = folder.write("växer.txt", c.bytes);
                FileList files;
                std::string row = path;
                files.addFileFromBox(row);
                PairList pairList;
                for (const auto& [word, replacement] : c.pairs)
                    pairList.addPair(word, replacement);
                const RunSettings settings{.maxTextBytes = limit, .inMemoryBytes = 0, .streamPieceBytes = piece};

                const auto reports = runReplacement(files, pairList, nullptr, settings);

                ASSERT_EQ(reports.size(), 1u);
                EXPECT_EQ(reports[0].outcome, fits ? RowOutcome::Rewritten : RowOutcome::TooLarge)
                    << toString(reports[0].outcome);
                EXPECT_EQ(readFileBytes(path), fits ? rewritten : c.bytes);
            }
        }
    }
}

// Buffers go from file to file without being cleared: a short file after a
// long one, an empty one and one that no pair touches get their own bytes
// and nothing of the file before, whole, in 1 MB pieces and in tiny ones.
TEST(RunFastPath, ShortFilesAfterLongOnesGetOnlyTheirOwnBytes)
{
    std::string longPage;
    while (longPage.size() < (std::size_t{5} << 19))
        longPage += "<p>Se gamla.se och gamla.se/om, sidan " + std::to_string(longPage.size()) + "</p>\r\n";
    const std::vector<std::string> contents = {longPage, "gamla.se", "", longPage.substr(0, 100000), "x",
                                               "ingen träff här\r\n", longPage.substr(7, 3000)};
    const Pairs pairs = {{"gamla.se", "nya-domänen.se"}, {"och", "samt"}};
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1} << 20, std::size_t{7}}) {
        SCOPED_TRACE(piece == 0 ? "whole" : "pieces of " + std::to_string(piece));
        TempFolder folder;
        FileList files;
        std::vector<std::string> paths;
        for (std::size_t f = 0; f < contents.size(); ++f) {
            paths.push_back(folder.write("sida-" + std::to_string(f) + ".html", contents[f]));
            std::string row = paths.back();
            files.addFileFromBox(row);
        }
        PairList pairList;
        for (const auto& [word, replacement] : pairs)
            pairList.addPair(word, replacement);
        RunSettings settings;
        if (piece != 0) {
            settings.inMemoryBytes = 0;
            settings.streamPieceBytes = piece;
        }

        const auto reports = runReplacement(files, pairList, nullptr, settings);

        ASSERT_EQ(reports.size(), contents.size());
        for (std::size_t f = 0; f < contents.size(); ++f) {
            SCOPED_TRACE("file " + std::to_string(f));
            const Expected expected = expectedFor(contents[f], pairs);
            EXPECT_EQ(reports[f].outcome, expected.outcome) << toString(reports[f].outcome);
            EXPECT_TRUE(readFileBytes(paths[f]) == expected.content);
        }
    }
}

// Every path to one file is rewritten once: the rows after the first say
// they name the file an earlier row rewrote, and a dry run foresees the
// same. A second hard link is another name, which the first rewrite leaves
// on the old file (a rename gives the first name a new one): its own row
// rewrites it, once.
TEST(RunFastPath, EveryPathToTheSameFileIsRewrittenOnce)
{
    struct Row { const char* name; std::string path; RowOutcome outcome; };
    for (const bool dryRun : {true, false}) {
        for (const bool streamed : {false, true}) {
            SCOPED_TRACE(std::string(dryRun ? "dry run, " : "") + (streamed ? "in pieces" : "whole"));
            TempFolder folder;
            const std::string path = folder.write("sida.txt", "x & stad");
            const std::string hardLink = folder.path("hård länk.txt");
            fs::create_hard_link(path, hardLink);
            fs::create_symlink("sida.txt", folder.path("länk.txt"));
            fs::create_directory(folder.path("under"));
            const std::vector<Row> rows = {
                {"the file", path, RowOutcome::Rewritten},
                {"another spelling", folder.path("under/../sida.txt"), RowOutcome::SameFileAsRow},
                {"./ before it", folder.root().string() + "/./sida.txt", RowOutcome::SameFileAsRow},
                {"a link to it", folder.path("länk.txt"), RowOutcome::SameFileAsRow},
                {"a second hard link", hardLink, RowOutcome::Rewritten},
                {"the same path again", path, RowOutcome::SameFileAsRow},
                {"the hard link again", hardLink, RowOutcome::SameFileAsRow},
            };
            FileList files;
            for (const Row& row : rows) {
                std::string text = row.path;
                files.addFileFromBox(text);
            }
            PairList pairs;
            pairs.addPair("x", "xy");
            pairs.addPair("&", "& Fritid");
            RunSettings settings{.dryRun = dryRun};
            if (streamed) {
                settings.inMemoryBytes = 0;
                settings.streamPieceBytes = 1;
            }

            const auto reports = runReplacement(files, pairs, nullptr, settings);

            ASSERT_EQ(reports.size(), rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                SCOPED_TRACE(rows[i].name);
                EXPECT_EQ(reports[i].outcome, rows[i].outcome) << toString(reports[i].outcome);
                const std::size_t earlier = i == 6 ? 4 : 0;
                EXPECT_EQ(reports[i].sameAsRow, rows[i].outcome == RowOutcome::SameFileAsRow ? earlier : kNoRunRow);
                EXPECT_FALSE(leftUntouched(reports[i].outcome));
            }
            const std::string expected = dryRun ? "x & stad" : "xy & Fritid stad\r\n";
            EXPECT_EQ(readFileBytes(path), expected);
            EXPECT_EQ(readFileBytes(hardLink), expected);
            EXPECT_TRUE(fs::is_symlink(folder.path("länk.txt")));
        }
    }
}

// A Windows-1252 file too large to hold whole goes through in 1 MB pieces;
// "\xFF\xFE" (ÿþ) where a piece starts is text like any other, as the
// byte-order-mark rule is about the file's first bytes only.
TEST(RunFastPath, LargeWindows1252FileWithMarkBytesWherePiecesStart)
{
    TempFolder folder;
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    std::string content;
    const std::string line = "Bes\xF6k gammal.se i Malm\xF6\r\n";
    while (content.size() < 17 * kPiece)
        content += line;
    for (std::size_t at = kPiece; at < content.size(); at += 4 * kPiece)
        content.replace(at, 2, "\xFF\xFE");
    content.replace(2 * kPiece + 1, 2, "\xFE\xFF");
    const std::string path = folder.write("stor-latin1.html", content);
    const Pairs pairs = {{"gammal.se", "ny-dom\u00e4n.se"}};

    FileList files;
    std::string row = path;
    files.addFileFromBox(row);
    PairList pairList;
    pairList.addPair(pairs[0].first, pairs[0].second);
    const auto reports = runReplacement(files, pairList);

    const Expected expected = expectedFor(content, pairs);
    ASSERT_EQ(expected.outcome, RowOutcome::Rewritten);
    EXPECT_EQ(reports[0].outcome, RowOutcome::Rewritten) << toString(reports[0].outcome);
    EXPECT_TRUE(readFileBytes(path) == expected.content);
}

// A streamed file that turns out not to be UTF-8 is gone through once more in
// Windows-1252. The pass that took it for UTF-8 stops at the first byte that
// rules UTF-8 out, so a file not UTF-8 from its start is read about once,
// not twice; the rest of the file is checked in the second pass.
TEST(RunFastPath, StreamedWindows1252FileIsNotReadTwiceWhole)
{
    constexpr std::size_t kPiece = 1000;
    const std::string word = "Malm\xF6";
    const std::string replacement = "G\xF6teborg";
    std::string content = "Bes\xF6k oss i " + word + "\r\n";
    while (content.size() < 100 * kPiece)
        content += "<p>" + word + " och Lund</p>\r\n";
    std::string expected = content;
    for (std::size_t at = 0; (at = expected.find(word, at)) != std::string::npos; at += replacement.size())
        expected.replace(at, word.size(), replacement);

    TempFolder folder;
    const std::string path = folder.write("latin1.html", content);
    FileList files;
    std::string row = path;
    files.addFileFromBox(row);
    PairList pairList;
    pairList.addPair("Malmö", "Göteborg");
    FaultyFileCalls::reset();
    const RunSettings settings{.inMemoryBytes = 0, .streamPieceBytes = kPiece, .fileCalls = &FaultyFileCalls::calls()};

    const auto reports = runReplacement(files, pairList, nullptr, settings);

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].outcome, RowOutcome::Rewritten) << toString(reports[0].outcome);
    EXPECT_TRUE(readFileBytes(path) == expected);
    const std::size_t onePass = content.size() / kPiece + 2;
    EXPECT_LE(static_cast<std::size_t>(FaultyFileCalls::count(FileCall::Read)), onePass + 2);
    FaultyFileCalls::reset();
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
