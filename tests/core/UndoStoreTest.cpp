// Undoing the last replacement run gives every file back its content, mode,
// owner, ACL and attributes from before the run, leaves alone what changed
// since, and outlives the program through its journal. Real files in temporary
// folders; the state folder lies inside the temporary folder.
#include "FaultyFileCalls.h"
#include "TempFolder.h"
#include "UndoTestFiles.h"

#include "core/run/RowReport.h"
#include "core/run/RunObserver.h"
#include "core/run/RunReplacement.h"
#include "core/run/RunRequest.h"
#include "core/undo/UndoStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace brisano;
namespace fs = std::filesystem;

namespace {

// Copy forbids hard links, so the old content has to be copied. Link allows them, but does not
// promise one: where linking fails the store falls back to a copy, which two tests below rely on.
enum class KeepMode { Link, Copy };

// gtest makes this part of the test's name, where letters, digits and underscores are allowed but
// no spaces or hyphens.
std::string modeName(const ::testing::TestParamInfo<KeepMode>& info)
{
    return info.param == KeepMode::Link ? "HardLink" : "Copy";
}

// Gives each test its own files and its own state folder, so no undo meets records from another
// test. Two stores made with options() share that folder: one made after the other is gone stands
// for a later start of the program, and two alive together stand for two running copies.
class UndoStoreTest : public ::testing::Test
{
protected:
    UndoStoreOptions options(KeepMode mode = KeepMode::Link) const
    {
        return {.stateFolder = stateFolder(), .linksAllowed = mode == KeepMode::Link};
    }
    // Beside root() rather than in it, so a listing of the test's files does not meet the store's
    // own. Both lie in one temporary folder and so normally on one file system, which a hard link
    // needs.
    std::string stateFolder() const { return (folder.root().parent_path() / "tillstånd" / "brisano").string(); }

    // The files the state folder holds besides the journal and its lock.
    std::size_t keptCount() const
    {
        // If the kept folder does not exist, the iterator starts at its end and the count is 0.
        // Other names in that folder are not counted.
        std::size_t count = 0;
        const fs::path kept = fs::path(stateFolder()) / "kept";
        std::error_code ignored;
        for (const auto& item : fs::directory_iterator(kept, ignored))
            count += item.path().filename().string().starts_with("kept-") ? 1 : 0;
        return count;
    }

    // Destroyed with the fixture, after the test body, so it outlives the stores that a body makes
    // as locals.
    TempFolder folder;
};

class UndoRoundTrip : public UndoStoreTest, public ::testing::WithParamInterface<KeepMode>
{
};

// One file of the round trip. The defaults describe a plain file of whoever runs the test, and an
// owner of 0 means that no chown is done.
struct FileCase
{
    const char* name;
    const char* relative;
    std::string content;
    mode_t mode = 0644;
    uid_t owner = 0;     // set only when root
    bool withAcl = false;
    bool withAttribute = false;
};

TEST_P(UndoRoundTrip, GivesBackEveryFileByteForByteWithItsMetadata)
{
    // Giving a file to another user takes root. Without it that case stays in the list, but as an
    // ordinary file with mode 0664.
    const bool root = ::geteuid() == 0;
    const std::vector<FileCase> cases = {
        {"plain", "sida.html", "<p>gammal.se</p>\r\n", 0644},
        {"empty", "tom.txt", "", 0600},
        {"executable with set-uid", "skript.sh", "#!/bin/sh\necho gammal\n", 04755},
        {"name with space and line break", "rad\nbryt ning %20.txt", "Malmö\r\n", 0640},
        {"owned by another user", "annans.txt", "annans text\r\n", 0664, root ? 4321u : 0u},
        {"acl and attribute", "behörighet/acl.txt", std::string(200000, 'x'), 0640, 0, true, true},
    };
    std::vector<std::string> paths;
    std::vector<FileSnapshot> before;
    for (const FileCase& c : cases) {
        const std::string path = folder.write(c.relative, c.content);
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        // On Linux a chown can clear the set-uid bit of an executable, so a case with both would
        // lose the bit here. The set-uid case therefore names no owner.
        if (c.owner != 0) {
            ASSERT_EQ(::chown(path.c_str(), c.owner, c.owner), 0);
        }
        if (c.withAcl)
            setNamedUserAcl(path, 1234);
        if (c.withAttribute)
            setAttribute(path, "user.brisano.prov", "värde");
        paths.push_back(path);
        // Taken once mode, owner, ACL and attribute are all in place, since setting one can change
        // another: a named ACL entry, for instance, also affects the group bits.
        before.push_back(snapshotOf(path));
    }

    UndoStore store(options(GetParam()));
    rewriteLikeTheRun(store, paths, [](std::size_t i) { return "nytt innehåll " + std::to_string(i) + "\r\n"; });
    EXPECT_TRUE(store.notUndoable().empty());
    // Guards the comparison after the undo: a file that was never changed would pass there as
    // restored.
    for (std::size_t i = 0; i < paths.size(); ++i)
        ASSERT_NE(snapshotOf(paths[i]), before[i]) << cases[i].name << ": the run changed nothing";

    const UndoResult result = store.undoLastRun();
    EXPECT_EQ(result.status, UndoResult::Status::Undone);
    ASSERT_EQ(result.files.size(), cases.size());
    // The reports must come in the order in which the run took the files, so index i means the
    // same file in cases, paths and result.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(result.files[i].path, paths[i]);
        EXPECT_EQ(result.files[i].outcome, UndoOutcome::Restored) << result.files[i].error;
        EXPECT_EQ(snapshotOf(paths[i]), before[i]);
    }
    EXPECT_EQ(keptCount(), 0u) << "the kept versions go once they are back";
    EXPECT_TRUE(temporaryFilesIn(folder.root()).empty());
}

// Runs the round trip once with links allowed and once with copies alone; both must give the same
// snapshots.
INSTANTIATE_TEST_SUITE_P(Modes, UndoRoundTrip, ::testing::Values(KeepMode::Link, KeepMode::Copy), modeName);

