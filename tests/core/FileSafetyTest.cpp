// What a run does to the files themselves, beyond their text: every system
// call it makes fails in turn, other programs save files under its feet, the
// disk fills up, and files carry ACLs, extended attributes and set-id bits.
#include "ChildProcess.h"
#include "FaultyFileCalls.h"
#include "TempFolder.h"

#include "core/lists/FileList.h"
#include "core/lists/PairList.h"
#include "core/run/RunObserver.h"
#include "ReferenceText.h"
#include "core/run/RunReplacement.h"

#include <gtest/gtest.h>

#include <acl/libacl.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace brisano;
namespace fs = std::filesystem;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
const Pairs kPairs = {{"gammal.se", "ny-domän.se"}, {"Malmö", "Lund"}};
constexpr const char* kAttribute = "user.brisano-prov";
// Pairs whose output changes when they are applied twice: a file worked on
// twice shows it ("stad stad stad", "& Fritid & Fritid").
const Pairs kTwiceShows = {{"stad", "stad stad"}, {"&", "& Fritid"}};

std::vector<RowReport> runOn(const std::vector<std::string>& paths, const Pairs& pairs, const RunSettings& settings)
{
    FileList files;
    for (std::string path : paths)
        files.addFileFromBox(path);
    PairList pairList;
    for (const auto& [word, replacement] : pairs)
        pairList.addPair(word, replacement);
    return runReplacement(files, pairList, nullptr, settings);
}

// Names in folder other than the given files: what a run must not leave.
std::vector<std::string> strayNames(const fs::path& folder, const std::vector<std::string>& paths)
{
    std::vector<std::string> stray;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (std::find(paths.begin(), paths.end(), entry.path().string()) == paths.end())
            stray.push_back(entry.path().filename().string());
    }
    return stray;
}

std::string aclText(const std::string& path)
{
    const acl_t acl = ::acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
    if (acl == nullptr)
        return "<none>";
    char* text = ::acl_to_any_text(acl, nullptr, ',', TEXT_NUMERIC_IDS);
    std::string result = text ? text : "<none>";
    ::acl_free(text);
    ::acl_free(acl);
    return result;
}

bool setAcl(const std::string& path, const char* text)
{
    const acl_t acl = ::acl_from_text(text);
    const bool ok = acl != nullptr && ::acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl) == 0;
    if (acl)
        ::acl_free(acl);
    return ok;
}

std::string attribute(const std::string& path)
{
    char value[256];
    const ssize_t size = ::getxattr(path.c_str(), kAttribute, value, sizeof value);
    return size < 0 ? "<none>" : std::string(value, static_cast<std::size_t>(size));
}

