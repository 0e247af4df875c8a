// The run on real files: what it makes of a file's text, the order and
// bounds of its loops, the selections it leaves, and how it treats the file
// itself (permissions, owner, symbolic links).
#include "TempFolder.h"

#include "core/lists/FileList.h"
#include "core/lists/PairList.h"
#include "ReferenceText.h"
#include "core/run/RunObserver.h"
#include "core/run/RunReplacement.h"
#include "core/encoding/TextEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace brisano;
namespace fs = std::filesystem;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Rows go in by the order given, and the run applies them in that order, so callers can rely on it
// for chains such as a to b, then b to c. A word given twice is meant to yield two rows; the
// SameWordTwiceBothApplied case depends on that.
void addPairs(PairList& pairList, const Pairs& pairs)
{
    for (const auto& [word, replacement] : pairs)
        pairList.addPair(word, replacement);
}

// Takes the path by value so that addFileFromBox gets a named, modifiable string. Callers can
// therefore pass temporaries and const paths, and their own strings stay as they were.
void addFile(FileList& files, std::string path)
{
    files.addFileFromBox(path);
}

// One row of the table: the file's bytes before and after the run, with the outcome its report
// must carry. The strings are built from plain literals, so a zero byte inside one would cut it
// short.
struct TextCase
{
    const char* name;
    std::string before;
    Pairs pairs;
    std::string after;
    RowOutcome outcome;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// TextCase. Without it a failing case would be shown as a dump of the object's raw bytes.
void PrintTo(const TextCase& row, std::ostream* out)
{
    *out << row.name;
}

class RunTextCases : public ::testing::TestWithParam<TextCase>
{
};

// Sends one table row through a real file in a folder of its own, then compares the report and the
// bytes left on disk. The file name has a non-ASCII letter, so path handling is exercised by each
// row too.
TEST_P(RunTextCases, RewritesTheFileAsExpected)
{
    const TextCase& row = GetParam();
    TempFolder folder;
    const std::string path = folder.write("ändrad.html", row.before);
    FileList files;
    PairList pairs;
    addFile(files, path);
    addPairs(pairs, row.pairs);

    const auto reports = runReplacement(files, pairs);

    // Has to be an ASSERT: it leaves the test before reports[0] is read from an empty vector.
    ASSERT_EQ(reports.size(), 1U);
    EXPECT_EQ(reports[0].outcome, row.outcome) << toString(reports[0].outcome) << " " << reports[0].error;
    EXPECT_EQ(readFileBytes(path), row.after);
    // The plain reference (which works on UTF-8) agrees with the table.
    if (referenceIsValidUtf8(row.before)) {
        // Rows whose text is not valid UTF-8, such as V\xE4lkommen in Windows-1252, skip this
        // second opinion and rest on the table alone.
        EXPECT_EQ(referenceRewrite(row.before, row.pairs), row.after);
    }
}

// Lines end at CR LF or at a lone CR and are written with CR LF; a lone LF is ordinary text. Thus
// a\r\r\rb is a, two empty lines and b. The final line end is added outside the text the pairs
// see, so c\r\n finds nothing in abc\r\n. Each pair works on the previous pair's result: ab ba
// with a to b gives bb bb, then b to c gives cc cc; in the other order it becomes ac ca, then bc
// cb. Pairs are written in UTF-8 even where the file is Windows-1252.
const TextCase kTextCases[] = {
    // Line ends, with and without pairs.
    {"EmptyFileGetsOneLineEnd", "", {}, "\r\n", RowOutcome::RewrittenNoMatch},
    {"TwoEmptyLinesThenAbc", "\r\n\r\nabc", {}, "\r\n\r\nabc\r\n", RowOutcome::RewrittenNoMatch},
    {"MissingFinalLineEndIsAdded", "abc", {}, "abc\r\n", RowOutcome::RewrittenNoMatch},
    {"CrLfFileStaysAsItIs", "abc\r\n", {}, "abc\r\n", RowOutcome::RewrittenNoMatch},
    {"LineEndAloneStays", "\r\n", {}, "\r\n", RowOutcome::RewrittenNoMatch},
    {"LoneLfIsOrdinary", "rad1\nrad2\n", {{"rad", "Rad"}}, "Rad1\nRad2\n\r\n", RowOutcome::Rewritten},
    {"LoneCrBecomesCrLf", "a\rb\r", {}, "a\r\nb\r\n", RowOutcome::RewrittenNoMatch},
    {"EmptyLinesBetweenLoneCrsStay", "a\r\r\rb", {}, "a\r\n\r\n\r\nb\r\n", RowOutcome::RewrittenNoMatch},
    {"NoPairMatches", "abc\r\n", {{"x", "y"}}, "abc\r\n", RowOutcome::RewrittenNoMatch},
    // Replacement rules.
    {"ChainAThenB", "ab ba\r\n", {{"a", "b"}, {"b", "c"}}, "cc cc\r\n", RowOutcome::Rewritten},
    {"ChainBThenA", "ab ba\r\n", {{"b", "c"}, {"a", "b"}}, "bc cb\r\n", RowOutcome::Rewritten},
    {"NonOverlapping", "aaa", {{"aa", "b"}}, "ba\r\n", RowOutcome::Rewritten},
    {"InsertedTextNotRescanned", "aa", {{"a", "aa"}}, "aaaa\r\n", RowOutcome::Rewritten},
    {"CaseSensitive", "Hej hej\r\n", {{"hej", "hallå"}}, "Hej hallå\r\n", RowOutcome::Rewritten},
    {"SameWordTwiceBothApplied", "a\r\n", {{"a", "ab"}, {"a", "c"}}, "cb\r\n", RowOutcome::Rewritten},
    {"DomainMove", "<a href=\"http://gammal.se/x\">gammal.se</a>\n",
     {{"gammal.se", "ny-domän.se"}}, "<a href=\"http://ny-domän.se/x\">ny-domän.se</a>\n\r\n", RowOutcome::Rewritten},
    {"MatchAcrossJoinedLines", "slut\rbörjan", {{"t\r\nb", "t b"}}, "slut början\r\n", RowOutcome::Rewritten},
    {"FinalLineEndIsNotPartOfTheText", "abc\r\n", {{"c\r\n", "C"}}, "abc\r\n", RowOutcome::RewrittenNoMatch},
    // Encodings.
    {"SwedishInUtf8", "Välkommen till Malmö\r\n", {{"Malmö", "Göteborg"}}, "Välkommen till Göteborg\r\n",
     RowOutcome::Rewritten},
    {"SwedishInWindows1252", "V\xE4lkommen till Malm\xF6\r\n", {{"Malmö", "Göteborg"}},
     "V\xE4lkommen till G\xF6teborg\r\n", RowOutcome::Rewritten},
    {"EuroSignInWindows1252", "5 \x80 per \xE5r", {{"€", "kronor"}, {"år", "månad"}}, "5 kronor per m\xE5nad\r\n",
     RowOutcome::Rewritten},
    {"Utf8LetterMatchesOnlyItsOwnBytes", "Malmö och Malm\xC3\xB6", {{"ö", "o"}}, "Malmo och Malmo\r\n",
     RowOutcome::Rewritten},
    {"InvalidUtf8BytesKeptExactly", "x\xC3(\xA0\x80y gammal\xFF\r\n", {{"gammal", "ny"}},
     "x\xC3(\xA0\x80y ny\xFF\r\n", RowOutcome::Rewritten},
    {"Utf8ByteOrderMarkKept", "\xEF\xBB\xBFhej", {{"hej", "hallå"}}, "\xEF\xBB\xBFhallå\r\n", RowOutcome::Rewritten},
};

// The case's name becomes part of the test's name, so it must be unique in the table and hold only
// ASCII letters, digits and underscores; GoogleTest rejects other names.
INSTANTIATE_TEST_SUITE_P(Texts, RunTextCases, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Collects what a window would see during a run.
class Watcher final : public RunObserver, public RowListListener
{
public:
    int stillWorkingCalls = 0;
    // Filled only while the watcher is registered as a listener on a list. The list itself is not
    // recorded, so registering on two lists would mix their rows.
    std::vector<std::int16_t> fileSelections;
    std::vector<RowReport> finished;
    // Optional hook that lets a test act in the middle of a run, from inside the run's own
    // callback.
    std::function<void()> onStillWorking;

    void stillWorking() override
    {
        ++stillWorkingCalls;
        // Most tests leave the hook empty, and calling an empty std::function throws
        // std::bad_function_call.
        if (onStillWorking)
            onStillWorking();
    }
    void rowFinished(const RowReport& report) override { finished.push_back(report); }
    void selectionChanged(const RowList&, std::int16_t index) override { fileSelections.push_back(index); }
};

// GoogleTest builds a new fixture for each test, so folder and lists start empty. They outlive the
// objects local to a test body, which matters for listeners registered on them.
class RunTest : public ::testing::Test
{
protected:
    TempFolder folder;
    FileList files;
    PairList pairs;
};

TEST_F(RunTest, EmptyFileListTouchesNothingAndSelectsNothing)
{
    addPairs(pairs, {{"a", "b"}});
    const std::string path = folder.write("orörd.txt", "a");
    EXPECT_TRUE(runReplacement(files, pairs).empty());
    EXPECT_EQ(readFileBytes(path), "a");
    // Pairs are selected as they are applied to a file; with no file that never happens, even
    // though a pair is listed.
    EXPECT_EQ(pairs.words().selectedIndex(), RowList::kNoRow);
    EXPECT_EQ(pairs.lastChosenWord(), "");
}

TEST_F(RunTest, EmptyPairListStillRewritesEveryFile)
{
    // The lone CR makes the rewrite visible without any pair: ett\rtvå has to come back as two
    // lines, each ended by CR LF.
    const std::string first = folder.write("första.txt", "ett\rtvå");
    const std::string second = folder.write("undermapp/andra.txt", "tre");
    addFile(files, first);
    addFile(files, second);
    const auto reports = runReplacement(files, pairs);
    ASSERT_EQ(reports.size(), 2U);
    EXPECT_EQ(reports[0].outcome, RowOutcome::RewrittenNoMatch);
    EXPECT_EQ(readFileBytes(first), "ett\r\ntvå\r\n");
    EXPECT_EQ(readFileBytes(second), "tre\r\n");
    EXPECT_EQ(pairs.words().selectedIndex(), RowList::kNoRow);
    EXPECT_EQ(files.paths().selectedIndex(), 1);
}

TEST_F(RunTest, LeavesLastFileAndLastPairSelectedSoRemoveThenTakesTheLastRow)
{
    addPairs(pairs, {{"ett", "1"}, {"två", "2"}, {"tre", "3"}});
    // Starts from the first pair, so that finding row 2 selected afterwards shows the run moved
    // the selection.
    pairs.words().select(0);
    addFile(files, folder.write("a.txt", "ett två tre"));
    addFile(files, folder.write("b.txt", "tre"));
    Watcher watcher;
    // Registered after the files are added, so the recorded selections are only those made from
    // here on.
    files.paths().addListener(&watcher);

    const auto reports = runReplacement(files, pairs, &watcher);

    EXPECT_EQ(watcher.fileSelections, (std::vector<std::int16_t>{0, 1}));
    EXPECT_EQ(files.paths().selectedIndex(), 1);
    EXPECT_EQ(pairs.words().selectedIndex(), 2);
    EXPECT_EQ(pairs.replacements().selectedIndex(), 2);
    // The last chosen texts must follow the selection, ending with the last pair applied to the
    // last file.
    EXPECT_EQ(pairs.lastChosenWord(), "tre");
    EXPECT_EQ(pairs.lastChosenReplacement(), "3");
    EXPECT_EQ(readFileBytes(folder.path("a.txt")), "1 2 3\r\n");
    ASSERT_EQ(watcher.finished.size(), 2U);
    EXPECT_EQ(watcher.finished[1].outcome, RowOutcome::Rewritten);
    EXPECT_GE(watcher.stillWorkingCalls, 2); // between files at least

    // Works on the selection the run left, row 1, so b.txt goes and a.txt remains.
    files.removeSelectedFile();
    ASSERT_EQ(files.paths().count(), 1);
    EXPECT_EQ(files.paths().text(0), folder.path("a.txt"));
    // The list belongs to the fixture and outlives the local watcher, so it must let go of the
    // pointer before the watcher is destroyed.
    files.paths().removeListener(&watcher);
}

TEST_F(RunTest, PathListedTwiceIsRewrittenOnce)
{
    // The second row finds the file the first one wrote, wherever that
    // waits: in the group at hand, in a group committing beside the run, or
    // committed already. Its pairs are not applied to their own output.
    for (const std::size_t groupFiles : {std::size_t{256}, std::size_t{2}, std::size_t{1}}) {
        // Names the group size in a failure message, since the same checks run three times.
        SCOPED_TRACE("groups of " + std::to_string(groupFiles));
        RunRequest request;
        request.pairs = {{"a", "ab"}};
        // Writing both files anew puts them back to a, undoing the previous round's result.
        request.paths = {folder.write("två gånger.txt", "a"), folder.write("emellan.txt", "a")};
        // Passing push_back an element of the same vector is allowed: the standard library keeps
        // the value intact even if the vector has to grow.
        request.paths.push_back(request.paths[0]);
        // What the observer is told, row by row, is what the run returns.
        struct Told final : RunObserver
        {
            std::vector<RowOutcome> outcomes;
            void rowFinished(const RowReport& report) override { outcomes.push_back(report.outcome); }
        } told;
        // With 256 the three rows share a group, with 2 the repeated path starts the second group,
        // and with 1 each row has its own.
        const auto reports = runReplacement(request, &told, RunSettings{.groupFiles = groupFiles});
        ASSERT_EQ(reports.size(), 3U);
        EXPECT_EQ(told.outcomes, (std::vector<RowOutcome>{reports[0].outcome, reports[1].outcome, reports[2].outcome}));
        EXPECT_EQ(reports[2].row, 2U);
        EXPECT_EQ(reports[2].outcome, RowOutcome::SameFileAsRow) << toString(reports[2].outcome);
        EXPECT_EQ(reports[2].sameAsRow, 0U);
        // No pair was applied for the repeated row, so it has no counts to report, not even zeros.
        EXPECT_TRUE(reports[2].pairCounts.empty());
        // Applying a to ab a second time would turn ab into abb, so these bytes tell one pass from
        // two.
        EXPECT_EQ(readFileBytes(request.paths[0]), "ab\r\n");
        EXPECT_EQ(readFileBytes(request.paths[1]), "ab\r\n");
    }
}

TEST_F(RunTest, TakesMoreRowsThanTheFileListHolds)
{
    // The file list stops at its 16-bit rows; the run itself does not. Most
    // rows name a missing file, so the run stays quick; the real ones lie
    // past the list's last row, one named twice.
    constexpr std::size_t kRows = 40002;
    // One above 32767, the largest value of the std::int16_t the list uses for its rows.
    constexpr std::size_t kBeyond = 32768;
    constexpr std::size_t kFar = 40000;
    RunRequest request;
    request.pairs = {{"a", "A"}};
    // The path is never written, so these rows cost a failed lookup rather than a rewrite.
    request.paths.assign(kRows, folder.path("saknas.txt"));
    request.paths[kBeyond] = folder.write("bortom.txt", "a b");
    request.paths[kFar] = folder.write("långt bort.txt", "ba");
    // Row 40001 repeats row 32768, so sameAsRow must also carry a number that would not fit in 16
    // bits.
    request.paths[kRows - 1] = request.paths[kBeyond];
    struct Told final : RunObserver
    {
        std::vector<std::size_t> started;
        std::vector<std::size_t> finished;
        void fileStarted(std::size_t row) override { started.push_back(row); }
        void rowFinished(const RowReport& report) override { finished.push_back(report.row); }
    } told;

    const auto reports = runReplacement(request, &told);

    ASSERT_EQ(reports.size(), kRows);
    std::vector<std::size_t> everyRow(kRows);
    for (std::size_t row = 0; row < kRows; ++row)
        everyRow[row] = row;
    // Missing and repeated rows are announced like the others: each row is started once and
    // finished once, in list order.
    EXPECT_EQ(told.started, everyRow);
    EXPECT_EQ(told.finished, everyRow);
    for (std::size_t row = 0; row < kRows; ++row) {
        // ASSERT ends the test at the first wrong row; EXPECT could print tens of thousands of
        // failures.
        ASSERT_EQ(reports[row].row, row);
        ASSERT_EQ(reports[row].path, request.paths[row]);
    }
    EXPECT_EQ(reports[0].outcome, RowOutcome::NotFound);
    EXPECT_EQ(reports[kBeyond].outcome, RowOutcome::Rewritten) << toString(reports[kBeyond].outcome);
    EXPECT_EQ(reports[kFar].outcome, RowOutcome::Rewritten) << toString(reports[kFar].outcome);
    EXPECT_EQ(reports[kRows - 1].outcome, RowOutcome::SameFileAsRow) << toString(reports[kRows - 1].outcome);
    EXPECT_EQ(reports[kRows - 1].sameAsRow, kBeyond);
    EXPECT_EQ(readFileBytes(request.paths[kBeyond]), "A b\r\n");
    EXPECT_EQ(readFileBytes(request.paths[kFar]), "bA\r\n");
}

TEST_F(RunTest, WorksOnTheListsAsTheyWereWhenItStarted)
{
    // The run has its own copy: rows added or removed meanwhile (on the
    // window thread, say) change nothing it does.
    const std::string first = folder.write("1.txt", "a b");
    const std::string second = folder.write("2.txt", "a b");
    addFile(files, first);
    addFile(files, second);
    addPairs(pairs, {{"a", "A"}});
    Watcher watcher;
    // The callback may come many times in one run; the flag lets only the first call change the
    // lists.
    bool changed = false;
    watcher.onStillWorking = [&] {
        if (changed)
            return;
        changed = true; // during or after the first file
        // This file comes into being while the run is under way and is then added to the list, so
        // a run reading the live list would find it as a third row.
        std::string extra = folder.write("3.txt", "a b");
        files.addFileFromBox(extra);
        pairs.clearPairs();
        pairs.addPair("b", "B");
    };

    const auto reports = runReplacement(files, pairs, &watcher);

    EXPECT_EQ(reports.size(), 2U);
    // Had the run picked up the new pair, a file would read a B instead of A b.
    EXPECT_EQ(readFileBytes(first), "A b\r\n");
    EXPECT_EQ(readFileBytes(second), "A b\r\n");
    // The missing CR LF is the proof here: even a rewrite without a match would have added one.
    EXPECT_EQ(readFileBytes(folder.path("3.txt")), "a b");
}

// Asks the run to stop once it has heard of a given number of finished
// files' pairs.
class StopAfter final : public RunObserver
{
public:
    explicit StopAfter(std::size_t files) : m_files(files) {}
    std::vector<std::size_t> started;

    void fileStarted(std::size_t row) override { started.push_back(row); }
    // Counts files started, not finished. With a limit of 2 the answer turns true once row 1 has
    // begun; the run still completes that file and starts no other.
    bool stopRequested() override { return started.size() >= m_files; }

private:
    std::size_t m_files = 0;
};

TEST_F(RunTest, StopRequestEndsTheRunAfterTheFileAtHandWithItCommitted)
{
    RunRequest request;
    request.pairs = {{"a", "A"}};
    for (int i = 0; i < 5; ++i)
        request.paths.push_back(folder.write("fil" + std::to_string(i) + ".txt", "a"));
    StopAfter observer(2);

    const auto reports = runReplacement(request, &observer);

    ASSERT_EQ(reports.size(), 2U);
    EXPECT_EQ(observer.started, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(readFileBytes(request.paths[0]), "A\r\n");
    EXPECT_EQ(readFileBytes(request.paths[1]), "A\r\n");
    for (std::size_t i = 2; i < 5; ++i)
        EXPECT_EQ(readFileBytes(request.paths[i]), "a") << i;
}

TEST_F(RunTest, KeepsPermissionBits)
{
    const std::string path = folder.write("behörighet.sh", "echo gammal");
    // chmod is not subject to the umask, so the bits are exactly these. 0751 is also an unlikely
    // default for a newly made file, so bits that were not carried over would show.
    ASSERT_EQ(::chmod(path.c_str(), 0751), 0);
    addFile(files, path);
    addPairs(pairs, {{"gammal", "ny"}});
    ASSERT_EQ(runReplacement(files, pairs)[0].outcome, RowOutcome::Rewritten);
    struct stat info{};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type from st_mode but keeps the set-user, set-group and sticky bits,
    // so one of those appearing would fail the check too.
    EXPECT_EQ(info.st_mode & 07777, 0751U);
    EXPECT_EQ(readFileBytes(path), "echo ny\r\n");
}

TEST_F(RunTest, KeepsOwnerWhenRunByRoot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another owner";
    const std::string path = folder.write("ägare.txt", "gammal");
    // The numbers need not belong to real accounts. They differ from each other, so swapping owner
    // and group would be noticed.
    ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);
    addFile(files, path);
    addPairs(pairs, {{"gammal", "ny"}});
    ASSERT_EQ(runReplacement(files, pairs)[0].outcome, RowOutcome::Rewritten);
    struct stat info{};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321U);
    EXPECT_EQ(info.st_gid, 8765U);
}

TEST_F(RunTest, WritesThroughSymbolicLinkAndKeepsTheLink)
{
    const std::string target = folder.write("mål/ändrad.html", "gammal");
    const fs::path link = folder.root() / "länk.html";
    // A relative target is stored as written and resolved from the folder the link lies in, not
    // from the current folder.
    fs::create_symlink("mål/ändrad.html", link);
    addFile(files, link.string());
    addPairs(pairs, {{"gammal", "ny"}});

    ASSERT_EQ(runReplacement(files, pairs)[0].outcome, RowOutcome::Rewritten);

    EXPECT_TRUE(fs::is_symlink(link));
    // read_symlink gives the stored text, so a link made anew with an absolute target would fail
    // here even though it led to the same file.
    EXPECT_EQ(fs::read_symlink(link), fs::path("mål/ändrad.html"));
    EXPECT_EQ(readFileBytes(target), "ny\r\n");
    // Nothing but the link, the folder and its file.
    std::vector<std::string> names;
    // Lists the whole folder, so a temporary file left behind by the run would turn up as an extra
    // name.
    for (const auto& entry : fs::recursive_directory_iterator(folder.root()))
        names.push_back(entry.path().lexically_relative(folder.root()).string());
    // Directory iteration has no specified order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"länk.html", "mål", "mål/ändrad.html"}));
}

// Each folder of the list is resolved once for the run; the files in it are
// still the ones their paths name, through linked folders and linked names alike.
TEST_F(RunTest, FilesThroughLinkedFoldersAndNamesAreRewrittenInPlace)
{
    const std::string first = folder.write("sajt/del/ett.html", "gammal 1");
    const std::string second = folder.write("sajt/del/två.html", "gammal 2");
    const std::string third = folder.write("sajt/annan/tre.html", "gammal 3");
    fs::create_directory_symlink("sajt/del", folder.root() / "genväg");
    // A name in a folder already resolved that is itself a link, to a file elsewhere.
    fs::create_symlink("../annan/tre.html", folder.root() / "sajt/del/länk.html");
    // genväg stands for sajt/del, so the first and the last path are both sajt/del/ett.html though
    // their texts differ. Comparing path texts would miss the repeat.
    const std::vector<fs::path> listed = {folder.root() / "genväg/ett.html", folder.root() / "genväg/två.html",
                                          folder.root() / "sajt/del/länk.html",
                                          folder.root() / "sajt/annan/../del/ett.html"};
    for (const fs::path& path : listed)
        addFile(files, path.string());
    addPairs(pairs, {{"gammal", "ny"}});

    const std::vector<RowReport> reports = runReplacement(files, pairs);
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0].outcome, RowOutcome::Rewritten);
    EXPECT_EQ(reports[1].outcome, RowOutcome::Rewritten);
    EXPECT_EQ(reports[2].outcome, RowOutcome::Rewritten);
    // The first file again, by another way: the same file, not rewritten twice.
    EXPECT_EQ(reports[3].outcome, RowOutcome::SameFileAsRow);
    EXPECT_EQ(readFileBytes(first), "ny 1\r\n");
    EXPECT_EQ(readFileBytes(second), "ny 2\r\n");
    EXPECT_EQ(readFileBytes(third), "ny 3\r\n");
    EXPECT_TRUE(fs::is_symlink(folder.root() / "genväg"));
    // Writing has to go to the link's target: replacing the listed name itself would leave an
    // ordinary file here and tre.html unchanged.
    EXPECT_TRUE(fs::is_symlink(folder.root() / "sajt/del/länk.html"));
    EXPECT_EQ(fs::read_symlink(folder.root() / "sajt/del/länk.html"), fs::path("../annan/tre.html"));
}

