// Rows the run refuses: each keeps its file exactly as it was (content and
// permission bits), creates nothing, and the run goes on with the next row.
#include "ChildProcess.h"
#include "TempFolder.h"

#include "core/lists/FileList.h"
#include "core/lists/PairList.h"
#include "core/run/RunReplacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace brisano;
namespace fs = std::filesystem;

namespace {

// Every path under root, with its content (or "<dir>" / "<link>") and mode.
std::map<std::string, std::string> snapshot(const fs::path& root)
{
    // Keyed by the path relative to root, so comparing two snapshots shows files created, deleted
    // or changed in content or mode in one step.
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).string();
        // lstat describes a link itself, so a dangling one can be recorded too. Only regular files
        // are read below, since opening a FIFO would wait for a writer. The mode ends at the first
        // colon, where the tests cut to put in new content.
        struct stat info{};
        ::lstat(entry.path().c_str(), &info);
        std::string description = std::to_string(info.st_mode) + ":";
        if (S_ISREG(info.st_mode))
            description += readFileBytes(entry.path());
        entries[name] = description;
    }
    return entries;
}

// Gives one line for each report, in row order, so that a child process can send its outcomes back
// as plain text.
std::string outcomesOf(const std::vector<RowReport>& reports)
{
    std::string text;
    for (const RowReport& report : reports)
        text += std::string(toString(report.outcome)) + "\n";
    return text;
}

void addFile(FileList& files, std::string path)
{
    // The path came in by value, so the call works on a copy and the caller's string stays as it
    // is for later comparisons.
    files.addFileFromBox(path);
}

class RunFailureTest : public ::testing::Test
{
protected:
    TempFolder folder;
    FileList files;
    PairList pairs;
};

TEST_F(RunFailureTest, EveryRefusedRowIsLeftAloneAndTheRunGoesOn)
{
    struct Row { const char* name; std::string path; RowOutcome outcome; bool systemError; };
    const std::string bigContent(5000, 'b');
    // The limit of 4096 bytes is broken in two ways: 5000 bytes are too many to read, while 1000
    // times "X" fits at first but grows to 10000 bytes. The row with the NUL byte gives its
    // length, 7, because the literal would otherwise end before that byte. The lone F6 byte rules
    // out UTF-8, so the pairs are needed in Windows-1252, which has no "Ł".
    const std::vector<Row> rows = {
        {"first file", folder.write("först.txt", "gammal"), RowOutcome::Rewritten, false},
        {"missing file", folder.path("saknas.txt"), RowOutcome::NotFound, true},
        {"empty row", "", RowOutcome::NotFound, true},
        {"folder", folder.root().string(), RowOutcome::NotReadable, true},
        {"read-only file", folder.write("skrivskyddad.txt", "gammal"), RowOutcome::ReadOnly, true},
        {"NUL byte", folder.write("binär.dat", std::string("gammal\0", 7)), RowOutcome::NotText, false},
        {"UTF-16 file", folder.write("utf16.txt", "\xFF\xFEg\0a\0m\0"), RowOutcome::NotText, false},
        {"too large to read", folder.write("stor.txt", bigContent), RowOutcome::TooLarge, false},
        {"too large once replaced", folder.write("växer.txt", std::string(1000, 'X')), RowOutcome::TooLarge, false},
        {"pair not in Windows-1252", folder.write("kodning.txt", "Malm\xF6 gammal"), RowOutcome::Encoding, false},
        {"dangling link", folder.path("trasig länk"), RowOutcome::NotFound, true},
        {"FIFO", folder.path("rör"), RowOutcome::NotReadable, false},
        {"last file", folder.write("sist.txt", "gammal\n"), RowOutcome::Rewritten, false},
    };
    // Modes, link and FIFO have to be in place before the snapshot is taken, or they would show up
    // as changes made by the run.
    ASSERT_EQ(::chmod(folder.path("skrivskyddad.txt").c_str(), 0444), 0);
    fs::create_symlink("finns inte.txt", folder.path("trasig länk"));
    ASSERT_EQ(::mkfifo(folder.path("rör").c_str(), 0644), 0);
    for (const Row& row : rows)
        addFile(files, row.path);
    pairs.addPair("gammal", "ny");
    pairs.addPair("X", "XXXXXXXXXX");
    pairs.addPair("Łódź", "Lodz");
    auto before = snapshot(folder.root());

    const auto reports = runReplacement(files, pairs, nullptr, RunSettings{.maxTextBytes = 4096});

    ASSERT_EQ(reports.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        // A refused row still gets its report, so reports and rows match index by index.
        EXPECT_EQ(reports[i].row, i);
        EXPECT_EQ(reports[i].path, rows[i].path);
        EXPECT_EQ(reports[i].outcome, rows[i].outcome) << toString(reports[i].outcome);
        if (rows[i].systemError) {
            EXPECT_FALSE(reports[i].error.empty());
        }
    }
    EXPECT_EQ(reports[1].error, "No such file or directory");
    // Only the two good files changed; nothing was created, no temporary file is left.
    before["först.txt"] = before["först.txt"].substr(0, before["först.txt"].find(':') + 1) + "ny\r\n";
    // The file held "gammal\n". A lone LF does not count as a line end, so it is kept and the
    // final CR LF comes behind it.
    before["sist.txt"] = before["sist.txt"].substr(0, before["sist.txt"].find(':') + 1) + "ny\n\r\n";
    EXPECT_EQ(snapshot(folder.root()), before);
    // The pairs were marked for the refused files as well.
    EXPECT_EQ(pairs.words().selectedIndex(), 2);
    EXPECT_EQ(pairs.lastChosenWord(), "Łódź");
}