mode_t modeOf(const std::string& path)
{
    struct stat info{};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

std::string page(int index, std::size_t size)
{
    std::string content = "<h1>Sida " + std::to_string(index) + "</h1>\r";
    while (content.size() < size)
        content += "Besök gammal.se i Malmö, rad " + std::to_string(content.size()) + "\r\n";
    return content;
}

// A page of at least size bytes that kTwiceShows changes.
std::string townPage(int index, std::size_t size)
{
    std::string content = "<h1>Sida " + std::to_string(index) + "</h1>\r\n";
    while (content.size() < size)
        content += "Malmö stad & Lund, rad " + std::to_string(content.size()) + "\r\n";
    return content;
}

class FileSafety : public ::testing::Test
{
protected:
    void TearDown() override { FaultyFileCalls::reset(); }
    TempFolder folder;
};

// Every call the run makes on files, failed in turn at each place it is
// made, with EIO and with ENOSPC (and a write that takes nothing): each file
// holds its old or its new content, a row reported rewritten holds the new
// one, a failure is reported, and the run goes on with the next row.
TEST_F(FileSafety, EveryFailingFileCallLeavesOldOrNewContentAndIsReported)
{
    const std::vector<std::pair<std::string, std::string>> files = {
        {"först.html", page(0, 300)},
        {"med-acl.html", page(1, 300)},
        {"i-bitar.html", page(2, 3000)}, // streamed in small pieces
        {"sist.html", "inget att byta\n"},
    };
    std::vector<std::string> paths;
    std::vector<std::string> newContent;
    const auto restore = [&] {
        paths.clear();
        newContent.clear();
        for (const auto& [name, content] : files) {
            const std::string path = folder.write(name, content);
            paths.push_back(path);
            newContent.push_back(referenceRewrite(content, kPairs));
            ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        }
        ASSERT_TRUE(setAcl(paths[1], "u::rw-,u:65534:r--,g::r--,m::r--,o::---"));
        ASSERT_EQ(::setxattr(paths[1].c_str(), kAttribute, "värde", 6, 0), 0);
    };
    restore();
    const std::string acl = aclText(paths[1]);

    for (const std::size_t groupFiles : {std::size_t{1}, std::size_t{256}}) {
        const RunSettings settings{.inMemoryBytes = 1000, .streamPieceBytes = 700, .groupFiles = groupFiles,
                                   .fileCalls = &FaultyFileCalls::calls()};
        FaultyFileCalls::reset();
        restore();
        for (const RowReport& report : runOn(paths, kPairs, settings))
            ASSERT_FALSE(leftUntouched(report.outcome)) << report.path;
        std::vector<int> counts;
        for (int call = 0; call < static_cast<int>(FileCall::Count); ++call)
            counts.push_back(FaultyFileCalls::count(static_cast<FileCall>(call)));

        for (int call = 0; call < static_cast<int>(FileCall::Count); ++call) {
            const auto kind = static_cast<FileCall>(call);
            for (int nth = 0; nth < counts[static_cast<std::size_t>(call)]; ++nth) {
                for (const int error : {EIO, ENOSPC, 0}) {
                    if (error == 0 && kind != FileCall::Write)
                        continue;
                    SCOPED_TRACE(std::string(fileCallName(kind)) + " #" + std::to_string(nth) + " fails with " +
                                 (error ? std::strerror(error) : "nothing written") + ", groups of " +
                                 std::to_string(groupFiles));
                    restore();
                    FaultyFileCalls::failNth(kind, nth, error);
                    const std::vector<RowReport> reports = runOn(paths, kPairs, settings);
                    ASSERT_TRUE(FaultyFileCalls::fired());
                    ASSERT_EQ(reports.size(), files.size());
                    int failed = 0;
                    for (std::size_t i = 0; i < files.size(); ++i) {
                        const std::string now = readFileBytes(paths[i]);
                        ASSERT_TRUE(now == files[i].second || now == newContent[i])
                            << paths[i] << " holds " << now.size() << " bytes of neither";
                        if (!leftUntouched(reports[i].outcome)) {
                            EXPECT_EQ(now, newContent[i]) << paths[i] << " reported " << toString(reports[i].outcome);
                            EXPECT_EQ(modeOf(paths[i]), 0640u) << paths[i];
                            // A flush after the rename that failed is a failure shown, on new content.
                            if (reports[i].outcome == RowOutcome::RewrittenUnconfirmed)
                                ++failed;
                        } else {
                            ++failed;
                            EXPECT_EQ(now, files[i].second) << paths[i] << " failed but changed";
                        }
                    }
                    if (!leftUntouched(reports[1].outcome)) {
                        EXPECT_EQ(aclText(paths[1]), acl);
                        EXPECT_EQ(attribute(paths[1]), "värde");
                    }
                    // A disk out of space may have room once the group is in;
                    // any other failure shows.
                    if (error != ENOSPC && kind != FileCall::Close && kind != FileCall::Unlink) {
                        EXPECT_GE(failed, 1);
                    }
                    // Alone in its group, a failure costs one row only.
                    if (groupFiles == 1) {
                        EXPECT_LE(failed, 1);
                    }
                    EXPECT_EQ(strayNames(folder.root(), paths), std::vector<std::string>{});
                }
            }
        }
    }
}

// What another program saves over page(0, 200): other bytes, as many.
std::string sameSizeOtherText()
{
    std::string text = page(0, 200);
    text[0] = text[0] == '#' ? '%' : '#';
    return text;
}

// Another program saves a file after the run has read it and before its new
// content takes its place: the other program's version stays, the row says
// why, and the run's temporary file is gone.
TEST_F(FileSafety, FileChangedByAnotherProgramDuringTheRunKeepsThatVersion)
{
    struct Change { const char* name; std::function<void(const std::string&)> apply; std::string expected; };
    const std::vector<Change> changes = {
        {"saved in place",
         [](const std::string& path) { std::ofstream(path, std::ios::app) << "annan text"; },
         page(0, 200) + "annan text"},
        {"replaced by a rename",
         [](const std::string& path) {
             std::ofstream(path + ".ny") << "helt ny";
             fs::rename(path + ".ny", path);
         },
         "helt ny"},
        {"same size, later time",
         [](const std::string& path) {
             const timespec times[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
             ::utimensat(AT_FDCWD, path.c_str(), times, 0);
         },
         page(0, 200)},
        {"removed", [](const std::string& path) { fs::remove(path); }, "<removed>"},
        // Only the change time tells of this save.
        {"same size, time put back",
         [](const std::string& path) {
             struct stat before {};
             ::stat(path.c_str(), &before);
             std::ofstream(path, std::ios::binary | std::ios::trunc) << sameSizeOtherText();
             const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
             ::utimensat(AT_FDCWD, path.c_str(), times, 0);
         },
         sameSizeOtherText()},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const std::string first = folder.write("ändras.html", page(0, 200));
        const std::string second = folder.write("sedan.html", page(1, 200));
        // The other program strikes when the run opens the second file,
        // while the first one's new content waits in the group.
        bool struck = false;
        FaultyFileCalls::reset();
        FaultyFileCalls::setBefore([&](FileCall call, const char* path) {
            if (call == FileCall::Open && path && std::string(path) == second && !struck) {
                struck = true;
                change.apply(first);
            }
        });

        const auto reports = runOn({first, second}, kPairs, RunSettings{.fileCalls = &FaultyFileCalls::calls()});

        ASSERT_TRUE(struck);
        EXPECT_EQ(reports[0].outcome, RowOutcome::ChangedDuringRun) << toString(reports[0].outcome);
        EXPECT_EQ(fs::exists(first) ? readFileBytes(first) : "<removed>", change.expected);
        EXPECT_EQ(reports[1].outcome, RowOutcome::Rewritten);
        EXPECT_EQ(readFileBytes(second), referenceRewrite(page(1, 200), kPairs));
        EXPECT_EQ(strayNames(folder.root(), {first, second}), std::vector<std::string>{});
        FaultyFileCalls::reset();
        fs::remove(first);
    }
}

// While the run works on a large file it reads the next one ahead. Another
// program that saves that next file before the run reaches it must see the
// run rewrite what it saved, not what was read ahead.
TEST_F(FileSafety, FileSavedAfterItWasReadAheadIsRewrittenFromWhatWasSaved)
{
    struct Change { const char* name; std::function<void(const std::string&, const std::string&)> apply; };
    const std::vector<Change> changes = {
        {"saved in place, same size",
         [](const std::string& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }},
        {"replaced by a rename",
         [](const std::string& path, const std::string& content) {
             std::ofstream(path + ".ny", std::ios::binary) << content;
             fs::rename(path + ".ny", path);
         }},
    };
    constexpr std::size_t kLarge = std::size_t{600} << 10;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const std::string first = folder.write("stor.html", page(0, kLarge));
        const std::string second = folder.write("nasta.html", page(1, kLarge));
        // As long as the first, so only the bytes tell them apart.
        std::string saved = readFileBytes(second);
        std::replace(saved.begin(), saved.end(), 'M', 'm');
        ASSERT_NE(saved, readFileBytes(second));

        struct SaveWhenReached final : RunObserver
        {
            std::function<void()> save;
            void fileStarted(std::size_t row) override
            {
                if (row != 1)
                    return;
                // Time enough for the reading ahead to be done.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                save();
            }
        } observer;
        observer.save = [&] { change.apply(second, saved); };
        FileList files;
        for (std::string path : {first, second})
            files.addFileFromBox(path);
        PairList pairList;
        for (const auto& [word, replacement] : kPairs)
            pairList.addPair(word, replacement);

        const auto reports = runReplacement(files, pairList, &observer);

        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(reports[1].outcome, RowOutcome::Rewritten) << toString(reports[1].outcome);
        EXPECT_TRUE(readFileBytes(second) == referenceRewrite(saved, kPairs));
        EXPECT_TRUE(readFileBytes(first) == referenceRewrite(page(0, kLarge), kPairs));
    }
}

// The flush after a group's renames fails: the files hold their new content,
// which is never worked on again, and each row says so, with its counts and
// the system's error.
TEST_F(FileSafety, FailedFlushAfterTheRenamesReportsNewContentNotConfirmed)
{
    for (const int error : {ENOSPC, EIO}) {
        SCOPED_TRACE(std::strerror(error));
        const std::vector<std::string> paths = {folder.write("a.html", townPage(0, 300)),
                                                folder.write("b.html", townPage(1, 300))};
        FaultyFileCalls::reset();
        FaultyFileCalls::failNth(FileCall::Syncfs, 1, error); // the first group's second flush

        const auto reports = runOn(paths, kTwiceShows, RunSettings{.fileCalls = &FaultyFileCalls::calls()});

        ASSERT_TRUE(FaultyFileCalls::fired());
        ASSERT_EQ(reports.size(), paths.size());
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const std::string original = townPage(static_cast<int>(i), 300);
            EXPECT_EQ(readFileBytes(paths[i]), referenceRewrite(original, kTwiceShows)) << paths[i];
            EXPECT_EQ(reports[i].outcome, RowOutcome::RewrittenUnconfirmed) << toString(reports[i].outcome);
            EXPECT_EQ(reports[i].error, std::strerror(error));
            EXPECT_FALSE(leftUntouched(reports[i].outcome));
            const std::size_t towns = static_cast<std::size_t>(std::count(original.begin(), original.end(), '&'));
            EXPECT_EQ(reports[i].pairCounts, (std::vector<PairCount>{{0, towns}, {1, towns}}));
        }
        EXPECT_EQ(strayNames(folder.root(), paths), std::vector<std::string>{});
    }
}