TEST_F(RunTest, FileWithTheLongestNameAllowedIsRewritten)
{
    std::string name;
    // The letter takes two bytes in UTF-8, so the loop stops at exactly 250 bytes after 125
    // letters, never in the middle of one.
    while (name.size() < 250)
        name += "å";
    name += ".txt"; // 254 bytes, one short of the limit
    // File systems commonly allow 255 bytes in a name, so a temporary name made by adding two or
    // more bytes to this one would be refused.
    const std::string path = folder.write(name, "gammal");
    addFile(files, path);
    addPairs(pairs, {{"gammal", "ny"}});
    EXPECT_EQ(runReplacement(files, pairs)[0].outcome, RowOutcome::Rewritten);
    EXPECT_EQ(readFileBytes(path), "ny\r\n");
}

TEST_F(RunTest, RelativePathIsUsedAsListed)
{
    const std::string path = folder.write("relativ.txt", "gammal");
    const fs::path before = fs::current_path();
    // The current folder belongs to the whole process, so it is put back right after the run,
    // before any check.
    fs::current_path(folder.root());
    addFile(files, "relativ.txt");
    addPairs(pairs, {{"gammal", "ny"}});
    const auto reports = runReplacement(files, pairs);
    fs::current_path(before);
    EXPECT_EQ(reports[0].outcome, RowOutcome::Rewritten);
    // The report repeats the path as it was listed, not an absolute form of it.
    EXPECT_EQ(reports[0].path, "relativ.txt");
    EXPECT_EQ(readFileBytes(path), "ny\r\n");
}