// The run itself tells the store: every file it rewrote comes back, also one
// listed twice (rewritten twice in one run), and a file the run refused or
// left alone is not in the undo at all.
TEST_F(UndoStoreTest, RealRunIsUndone)
{
    const std::string page = folder.write("sidor/index.html", "<a href=\"gammal.se\">Malmö</a>\n");
    ::chmod(page.c_str(), 0640);
    const std::string twice = folder.write("två gånger.txt", "gammal.se gammal.se\r\n");
    setAttribute(twice, "user.brisano.prov", "värde");
    // The explicit length of 10 keeps the NUL after the nine letters, and the NUL is what makes
    // the run refuse the file as not text.
    const std::string binary = folder.write("bild.bin", std::string("gammal.se\0", 10));
    const std::vector<std::string> paths = {page, twice, binary};
    std::vector<FileSnapshot> before;
    for (const std::string& path : paths)
        before.push_back(snapshotOf(path));

    UndoStore store(options());
    RunSettings settings;
    settings.undo = &store;
    // The second pair works on the result of the first: gammal.se becomes ny.se and then nyare.se.
    // When the last row comes to the same file again, neither word occurs in nyare.se, so the
    // content stays as it was.
    const RunRequest request{{{"gammal.se", "ny.se"}, {"ny.se", "nyare.se"}}, {page, twice, binary, twice}};
    const std::vector<RowReport> reports = runReplacement(request, nullptr, settings);
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0].outcome, RowOutcome::Rewritten);
    EXPECT_EQ(reports[2].outcome, RowOutcome::NotText);
    EXPECT_EQ(readFileBytes(twice), "nyare.se nyare.se\r\n");
    EXPECT_TRUE(store.notUndoable().empty());

    const UndoResult result = store.undoLastRun();
    ASSERT_EQ(result.status, UndoResult::Status::Undone);
    std::vector<std::string> reported;
    for (const UndoFileReport& file : result.files) {
        EXPECT_EQ(file.outcome, UndoOutcome::Restored) << file.path << ' ' << file.error;
        reported.push_back(file.path);
    }
    // A file listed twice is reported once, and its version is the one from before the whole run,
    // not one from between its two rows. The refused file does not appear.
    EXPECT_EQ(reported, (std::vector<std::string>{page, twice}));
    // Goes over all three paths: the refused file must be as untouched as the two restored ones.
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(snapshotOf(paths[i]), before[i]) << paths[i];
}

// Four files get the same rewrite and then different fates, to show that the undo decides file by
// file: one that has to be left does not stop the ones after it.
TEST_F(UndoStoreTest, FileChangedOrGoneSinceTheRunIsLeftAndReported)
{
    const std::string edited = folder.write("ändrad.txt", "före\r\n");
    const std::string deleted = folder.write("borttagen.txt", "före\r\n");
    const std::string touched = folder.write("rörd.txt", "före\r\n");
    const std::string untouched = folder.write("orörd.txt", "före\r\n");
    UndoStore store(options());
    rewriteLikeTheRun(store, {edited, deleted, touched, untouched}, [](std::size_t) { return "efter\r\n"; });

    // Edited in place by the user: same inode, other size.
    folder.write("ändrad.txt", "användarens egen text\r\n");
    fs::remove(deleted);
    // Saved over with the same size: only the time tells.
    const struct timespec later[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 100, 0}};
    // The access time is left out and the modification time moved 100 seconds ahead, so it differs
    // from the run's own time however coarse the file system's clock is.
    ASSERT_EQ(::utimensat(AT_FDCWD, touched.c_str(), later, 0), 0);

    const UndoResult result = store.undoLastRun();
    // The files left alone are reported too, in their old places, so a caller can tell the user
    // why each was not restored.
    ASSERT_EQ(result.files.size(), 4u);
    EXPECT_EQ(result.files[0].outcome, UndoOutcome::ChangedSince);
    EXPECT_EQ(result.files[1].outcome, UndoOutcome::Gone);
    EXPECT_EQ(result.files[2].outcome, UndoOutcome::ChangedSince);
    EXPECT_EQ(result.files[3].outcome, UndoOutcome::Restored);
    EXPECT_EQ(readFileBytes(edited), "användarens egen text\r\n");
    EXPECT_FALSE(fs::exists(deleted)) << "a file that is gone is not made anew";
    EXPECT_EQ(readFileBytes(touched), "efter\r\n");
    EXPECT_EQ(readFileBytes(untouched), "före\r\n");
}

// An undo uses itself up. The file is written again between the two calls so that a second restore
// would be seen as lost user text, not just as a wrong status.
TEST_F(UndoStoreTest, SecondUndoDoesNothingAndSaysSo)
{
    const std::string path = folder.write("a.txt", "före\r\n");
    UndoStore store(options());
    // Nothing has been recorded yet; this must be a plain answer and not an error.
    EXPECT_EQ(store.undoLastRun().status, UndoResult::Status::NothingToUndo) << "no run yet";
    rewriteLikeTheRun(store, {path}, [](std::size_t) { return "efter\r\n"; });
    EXPECT_TRUE(store.canUndo());
    EXPECT_EQ(store.undoLastRun().status, UndoResult::Status::Undone);
    // The user writes again; a second undo must not bring the old one back.
    folder.write("a.txt", "tredje\r\n");
    const UndoResult second = store.undoLastRun();
    EXPECT_EQ(second.status, UndoResult::Status::NothingToUndo);
    EXPECT_TRUE(second.files.empty());
    EXPECT_FALSE(store.canUndo());
    EXPECT_EQ(readFileBytes(path), "tredje\r\n");
}