// Without /proc an unnamed temporary file cannot be given a name: the run
// makes named ones instead, and leaves none of them behind.
TEST_F(FileSafety, WithoutProcTheRunNamesItsOwnTemporaryFiles)
{
    for (const std::size_t groupFiles : {std::size_t{1}, std::size_t{256}}) {
        SCOPED_TRACE("groups of " + std::to_string(groupFiles));
        std::vector<std::string> paths;
        for (int i = 0; i < 3; ++i)
            paths.push_back(folder.write("sida-" + std::to_string(i) + ".html", townPage(i, 400)));
        FaultyFileCalls::reset();
        FaultyFileCalls::setNoProc(true);

        const auto reports =
            runOn(paths, kTwiceShows, RunSettings{.groupFiles = groupFiles, .fileCalls = &FaultyFileCalls::calls()});

        ASSERT_EQ(reports.size(), paths.size());
        for (std::size_t i = 0; i < paths.size(); ++i) {
            EXPECT_EQ(reports[i].outcome, RowOutcome::Rewritten) << toString(reports[i].outcome) << " "
                                                                 << reports[i].error;
            EXPECT_EQ(readFileBytes(paths[i]), referenceRewrite(townPage(static_cast<int>(i), 400), kTwiceShows));
        }
        EXPECT_EQ(strayNames(folder.root(), paths), std::vector<std::string>{});
    }
}