TEST_F(RunFailureTest, ReadOnlyFileIsRefusedEvenForRoot)
{
    // No write bit at all: root could write it, but the user marked it read-only.
    for (const mode_t mode : {0444, 0555, 0400}) {
        SCOPED_TRACE(mode);
        const std::string path = folder.write("låst.txt", "gammal");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        // A new file list in each round makes report 0 the one for this round's file. The
        // fixture's pair list gains the same pair again each time, which does not matter to a file
        // that is refused.
        FileList files;
        addFile(files, path);
        pairs.addPair("gammal", "ny");
        EXPECT_EQ(runReplacement(files, pairs)[0].outcome, RowOutcome::ReadOnly);
        EXPECT_EQ(readFileBytes(path), "gammal");
        ::chmod(path.c_str(), 0644);
    }
}

TEST_F(RunFailureTest, FailedWriteKeepsTheOldContentAndLeavesNoTemporaryFile)
{
    // The 100 bytes become 200 and a final CR LF, 202 in all, which is over the limit of 150 set
    // below. The small file comes to 3 bytes and still fits.
    const std::string growing = folder.write("växer.txt", std::string(100, 'a'));
    const std::string small = folder.write("liten.txt", "b");
    const auto before = snapshot(folder.root());

    // A file-size limit makes the write fail part way, like a full disk.
    const ChildResult child = runInChild([&](const auto& send) {
        // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it
        // lets the write fail with an error that the run can report. The limit holds for the whole
        // process, hence the child.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{150, 150};
        // Exit code 2 tells a failed setup from a failed run.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
        FileList files;
        addFile(files, growing);
        addFile(files, small);
        PairList pairs;
        pairs.addPair("a", "aa");
        pairs.addPair("b", "c");
        const auto reports = runReplacement(files, pairs);
        send(outcomesOf(reports) + reports[0].error);
        return 0;
    });

    ASSERT_TRUE(child.exitedNormally);
    ASSERT_EQ(child.exitCode, 0);
    EXPECT_EQ(child.output, "write failed\nrewritten\nFile too large");
    auto expected = before;
    expected["liten.txt"] = expected["liten.txt"].substr(0, expected["liten.txt"].find(':') + 1) + "c\r\n";
    EXPECT_EQ(snapshot(folder.root()), expected);
}

TEST_F(RunFailureTest, OrdinaryUserIsRefusedWhatTheSystemForbids)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to set up files another user may not touch";
    constexpr uid_t kNobody = 65534;
    // The child gives up root, so the other user must be able to enter these folders and create
    // files in the root folder.
    fs::permissions(folder.root().parent_path(), fs::perms::all, fs::perm_options::replace);
    fs::permissions(folder.root(), fs::perms::all, fs::perm_options::replace);
    // Each file meets a different barrier for the other user: mode 0600 forbids reading, 0644
    // allows reading but not writing, and 0666 allows both, but the 0755 folder around that file
    // lets only its owner create entries. The last file has no barrier and must be rewritten.
    const std::string secret = folder.write("hemlig.txt", "gammal");
    const std::string othersFile = folder.write("annans.txt", "gammal");
    const std::string inClosedFolder = folder.write("stängd/fil.txt", "gammal");
    const std::string open = folder.write("öppen.txt", "gammal");
    ::chmod(secret.c_str(), 0600);
    ::chmod(othersFile.c_str(), 0644);
    ::chmod(inClosedFolder.c_str(), 0666);
    ::chmod(folder.path("stängd").c_str(), 0755);
    ::chmod(open.c_str(), 0666);
    const auto before = snapshot(folder.root());

    const ChildResult child = runInChild([&](const auto& send) {
        // The group has to change first: once the user is no longer root, setgid would be refused.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            return 2;
        FileList files;
        for (const std::string& path : {secret, othersFile, inClosedFolder, open})
            addFile(files, path);
        PairList pairs;
        pairs.addPair("gammal", "ny");
        send(outcomesOf(runReplacement(files, pairs)));
        return 0;
    });

    ASSERT_TRUE(child.exitedNormally);
    ASSERT_EQ(child.exitCode, 0);
    EXPECT_EQ(child.output, "not readable\nread-only\nwrite failed\nrewritten\n");
    auto after = snapshot(folder.root());
    EXPECT_EQ(readFileBytes(open), "ny\r\n");
    // The one rewritten file was checked by its content, so it is left out of both sides. What
    // remains must be equal, which also shows that no temporary file was left, not even by the
    // failed write.
    after.erase("öppen.txt");
    auto expected = before;
    expected.erase("öppen.txt");
    EXPECT_EQ(after, expected);
}

} // namespace