TEST_F(UndoStoreTest, UndoOutlivesTheProgramUntilTheNextRunStarts)
{
    const std::string first = folder.write("första.txt", "ett\r\n");
    const std::string second = folder.write("andra.txt", "två\r\n");
    {
        // The block ends the store's life, so whatever the next store knows has come from the
        // state folder.
        UndoStore store(options());
        rewriteLikeTheRun(store, {first, second}, [](std::size_t) { return "körning ett\r\n"; });
    }
    {
        // A later start: the next run drops the first run's undo.
        UndoStore store(options());
        ASSERT_TRUE(store.canUndo());
        // Takes one file of the two, so the versions of this run and of the run before can be told
        // apart by their number.
        rewriteLikeTheRun(store, {second}, [](std::size_t) { return "körning två\r\n"; });
        EXPECT_EQ(keptCount(), 1u) << "only the last run's versions are kept";
    }
    UndoStore restarted(options());
    const UndoResult result = restarted.undoLastRun();
    ASSERT_EQ(result.files.size(), 1u);
    EXPECT_EQ(result.files[0].outcome, UndoOutcome::Restored);
    EXPECT_EQ(readFileBytes(second), "körning ett\r\n");
    // This file's undo went when the second run began, so it keeps what the first run wrote and
    // does not go back to ett.
    EXPECT_EQ(readFileBytes(first), "körning ett\r\n");
}

// The next run drops the earlier run's versions beside its own work, while
// it keeps versions of its own in the same folder: when it ends, exactly its
// own are left, and its undo gives every file back.
TEST_F(UndoStoreTest, NextRunDropsTheEarlierVersionsAndKeepsAllItsOwn)
{
    // The second run has 300 old versions to drop and 300 new ones to make in the same folder,
    // which gives the two jobs room to get in each other's way.
    constexpr std::size_t kFiles = 300;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < kFiles; ++i)
        paths.push_back(folder.write("sida-" + std::to_string(i) + ".txt", std::string(4000, 'a') + " gammal\r\n"));
    UndoStore store(options());
    RunSettings settings;
    settings.undo = &store;
    runReplacement(RunRequest{{{"gammal", "mellan"}}, paths}, nullptr, settings);
    ASSERT_EQ(keptCount(), kFiles);

    const std::vector<RowReport> reports = runReplacement(RunRequest{{{"mellan", "ny"}}, paths}, nullptr, settings);

    ASSERT_EQ(reports.size(), kFiles);
    // More than 300 would mean that versions of the first run stayed; fewer, that the dropping
    // took some of the second run's own.
    EXPECT_EQ(keptCount(), kFiles) << "the second run's versions, and none of the first";
    const UndoResult result = store.undoLastRun();
    ASSERT_EQ(result.status, UndoResult::Status::Undone);
    ASSERT_EQ(result.files.size(), kFiles);
    for (std::size_t i = 0; i < kFiles; ++i) {
        EXPECT_EQ(result.files[i].outcome, UndoOutcome::Restored) << paths[i];
        // One step back, not two: the text from between the runs returns, not the one with gammal.
        EXPECT_EQ(readFileBytes(paths[i]), std::string(4000, 'a') + " mellan\r\n") << paths[i];
    }
}

TEST_F(UndoStoreTest, RecordCutShortByAKillIsPassedOver)
{
    const std::string path = folder.write("a.txt", "före\r\n");
    {
        UndoStore store(options());
        rewriteLikeTheRun(store, {path}, [](std::size_t) { return "efter\r\n"; });
    }
    // Append mode puts the broken record behind the whole ones from the run. It stops after the
    // path with nothing to end it, as when a write is cut off.
    std::ofstream journal(stateFolder() + "/undo.journal", std::ios::binary | std::ios::app);
    journal << "K 1 L " << stateFolder() << "/kept/kept-x " << path;
    journal.close();
    UndoStore store(options());
    const UndoResult result = store.undoLastRun();
    // The whole record in front still counts, and the torn one adds no report of its own.
    ASSERT_EQ(result.files.size(), 1u);
    EXPECT_EQ(result.files[0].outcome, UndoOutcome::Restored);
    EXPECT_EQ(readFileBytes(path), "före\r\n");
}

TEST_F(UndoStoreTest, FileSavedByAnotherProgramAfterTheRunReadItIsNotKept)
{
    const std::string path = folder.write("a.txt", "före\r\n");
    struct stat read {};
    // What a run would remember from reading the file. The write that follows changes the size and
    // the times, so path no longer matches it.
    ASSERT_EQ(::lstat(path.c_str(), &read), 0);
    folder.write("a.txt", "någon annans version\r\n");
    UndoStore store(options());
    store.beginRun();
    // False alone does not say why no version was kept. notUndoable() does: it stays empty here,
    // where the run leaves the file alone, and names the file in the next test, where it is
    // rewritten without an undo.
    EXPECT_FALSE(store.keepBeforeRename(path, read));
    EXPECT_TRUE(store.notUndoable().empty()) << "the run leaves that file alone: nothing to undo";
    store.endRun();
    EXPECT_FALSE(store.canUndo());
}

// Two copies of the program: while one runs, the other neither undoes nor
// records; its files are rewritten without a way back.
TEST_F(UndoStoreTest, OneRunOrUndoAtATime)
{
    const std::string path = folder.write("a.txt", "före\r\n");
    // Both stores live in one process, so the lock has to hold between two objects. A classic
    // fcntl record lock would not do, as it never conflicts within its own process.
    UndoStore running(options());
    UndoStore other(options());
    running.beginRun();
    EXPECT_EQ(other.undoLastRun().status, UndoResult::Status::Busy);
    // Starting a run beside another one neither waits nor fails; the store just records nothing,
    // and the file asked about below is named as not undoable.
    other.beginRun();
    struct stat old {};
    ASSERT_EQ(::lstat(path.c_str(), &old), 0);
    EXPECT_FALSE(other.keepBeforeRename(path, old));
    EXPECT_EQ(other.notUndoable(), std::vector<std::string>{path});
    other.endRun();
    running.endRun();
    // The lock is free again, so the answer is no longer Busy. Neither run kept a version, so
    // there is nothing to put back.
    EXPECT_EQ(other.undoLastRun().status, UndoResult::Status::NothingToUndo);
}