// The reading ahead reads through the same calls as the run: when its reads
// fail, the run reads the file itself and rewrites it once, as ever.
TEST_F(FileSafety, FailedReadAheadLeavesTheFileToTheRun)
{
    constexpr std::size_t kLarge = std::size_t{600} << 10; // large enough to be read ahead
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i)
        paths.push_back(folder.write("stor-" + std::to_string(i) + ".html", townPage(i, kLarge)));
    FaultyFileCalls::reset();
    FaultyFileCalls::failReadsOffThread(std::this_thread::get_id(), EIO);

    const auto reports = runOn(paths, kTwiceShows, RunSettings{.fileCalls = &FaultyFileCalls::calls()});

    EXPECT_TRUE(FaultyFileCalls::fired()) << "nothing was read ahead through the run's file calls";
    ASSERT_EQ(reports.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(reports[i].outcome, RowOutcome::Rewritten) << toString(reports[i].outcome);
        EXPECT_TRUE(readFileBytes(paths[i]) == referenceRewrite(townPage(static_cast<int>(i), kLarge), kTwiceShows))
            << paths[i];
    }
    EXPECT_EQ(strayNames(folder.root(), paths), std::vector<std::string>{});
}

// A group is committed after a bounded amount of work, not only after a
// number of files: each commit flushes once before and once after its renames.
TEST_F(FileSafety, GroupsEndAfterTheirBytesOrTheirTime)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 6; ++i)
        paths.push_back(folder.write("sida-" + std::to_string(i) + ".html", page(i, 4000)));
    struct Case { const char* name; RunSettings settings; int commits; };
    const std::vector<Case> cases = {
        {"by files", RunSettings{.groupFiles = 3}, 2},
        {"by bytes", RunSettings{.groupBytes = 8000}, 3},
        {"by time", RunSettings{.groupTime = std::chrono::milliseconds(0)}, 6},
        {"one group", RunSettings{}, 1},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        FaultyFileCalls::reset();
        c.settings.fileCalls = &FaultyFileCalls::calls();
        for (const RowReport& report : runOn(paths, {{"x", "y"}}, c.settings))
            EXPECT_FALSE(leftUntouched(report.outcome));
        EXPECT_EQ(FaultyFileCalls::count(FileCall::Syncfs), 2 * c.commits);
    }
}