TEST_F(RunTest, LargeFileAgreesWithReferenceAndKeepsTheWindowAwake)
{
    std::string content;
    // Each round adds a lone CR, which grows into CR LF, and a lone LF, which stays. The result
    // thus differs in length from the input even apart from the pairs.
    while (content.size() < (3u << 20))
        content += "Besök gammal.se\rför nyheter från Malmö och gammal.se/arkiv\n";
    // The last pair replaces a word with itself: it matches but must leave the bytes alike.
    const Pairs pairList = {{"gammal.se", "ny-och-längre.se"}, {"Malmö", "Lund"}, {"arkiv", "arkiv"}};
    addPairs(pairs, pairList);
    constexpr std::size_t kStep = 256u << 10;
    // Whole in memory, building the text and replacing (the three pairs
    // cannot see each other's work here, so they go in one pass) each pass
    // the whole file; in pieces, each pair passes every piece. Either way
    // the window hears from the run many times inside this one file.
    struct Way
    {
        const char* name;
        // Passed on as inMemoryFewPairsBytes. The content is just over 3 MiB, so 16 MiB lets it be
        // handled whole, while 1 MiB forces it into pieces.
        std::size_t fewPairsInMemory;
        // The least number of calls expected for each kStep bytes of content. With 256 KiB steps
        // and some 3 MiB, that is 24 calls for the whole way and 12 for the pieces.
        int stepsPerStepBytes;
    };
    for (const Way way : {Way{"whole", 16u << 20, 2}, Way{"in pieces", 1u << 20, 1}}) {
        // The previous way has already rewritten this file, so the original content is put back
        // first.
        const std::string path = folder.write("stor.html", content);
        // Leaves a single row for each way; without it the second round would list the same path
        // twice. The pairs stay, as both ways use the same ones.
        files.clearFiles();
        addFile(files, path);
        // A new watcher for each way starts its count at zero, so calls from the first way cannot
        // help the second pass.
        Watcher watcher;
        const auto reports = runReplacement(
            files, pairs, &watcher,
            RunSettings{.inMemoryFewPairsBytes = way.fewPairsInMemory, .progressStepBytes = kStep});

        ASSERT_EQ(reports[0].outcome, RowOutcome::Rewritten) << way.name;
        // Both ways are held to the same reference, which also catches a match lost or doubled
        // where two pieces meet.
        EXPECT_EQ(readFileBytes(path), referenceRewrite(content, pairList)) << way.name;
        EXPECT_GE(watcher.stillWorkingCalls, static_cast<int>(way.stepsPerStepBytes * content.size() / kStep))
            << way.name;
    }
}

} // namespace