TEST_F(UndoStoreTest, StateFolderFollowsXdgStateHome)
{
    const std::string state = (folder.root().parent_path() / "xdg").string();
    const char* saved = std::getenv("XDG_STATE_HOME");
    // Copied before the variable is changed, since setenv may invalidate the text that getenv
    // pointed to. Afterwards saved is merely tested for null.
    const std::string savedValue = saved ? saved : "";
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    EXPECT_EQ(UndoStore::defaultStateFolder(), state + "/brisano");
    UndoStore store;
    EXPECT_EQ(store.stateFolder(), state + "/brisano");
    // A variable that was not set is removed again; setting it to an empty text would be a
    // different state for the tests that follow.
    if (saved)
        ::setenv("XDG_STATE_HOME", savedValue.c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
}

TEST_F(UndoStoreTest, CopiesStopAtTheCapAndTheRestCannotBeUndone)
{
    const std::string small = folder.write("liten.txt", std::string(600, 'a'));
    const std::string large = folder.write("stor.txt", std::string(600, 'b'));
    UndoStoreOptions capped = options(KeepMode::Copy);
    // The first copy brings the total to 600 bytes and fits. The second would bring it to 1200,
    // over the cap, so that file gets no version. Links are forbidden here, as they would keep
    // both files without copying a byte.
    capped.copyCapBytes = 1000;
    UndoStore store(capped);
    rewriteLikeTheRun(store, {small, large}, [](std::size_t) { return "ny\r\n"; });
    EXPECT_EQ(store.notUndoable(), std::vector<std::string>{large});

    const UndoResult result = store.undoLastRun();
    // The file without a version does not come up as failed in the undo; notUndoable() has named
    // it already after the run.
    ASSERT_EQ(result.files.size(), 1u);
    EXPECT_EQ(result.files[0].path, small);
    EXPECT_EQ(readFileBytes(small), std::string(600, 'a'));
    EXPECT_EQ(readFileBytes(large), "ny\r\n") << "rewritten all the same, without a way back";
}

// A run killed after some of its renames: the undo covers exactly those.
TEST_F(UndoStoreTest, KilledRunLeavesAnUndoOfTheRenamedFilesOnly)
{
    const std::vector<std::string> paths = {folder.write("1.txt", "ett\r\n"), folder.write("2.txt", "två\r\n"),
                                            folder.write("3.txt", "tre\r\n")};
    // The run needs a process of its own, because SIGKILL ends it with no destructor and no
    // endRun. What the parent then finds is what had reached the files by that moment.
    const pid_t child = ::fork();
    // The child must not leave this block: back in gtest it would destroy the fixture and delete
    // the folder that the parent is about to check.
    if (child == 0) {
        UndoStore store(options());
        // Kept all three, renamed the first, then killed.
        rewriteLikeTheRun(store, paths, [](std::size_t) { return "ny\r\n"; }, 1);
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Makes sure the child was ended by a signal and did not run on to its exit.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(readFileBytes(paths[0]), "ny\r\n");

    UndoStore store(options());
    const UndoResult result = store.undoLastRun();
    ASSERT_EQ(result.files.size(), 1u) << "the files never renamed are dropped without a word";
    EXPECT_EQ(result.files[0].path, paths[0]);
    EXPECT_EQ(result.files[0].outcome, UndoOutcome::Restored);
    EXPECT_EQ(readFileBytes(paths[0]), "ett\r\n");
    EXPECT_EQ(readFileBytes(paths[1]), "två\r\n");
    EXPECT_EQ(readFileBytes(paths[2]), "tre\r\n");
}

// Saved over after the run with the same size and its modification time put
// back (touch -r, rsync): only the change time tells, and the user's work stays.
TEST_F(UndoStoreTest, FileWhoseTimeWasPutBackIsLeftAlone)
{
    const std::string path = folder.write("sida.html", "före\r\n");
    UndoStore store(options());
    rewriteLikeTheRun(store, {path}, [](std::size_t) { return "efter\r\n"; });
    // The file as the run left it. Its times are put back below, so that size, inode and
    // modification time all match again.
    struct stat run {};
    ASSERT_EQ(::lstat(path.c_str(), &run), 0);
    // Edited in place until the clock gives the change a time of its own.
    struct stat edited {};
    // Keeps the loop finite on a file system whose change time is too coarse to move between two
    // writes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        // Opening for both reading and writing does not truncate, and efter and EFTER have the
        // same length, so size and inode stay. Change times come from a clock that moves in steps,
        // so an edit right after the run can get the very same one; hence the repeated writes.
        std::fstream edit(path, std::ios::in | std::ios::out | std::ios::binary);
        edit << "EFTER\r\n";
        edit.close();
        ASSERT_EQ(::lstat(path.c_str(), &edited), 0);
    } while (edited.st_ctim.tv_sec == run.st_ctim.tv_sec && edited.st_ctim.tv_nsec == run.st_ctim.tv_nsec &&
             std::chrono::steady_clock::now() < deadline);
    const struct timespec back[2] = {run.st_atim, run.st_mtim};
    // utimensat can set the access and modification times but not the change time, which the call
    // itself moves forward. That one trace is what the undo has to notice.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), back, AT_SYMLINK_NOFOLLOW), 0);

    const UndoResult result = store.undoLastRun();
    ASSERT_EQ(result.files.size(), 1u);
    EXPECT_EQ(result.files[0].outcome, UndoOutcome::ChangedSince);
    EXPECT_EQ(readFileBytes(path), "EFTER\r\n");
}

// A restore that fails keeps the version it needs: the next undo tries again.
TEST_F(UndoStoreTest, FailedRestoreIsTriedAgainByTheNextUndo)
{
    const std::string first = folder.write("första.txt", "ett\r\n");
    const std::string second = folder.write("andra.txt", "två\r\n");
    for (const KeepMode mode : {KeepMode::Link, KeepMode::Copy}) {
        SCOPED_TRACE(mode == KeepMode::Link ? "link" : "copy");
        // Both files start each mode with their old text again, whatever the mode before left in
        // them.
        writeBytes(first, "ett\r\n");
        writeBytes(second, "två\r\n");
        UndoStoreOptions faulty = options(mode);
        faulty.fileCalls = &FaultyFileCalls::calls();
        UndoStore store(faulty);
        rewriteLikeTheRun(store, {first, second}, [](std::size_t) { return "ny\r\n"; });
        // The second file's rename back fails, as on a full disk.
        FaultyFileCalls::failNth(FileCall::Renameat, 1, ENOSPC);
        // The fault was set after the run, so the run's own renames do not count. Counting starts
        // at 0, so 1 means the second rename of this undo, the one onto andra.txt.
        const UndoResult failed = store.undoLastRun();
        // The faults are shared by all users of FaultyFileCalls, so they are cleared before
        // anything else can run into them.
        FaultyFileCalls::reset();
        ASSERT_EQ(failed.files.size(), 2u);
        EXPECT_EQ(failed.files[0].outcome, UndoOutcome::Restored);
        EXPECT_EQ(failed.files[1].outcome, UndoOutcome::Failed);
        EXPECT_FALSE(failed.files[1].error.empty());
        EXPECT_EQ(readFileBytes(second), "ny\r\n");
        EXPECT_TRUE(store.canUndo()) << "the file not put back can still be undone";

        // A new store with the ordinary file calls, as after a restart. The file that came back
        // the first time has left the undo, so one report remains.
        const UndoResult again = UndoStore(options(mode)).undoLastRun();
        ASSERT_EQ(again.files.size(), 1u);
        EXPECT_EQ(again.files[0].path, second);
        EXPECT_EQ(again.files[0].outcome, UndoOutcome::Restored);
        EXPECT_EQ(readFileBytes(first), "ett\r\n");
        EXPECT_EQ(readFileBytes(second), "två\r\n");
        // This store took no part in the second undo, so it can give the right answer only by
        // looking at the state folder again.
        EXPECT_FALSE(store.canUndo());
        EXPECT_EQ(keptCount(), 0u);
    }
}

// Every failure of recording a file's undo, or of making the record durable,
// leaves that file named as one that cannot be undone, and a later undo does
// not trust what was recorded for it.
TEST_F(UndoStoreTest, FailuresOfTheRecordCountTheFilesAsNotUndoable)
{
    struct Case
    {
        const char* name;
        FileCall call;
        // Which call of that kind fails, counted from 0 from the moment the fault is set.
        int nth;
        KeepMode mode;
        std::vector<std::size_t> notUndoable; // of the files a, b
    };
    // The numbers follow the calls the store makes and their order, so they must change when those
    // do. Write 1 carries the keeps of the group and write 2 the record of the first rename. For
    // two files this small a copy takes two sendfile calls, so number 2 is the first one for b.
    const std::vector<Case> cases = {
        {"link of the first file: a copy instead", FileCall::Linkat, 0, KeepMode::Link, {}},
        {"copy of the second file", FileCall::Sendfile, 2, KeepMode::Copy, {1}},
        // The kept versions of a group go in with one write: a failed one costs the group.
        {"journal records of the group's keeps", FileCall::Write, 1, KeepMode::Link, {0, 1}},
        {"journal record of the first rename", FileCall::Write, 2, KeepMode::Link, {0}},
        {"flush of the copies", FileCall::Syncfs, 0, KeepMode::Copy, {0, 1}},
        {"flush of the kept folder", FileCall::Fsync, 1, KeepMode::Link, {0, 1}},
        {"flush of the journal", FileCall::Fdatasync, 2, KeepMode::Link, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> paths = {folder.write("a.txt", "a före\r\n"),
                                                folder.write("b.txt", "b före\r\n")};
        UndoStoreOptions faulty = options(c.mode);
        faulty.fileCalls = &FaultyFileCalls::calls();
        UndoStore store(faulty);
        // Set after the store is made and just before the run, so the counting begins with the
        // calls of the run.
        FaultyFileCalls::failNth(c.call, c.nth, EIO);
        rewriteLikeTheRun(store, paths, [](std::size_t i) { return "efter " + std::to_string(i) + "\r\n"; });
        // A number past the last such call would fail nothing, and the case would pass without
        // having tested its failure.
        EXPECT_TRUE(FaultyFileCalls::fired());
        FaultyFileCalls::reset();
        std::vector<std::string> expected;
        for (const std::size_t i : c.notUndoable)
            expected.push_back(paths[i]);
        // Compared with its order: the files are named in the order of the run.
        EXPECT_EQ(store.notUndoable(), expected);

        // A new store knows just what is on disk, so this shows whether the journal itself keeps a
        // dropped file out, not merely the memory of the store that saw the failure.
        const UndoResult result = UndoStore(options(c.mode)).undoLastRun();
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const bool undoable = std::find(c.notUndoable.begin(), c.notUndoable.end(), i) == c.notUndoable.end();
            // For i = 1 this is "b före" after a restore and "efter 1" where the undo was lost.
            // Both texts are checked, as a restore from a doubtful record would be wrong too.
            EXPECT_EQ(readFileBytes(paths[i]), undoable ? std::string(1, char('a' + i)) + " före\r\n"
                                                        : "efter " + std::to_string(i) + "\r\n")
                << paths[i];
        }
        for (const UndoFileReport& file : result.files)
            EXPECT_EQ(file.outcome, UndoOutcome::Restored) << file.path << ": a dropped file is not reported";
    }
}

// A state folder or journal someone else may have written is not used: the
// run keeps no undo, with the reason, and an undo refuses to touch anything.
TEST_F(UndoStoreTest, StateFolderOrJournalOthersMayChangeIsRefused)
{
    const std::string path = folder.write("sida.html", "före\r\n");
    const fs::path state = stateFolder();
    const fs::path elsewhere = folder.root().parent_path() / "annans";
    // spoil changes the state folder after a run has left a valid undo there, so the refusal comes
    // from that one change.
    struct Case
    {
        const char* name;
        std::function<void()> spoil;
    };
    // The owner stays the same throughout; the mode or the link is what counts. 0770 adds writing
    // for the group, 0757 for all others, and 0622 lets both write the journal. In the link cases
    // the real content is moved away and reached through the link, so it still reads as before.
    const std::vector<Case> cases = {
        {"state folder writable by the group", [&] { fs::permissions(state, fs::perms(0770)); }},
        {"state folder writable by all", [&] { fs::permissions(state, fs::perms(0757)); }},
        {"state folder is a link",
         [&] {
             fs::rename(state, elsewhere);
             fs::create_directory_symlink(elsewhere, state);
         }},
        {"journal writable by others", [&] { fs::permissions(state / "undo.journal", fs::perms(0622)); }},
        {"journal is a link",
         [&] {
             fs::rename(state / "undo.journal", elsewhere.string() + ".journal");
             fs::create_symlink(elsewhere.string() + ".journal", state / "undo.journal");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path, "före\r\n");
        {
            // The store is gone before spoil runs, and the one made afterwards meets the changed
            // folder for the first time.
            UndoStore store(options());
            rewriteLikeTheRun(store, {path}, [](std::size_t) { return "efter\r\n"; });
        }
        c.spoil();
        UndoStore store(options());
        EXPECT_FALSE(store.canUndo());
        const UndoResult refused = store.undoLastRun();
        EXPECT_EQ(refused.status, UndoResult::Status::Unsafe);
        EXPECT_EQ(readFileBytes(path), "efter\r\n");

        // A refused state folder does not stop a run: the file is rewritten, and what is lost is
        // the way back, with the reason given by undoOff().
        rewriteLikeTheRun(store, {path}, [](std::size_t) { return "tredje\r\n"; });
        EXPECT_EQ(store.undoOff(), UndoOff::Unsafe);
        EXPECT_EQ(store.notUndoable(), std::vector<std::string>{path});
        // remove_all takes away a link and not what it points to, so the folder behind it is
        // removed by itself. Removing a path that does not exist is no error, so the same three
        // lines serve all cases.
        fs::remove_all(state);
        fs::remove_all(elsewhere);
        fs::remove(elsewhere.string() + ".journal");
    }
}

// Records that point outside what the run recorded are passed over: a kept
// version in a folder the journal never named, or not named as kept.
TEST_F(UndoStoreTest, JournalPointingOutsideTheKeptFoldersIsIgnored)
{
    const std::string target = folder.write("mål.txt", "före\r\n");
    const std::string foreign = folder.write("främmande.txt", "någon annans\r\n");
    UndoStore store(options());
    rewriteLikeTheRun(store, {target}, [](std::size_t) { return "efter\r\n"; });
    const std::string journal = stateFolder() + "/undo.journal";
    std::string text = readFileBytes(journal);
    // Finds the first kept path in the journal by its known beginning, without relying on the rest
    // of the record's layout.
    const std::size_t kept = text.find(stateFolder() + "/kept/kept-");
    ASSERT_NE(kept, std::string::npos);
    // The path runs up to the next space, so replacing end - kept characters changes the path and
    // leaves the rest of the record as it was.
    const std::size_t end = text.find(' ', kept);
    // Three ways to point elsewhere: a file in quite another folder, a path that begins with the
    // kept folder but climbs out of it again, and a name in the right folder that lacks the kept-
    // beginning. Comparing the start of the path with the folder would catch just the first.
    for (const std::string& other : {foreign, stateFolder() + "/kept/../../" + fs::path(foreign).filename().string(),
                                     stateFolder() + "/kept/annat-namn"}) {
        SCOPED_TRACE(other);
        // Starts from the untouched journal each time, so the changes do not add up.
        std::string spoiled = text;
        spoiled.replace(kept, end - kept, other);
        writeBytes(journal, spoiled);
        const UndoResult result = UndoStore(options()).undoLastRun();
        ASSERT_EQ(result.files.size(), 1u);
        // The target is still reported, as one whose version is lost, so the user learns that it
        // did not come back.
        EXPECT_EQ(result.files[0].outcome, UndoOutcome::KeptLost);
        EXPECT_EQ(readFileBytes(target), "efter\r\n");
        EXPECT_EQ(readFileBytes(foreign), "någon annans\r\n");
    }
}

// On a full disk the kept versions of the files already replaced give way:
// the file that did not fit is written after all, and the files whose
// versions went are named as not undoable.
TEST_F(UndoStoreTest, KeptVersionsGiveWayWhenTheDiskIsFull)
{
    const std::vector<std::string> paths = {folder.write("1.txt", "gammal ett\r\n"),
                                            folder.write("2.txt", "gammal två\r\n")};
    // Static because the local structs below can use a function's static variables but not its
    // ordinary locals, and atomic because one thread may wait in fileStarted while another reports
    // the rename.
    static std::atomic<bool> renamedOne{false};
    static std::atomic<bool> full{false};
    static std::atomic<bool> released{false};
    // Static values outlast the call, so they are set back here in case the test is repeated in
    // one process.
    renamedOne = false;
    full = false;
    released = false;
    // Passes all calls on to the real store and notes two moments on the way: the first file is in
    // place, and kept versions were given up.
    struct Recorder final : UndoRecorder
    {
        explicit Recorder(UndoStore& s) : store(s) {}
        void beginRun() override { store.beginRun(); }
        bool keepBeforeRename(const std::string& p, struct stat& o) override { return store.keepBeforeRename(p, o); }
        void makeKeptDurable() override { store.makeKeptDurable(); }
        void renamed(const std::string& p, const struct stat& n) override
        {
            // The store hears of the rename before the flag goes up, so once the disk fills the
            // first file already counts as replaced and its version can be given up.
            store.renamed(p, n);
            renamedOne = true;
        }
        bool releaseKeptForRoom() override
        {
            // Takes the store's own answer, so the disk stays full if nothing was released.
            released = store.releaseKeptForRoom();
            return released;
        }
        void endRun() override { store.endRun(); }
        UndoStore& store;
    };
    // The disk fills up once the first file is in place: the second file's
    // writes find no room until kept versions are given up.
    struct FillsUp final : RunObserver
    {
        void fileStarted(std::size_t row) override
        {
            // Rows count from 0, so this waits at the second file and lets the first one pass.
            if (row != 1)
                return;
            // If the first rename never comes, the test goes on after ten seconds and fails in its
            // checks instead of hanging.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!renamedOne && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            full = true;
        }
    } fillsUp;
    // The store keeps the ordinary file calls; the failing ones go into the settings of the run.
    // So it is the run's own writes that find no room, not the journal's.
    UndoStore store(options());
    Recorder recorder(store);
    FaultyFileCalls::reset();
    // Returns ENOSPC for writes from the moment full is set until released is, and 0, meaning no
    // fault, for everything else.
    FaultyFileCalls::setFailWhen(
        [](FileCall call) { return call == FileCall::Write && full && !released ? ENOSPC : 0; });
    // With one file to a group the first file can be renamed before the second is written. In a
    // shared group its rename might have to wait for the second file, which is itself waiting for
    // that rename.
    RunSettings settings{.groupFiles = 1, .fileCalls = &FaultyFileCalls::calls()};
    settings.undo = &recorder;
    const std::vector<RowReport> reports = runReplacement(RunRequest{{{"gammal", "ny"}}, paths}, &fillsUp, settings);
    FaultyFileCalls::reset();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(released);
    EXPECT_EQ(reports[1].outcome, RowOutcome::Rewritten) << reports[1].error;
    EXPECT_EQ(readFileBytes(paths[1]), "ny två\r\n");
    // The first file paid for the second: its new text stays, and the undo below covers the second
    // file alone.
    EXPECT_EQ(store.notUndoable(), std::vector<std::string>{paths[0]});
    const UndoResult result = store.undoLastRun();
    ASSERT_EQ(result.files.size(), 1u);
    EXPECT_EQ(result.files[0].path, paths[1]);
    EXPECT_EQ(readFileBytes(paths[0]), "ny ett\r\n");
    EXPECT_EQ(readFileBytes(paths[1]), "gammal två\r\n");
}

// A file system of its own, mounted for the test, stands for another disk:
// the old inode is kept in a hidden folder at its top, never in the user's
// folders.
class OtherFileSystem : public UndoStoreTest
{
protected:
    void SetUp() override
    {
        m_mount = folder.root() / "monterad";
        fs::create_directory(m_mount);
        // The user is checked first, so mount is not tried without root. The skip leaves SetUp
        // before m_mounted is set, and gtest then does not run the test body.
        if (::geteuid() != 0 || ::mount("tmpfs", m_mount.c_str(), "tmpfs", 0, "size=8m,mode=0755") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
        m_mounted = true;
    }
    void TearDown() override
    {
        // TearDown comes before the fixture's members are destroyed, so the folder is an ordinary
        // one again when TempFolder removes it. MNT_DETACH takes the mount out of the tree even if
        // something in it is still open.
        if (m_mounted)
            ::umount2(m_mount.c_str(), MNT_DETACH);
    }

    fs::path m_mount;
    bool m_mounted = false;
};

TEST_F(OtherFileSystem, OldInodeIsKeptInAHiddenFolderAtItsTop)
{
    // In a subfolder, so that the top of the file system and the file's own folder are two
    // different places.
    const std::string path = (m_mount / "undermapp" / "sida.html").string();
    fs::create_directories(m_mount / "undermapp");
    writeBytes(path, "gammal\r\n");
    const FileSnapshot before = snapshotOf(path);
    UndoStore store(options());
    rewriteLikeTheRun(store, {path}, [](std::size_t) { return "ny\r\n"; });

    // The name carries the user's number, so two users of one disk get different folders, and mode
    // 0700 below closes it to the others.
    const fs::path hidden = m_mount / (".brisano-" + std::to_string(::getuid()));
    struct stat status {};
    ASSERT_EQ(::lstat(hidden.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(keptCount(), 0u) << "a link, not a copy in the state folder";
    EXPECT_EQ(fs::directory_iterator(m_mount / "undermapp")->path().filename(), "sida.html");

    const UndoResult result = store.undoLastRun();
    ASSERT_EQ(result.files.size(), 1u);
    EXPECT_EQ(result.files[0].outcome, UndoOutcome::Restored);
    EXPECT_EQ(snapshotOf(path), before);
}

TEST_F(OtherFileSystem, HiddenFolderThatIsALinkIsRefusedForACopy)
{
    const fs::path elsewhere = m_mount / "annanstans";
    fs::create_directory(elsewhere);
    // The link takes the hidden folder's name before the run, so the store finds it there instead
    // of making a folder.
    fs::create_directory_symlink(elsewhere, m_mount / (".brisano-" + std::to_string(::getuid())));
    const std::string path = (m_mount / "sida.html").string();
    writeBytes(path, "gammal\r\n");
    UndoStore store(options());
    rewriteLikeTheRun(store, {path}, [](std::size_t) { return "ny\r\n"; });
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing goes through the link";
    EXPECT_EQ(keptCount(), 1u) << "a copy in the state folder instead";
    // at(0) throws when the report is empty, which fails the test; an index in brackets would read
    // past the end.
    EXPECT_EQ(store.undoLastRun().files.at(0).outcome, UndoOutcome::Restored);
    EXPECT_EQ(readFileBytes(path), "gammal\r\n");
}

// An undo killed mid-way, just before it puts back file n (another n in each
// trial, both ways of keeping), has put back exactly the files before it and
// left the others as the run wrote them; a later undo puts back the rest and
// reports just those. The child stops at the rename onto file n and says so
// through a pipe, so every kill lands where it is aimed.
TEST_F(UndoStoreTest, KilledUndoLeavesEachFileOldOrNew)
{
    constexpr int kFiles = 16;
    constexpr int kTrials = 24;
    std::vector<std::string> paths;
    std::vector<std::string> names;
    std::vector<std::string> oldContent;
    for (int i = 0; i < kFiles; ++i) {
        // 48 KiB of one letter and then the file's number. With 16 files the letters already
        // differ, and the number would tell the files apart even if they repeated, so a version
        // put back into the wrong file is noticed.
        oldContent.push_back(std::string(48 * 1024, static_cast<char>('a' + i % 26)) + std::to_string(i));
        paths.push_back(folder.write("fil-" + std::to_string(i) + "-å.txt", oldContent.back()));
        // Bare names, because the target of a renameat may be given relative to an open folder;
        // the child's hook compares names for the same reason.
        names.push_back(fs::path(paths.back()).filename().string());
    }
    const auto newContent = [](std::size_t i) { return "ny " + std::to_string(i) + "\r\n"; };
    // What the folder holds besides the files themselves.
    const auto others = [&] {
        std::vector<std::string> found;
        for (const auto& item : fs::directory_iterator(folder.root()))
            if (std::find(names.begin(), names.end(), item.path().filename().string()) == names.end())
                found.push_back(item.path().filename().string());
        return found;
    };
    std::mt19937 random(11);
    for (int trial = 0; trial < kTrials; ++trial) {
        // Even trials copy and odd ones link, so each way gets twelve of the 24.
        const KeepMode mode = trial % 2 == 0 ? KeepMode::Copy : KeepMode::Link;
        // Stop before rename n (from 1): n - 1 files are back, the rest not.
        const int stopAt = std::uniform_int_distribution<int>(2, kFiles)(random);
        // Renames are counted from 1 and files from 0. With stopAt 5, files 0 to 3 are back and
        // the kill meets file 4, which is stopAt - 1. The smallest value is 2, so at least one
        // file has been put back.
        SCOPED_TRACE("trial " + std::to_string(trial) + (mode == KeepMode::Copy ? ", copies" : ", links") +
                     ", stopped before putting back file " + std::to_string(stopAt - 1));
        for (int i = 0; i < kFiles; ++i)
            writeBytes(paths[static_cast<std::size_t>(i)], oldContent[static_cast<std::size_t>(i)]);
        {
            UndoStore store(options(mode));
            rewriteLikeTheRun(store, paths, newContent);
        }
        // The folder holds nothing extra before the undo, so whatever is found after the kill was
        // left by the undo.
        ASSERT_TRUE(others().empty());

        int fds[2];
        // Made before the fork so that both processes have it; each then closes the end it does
        // not use.
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            int renames = 0;
            FaultyFileCalls::reset();
            // Called before the rename is made, so stopping in here leaves that file exactly as
            // the run wrote it.
            FaultyFileCalls::setBefore([&](FileCall call, const char* to) {
                // Only the renames onto the files count, not the journal's.
                if (call != FileCall::Renameat || to == nullptr ||
                    std::find(names.begin(), names.end(), fs::path(to).filename().string()) == names.end())
                    return;
                // Says through the pipe that the place is reached and then stays there, so the
                // parent can take its time with the kill.
                if (++renames == stopAt) {
                    (void)!::write(fds[1], "k", 1);
                    // pause returns after a handled signal, so it is called again; SIGKILL is what
                    // ends the child.
                    for (;;)
                        ::pause();
                }
            });
            // The failing calls are given to the child's store alone. If its undo gets to the end,
            // the child exits at once, without running the fixture's clean-up on the shared
            // folder.
            UndoStoreOptions childOptions = options(mode);
            childOptions.fileCalls = &FaultyFileCalls::calls();
            UndoStore store(childOptions);
            (void)store.undoLastRun();
            ::_exit(0);
        }
        ::close(fds[1]);
        char said = 0;
        ssize_t got = 0;
        // Returns 1 once the child has stopped. The parent has closed its own writing end, so a
        // child that ends without a word makes this 0 instead of a wait without end. A read broken
        // off by a signal is repeated.
        while ((got = ::read(fds[0], &said, 1)) < 0 && errno == EINTR) {
        }
        ::close(fds[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Checked after the child has been killed and waited for, so a failed trial leaves no
        // paused process behind.
        ASSERT_EQ(got, 1) << "the undo ended without reaching the rename it was to stop at";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        for (int i = 0; i < kFiles; ++i) {
            const auto index = static_cast<std::size_t>(i);
            ASSERT_TRUE(fs::exists(paths[index])) << "file " << i << " is gone";
            // Both sides are compared in full, so a file that is half old and half new would fail
            // on either branch.
            if (i < stopAt - 1)
                ASSERT_EQ(readFileBytes(paths[index]), oldContent[index]) << "file " << i << " was put back";
            else
                ASSERT_EQ(readFileBytes(paths[index]), newContent(index)) << "file " << i << " was not reached";
        }
        // A copy is made beside the file and renamed over it, so a kill just
        // before that rename leaves that one copy; putting back the old
        // inode itself leaves nothing.
        for (const std::string& name : others()) {
            EXPECT_EQ(mode, KeepMode::Copy) << name;
            EXPECT_TRUE(name.starts_with("." + names[static_cast<std::size_t>(stopAt - 1)] + ".brisano-")) << name;
        }
        // Remembered so that a copy left by the kill is not blamed on the later undo, which has to
        // leave this number as it is.
        const std::size_t leftByTheKill = others().size();
        EXPECT_LE(leftByTheKill, 1u);

        UndoStore again(options(mode));
        const UndoResult result = again.undoLastRun();
        EXPECT_EQ(result.status, UndoResult::Status::Undone);
        // With stopAt 5 these are 16 - 5 + 1 = 12 files, 4 to 15; report 0 is then file 4, and so
        // on in order.
        ASSERT_EQ(result.files.size(), static_cast<std::size_t>(kFiles - stopAt + 1))
            << "the later undo reports the files it put back, and only those";
        for (std::size_t k = 0; k < result.files.size(); ++k) {
            EXPECT_EQ(result.files[k].path, paths[static_cast<std::size_t>(stopAt - 1) + k]);
            EXPECT_EQ(result.files[k].outcome, UndoOutcome::Restored) << result.files[k].path;
        }
        // Includes the files put back before the kill: the later undo must not have touched them
        // again.
        for (int i = 0; i < kFiles; ++i)
            ASSERT_EQ(readFileBytes(paths[static_cast<std::size_t>(i)]), oldContent[static_cast<std::size_t>(i)])
                << "a second undo finishes file " << i;
        EXPECT_EQ(others().size(), leftByTheKill) << "the later undo leaves nothing of its own";
        EXPECT_EQ(keptCount(), 0u);
        // Clears away the copy from the kill, or the next trial would not start with an empty
        // list. others() returns a finished list, so removing files does not disturb the loop.
        for (const std::string& name : others())
            fs::remove(folder.root() / name);
    }
}

} // namespace