// A group that holds groupBytesWhenIdle commits at once while no other group
// commits, and not while one does: here the first group's flush waits until
// the run has opened its last file, so every file after the first group waits
// in one group for the run's end.
TEST_F(FileSafety, AGroupCommitsEarlyOnlyWhileNoOtherDoes)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 9; ++i)
        paths.push_back(folder.write("sida-" + std::to_string(i) + ".html", page(i, 4000)));
    std::mutex mutex;
    std::condition_variable changed;
    bool lastOpened = false;
    FaultyFileCalls::reset();
    FaultyFileCalls::setBefore([&](FileCall call, const char* path) {
        std::unique_lock lock(mutex);
        if (call == FileCall::Open && path && path == paths.back()) {
            lastOpened = true;
            changed.notify_all();
        }
        if (call == FileCall::Syncfs && FaultyFileCalls::count(FileCall::Syncfs) == 1)
            changed.wait_for(lock, std::chrono::seconds(10), [&] { return lastOpened; });
    });

    const Pairs pairs = {{"Malmö", "Lund"}};
    const auto reports =
        runOn(paths, pairs, RunSettings{.groupBytesWhenIdle = 8000, .fileCalls = &FaultyFileCalls::calls()});

    ASSERT_EQ(reports.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(reports[i].outcome, RowOutcome::Rewritten) << toString(reports[i].outcome);
        EXPECT_TRUE(readFileBytes(paths[i]) == referenceRewrite(page(static_cast<int>(i), 4000), pairs));
    }
    // Three files of about 3,800 bytes hold 8,000: the first three files go
    // at once, the other six together at the end. Two commits, each flushed
    // twice.
    EXPECT_EQ(FaultyFileCalls::count(FileCall::Syncfs), 4);
}

// A full disk: ten files of 1.5 MB on a 20 MB file system. Each rewrite fits
// alone; a group does not. Every file is rewritten all the same, also where
// the disk fills while an earlier group commits beside the run.
TEST_F(FileSafety, FullDiskCommitsTheGroupAndTriesTheFileAgain)
{
    const fs::path mount = folder.root() / "liten disk";
    fs::create_directory(mount);
    if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=20m") != 0)
        GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    for (const std::size_t groupBytes : {std::size_t{64} << 20, std::size_t{3} << 20}) {
        SCOPED_TRACE("groups of " + std::to_string(groupBytes) + " bytes");
        std::vector<std::string> paths;
        std::vector<std::string> expected;
        for (int i = 0; i < 10; ++i) {
            const std::string content = page(i, 1536 * 1024);
            paths.push_back((mount / ("sida-" + std::to_string(i) + ".html")).string());
            std::ofstream(paths.back(), std::ios::binary | std::ios::trunc) << content;
            expected.push_back(referenceRewrite(content, kPairs));
        }
        const auto reports = runOn(paths, kPairs, RunSettings{.groupBytes = groupBytes});
        std::vector<std::string> outcomes;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            outcomes.push_back(std::string(toString(reports[i].outcome)) + " " + reports[i].error);
            EXPECT_EQ(readFileBytes(paths[i]), expected[i]) << paths[i];
        }
        EXPECT_EQ(outcomes, std::vector<std::string>(10, "rewritten "));
        EXPECT_EQ(strayNames(mount, paths), std::vector<std::string>{});
    }
    ::umount2(mount.c_str(), MNT_DETACH);
}

// What a file carries besides its bytes comes back with the new content: an
// ACL, which the permission bits alone would widen or narrow, extended
// attributes, and the set-id bits.
TEST_F(FileSafety, RewrittenFileKeepsItsAclAndAttributes)
{
    const std::string path = folder.write("delad.html", page(0, 300));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(setAcl(path, "u::rw-,u:65534:rw-,g::r--,m::rw-,o::---"));
    if (::setxattr(path.c_str(), kAttribute, "värde", 6, 0) != 0)
        GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
    ASSERT_EQ(::setxattr(path.c_str(), "security.brisano-prov", "säker", 7, 0), 0);
    const std::string acl = aclText(path);
    const mode_t mode = modeOf(path);

    const auto reports = runOn({path}, kPairs, RunSettings{});

    EXPECT_EQ(reports[0].outcome, RowOutcome::Rewritten) << reports[0].error;
    EXPECT_EQ(readFileBytes(path), referenceRewrite(page(0, 300), kPairs));
    EXPECT_EQ(aclText(path), acl);
    EXPECT_EQ(modeOf(path), mode);
    EXPECT_EQ(attribute(path), "värde");
    char value[16] = {};
    EXPECT_EQ(::getxattr(path.c_str(), "security.brisano-prov", value, sizeof value), 7);
    EXPECT_STREQ(value, "säker");
}

// A long list of attributes, longer than a short list's room, comes back whole.
TEST_F(FileSafety, RewrittenFileKeepsAManyAttributesList)
{
    const std::string path = folder.write("märkt.html", page(1, 300));
    std::vector<std::string> names;
    for (int i = 0; i < 16; ++i)
        names.push_back("user.brisano-prov-med-ett-långt-namn-" + std::to_string(i));
    for (const std::string& name : names) {
        if (::setxattr(path.c_str(), name.c_str(), name.data(), name.size(), 0) != 0)
            GTEST_SKIP() << "no room for many user attributes here: " << std::strerror(errno);
    }

    const auto reports = runOn({path}, kPairs, RunSettings{});

    EXPECT_EQ(reports[0].outcome, RowOutcome::Rewritten) << reports[0].error;
    EXPECT_EQ(readFileBytes(path), referenceRewrite(page(1, 300), kPairs));
    for (const std::string& name : names) {
        std::string value(name.size() + 8, '\0');
        const ssize_t got = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        ASSERT_GE(got, 0) << name << ": " << std::strerror(errno);
        value.resize(static_cast<std::size_t>(got));
        EXPECT_EQ(value, name);
    }
}

TEST_F(FileSafety, OrdinaryUserKeepsTheSetIdBitsOfTheirOwnFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to hand a folder to another user";
    constexpr uid_t kNobody = 65534;
    fs::permissions(folder.root().parent_path(), fs::perms::all, fs::perm_options::replace);
    ASSERT_EQ(::chown(folder.root().c_str(), kNobody, kNobody), 0);
    const std::string path = folder.write("verktyg.sh", "#!/bin/sh\necho gammal.se\n");
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(path.c_str(), 06755), 0);

    const ChildResult child = runInChild([&](const auto& send) {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            return 2;
        send(std::string(toString(runOn({path}, kPairs, RunSettings{})[0].outcome)));
        return 0;
    });

    ASSERT_TRUE(child.exitedNormally);
    ASSERT_EQ(child.exitCode, 0);
    EXPECT_EQ(child.output, "rewritten");
    EXPECT_EQ(readFileBytes(path), "#!/bin/sh\necho ny-domän.se\n\r\n");
    EXPECT_EQ(modeOf(path), 06755u);
}

// Files in the folder whose names look like the run's temporary files are
// the user's, whoever made them: the run removes only what it made itself.
// While its new content is written, the run's own temporary file is locked.
// On file systems without unnamed files the run names and locks its own.
TEST_F(FileSafety, FilesNamedLikeTemporaryFilesAreLeftAlone)
{
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary files" : "named temporary files");
        const std::string path = folder.write("sida.html", page(0, 300));
        const std::vector<std::pair<std::string, std::string>> users = {
            {folder.write(".sida.html.brisano-AbC123", "halv"), "halv"},
            {folder.write(".htaccess.brisano-backup", "användarens"), "användarens"},
            {folder.write(".annan.html.brisano-XyZ789", "skrivs"), "skrivs"},
        };
        std::vector<std::string> kept = {path};
        for (const auto& [name, content] : users)
            kept.push_back(name);
        FaultyFileCalls::reset();
        FaultyFileCalls::setNoUnnamedFiles(!unnamed);
        bool lockedWhileWritten = true;
        FaultyFileCalls::setBefore([&](FileCall call, const char*) {
            if (call != FileCall::Syncfs)
                return;
            for (const auto& entry : fs::directory_iterator(folder.root())) {
                const std::string name = entry.path().string();
                if (name.find(".brisano-") == std::string::npos ||
                    std::find(kept.begin(), kept.end(), name) != kept.end())
                    continue;
                const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
                lockedWhileWritten = lockedWhileWritten && fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
                ::close(fd);
            }
        });

        const auto reports = runOn({path}, kPairs, RunSettings{.fileCalls = &FaultyFileCalls::calls()});

        EXPECT_EQ(reports[0].outcome, RowOutcome::Rewritten);
        EXPECT_TRUE(lockedWhileWritten);
        for (const auto& [name, content] : users) {
            EXPECT_EQ(fs::exists(name) ? readFileBytes(name) : "<removed>", content) << name;
            fs::remove(name);
        }
        EXPECT_EQ(strayNames(folder.root(), {path}), std::vector<std::string>{});
    }
}

} // namespace
