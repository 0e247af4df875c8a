// A run killed at any moment leaves every file with either its old or its new
// content, never a mix, a cut-short file or no file, and what it leaves
// besides is only its own temporary files, which the next run leaves alone
// as it leaves every file it did not make. A child process runs the replacement
// and is killed with SIGKILL: half the kills are aimed between two renames of
// a group (the child stops there and says so), half fall at random times
// over the run. Each finished row is reported through a pipe, and a row
// reported finished must already hold its new content.
#include "FaultyFileCalls.h"
#include "TempFolder.h"

#include "core/lists/FileList.h"
#include "core/lists/PairList.h"
#include "ReferenceText.h"
#include "core/run/RowReport.h"
#include "core/run/RunObserver.h"
#include "core/run/RunReplacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace brisano;
namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 30;
constexpr int kTrials = 40;
const std::vector<std::pair<std::string, std::string>> kPairs = {
    {"gammal.se", "ny-domän.se"}, {"Malmö", "Lund"}, {"<b>", "<strong>"}};

// Tells the parent about every finished row ('r') and, when aimed, about
// reaching the chosen rename ('k'), where the child then waits to be killed.
class PipeReporter final : public RunObserver
{
public:
    explicit PipeReporter(int fd) : m_fd(fd) {}
    void rowFinished(const RowReport&) override { send('r'); }
    void send(char byte) const { (void)!::write(m_fd, &byte, 1); }

private:
    int m_fd;
};

std::string oldContent(int index)
{
    std::string content = "<h1>Sida " + std::to_string(index) + "</h1>\r";
    while (content.size() < std::size_t(64 + 8 * index) << 10)
        content += "<b>Besök</b> gammal.se i Malmö, rad " + std::to_string(content.size()) + "\r\n";
    return content;
}

class CrashSafety : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < kFiles; ++i) {
            m_paths.push_back(folder.path("sida-" + std::to_string(i) + "-å.html"));
            m_old.push_back(oldContent(i));
            m_new.push_back(referenceRewrite(m_old.back(), kPairs));
        }
    }

    void restoreOldFiles()
    {
        for (int i = 0; i < kFiles; ++i)
            folder.write(fs::path(m_paths[std::size_t(i)]).filename().string(), m_old[std::size_t(i)]);
    }

    // Starts a child running the replacement, some files in pieces, so both
    // ways of writing are cut short. With stopAtRename > 0 the child stops
    // just before that rename (counted from 1). Returns its pid and the read
    // end of its report pipe.
    std::pair<pid_t, int> startRun(int stopAtRename)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            throw std::runtime_error("pipe");
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            FileList files;
            for (std::string path : m_paths)
                files.addFileFromBox(path);
            PairList pairs;
            for (const auto& [word, replacement] : kPairs)
                pairs.addPair(word, replacement);
            PipeReporter reporter(fds[1]);
            int renames = 0;
            FaultyFileCalls::reset();
            FaultyFileCalls::setBefore([&](FileCall call, const char*) {
                if (call == FileCall::Rename && ++renames == stopAtRename) {
                    reporter.send('k');
                    for (;;)
                        ::pause();
                }
            });
            runReplacement(files, pairs, &reporter,
                           RunSettings{.inMemoryBytes = 200u << 10, .groupTime = std::chrono::hours(1),
                                       .fileCalls = &FaultyFileCalls::calls()});
            ::_exit(0);
        }
        ::close(fds[1]);
        return {pid, fds[0]};
    }

    // Reads reports until count rows are finished or the child stops at its
    // rename; fewer when the child ended first.
    static int awaitRows(int fd, int count, bool& stopped)
    {
        int seen = 0;
        char byte = 0;
        stopped = false;
        while (seen < count && !stopped) {
            const ssize_t n = ::read(fd, &byte, 1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            stopped = byte == 'k';
            seen += byte == 'r' ? 1 : 0;
        }
        return seen;
    }

    static void reap(pid_t pid)
    {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }

    TempFolder folder;
    std::vector<std::string> m_paths;
    std::vector<std::string> m_old;
    std::vector<std::string> m_new;
};

TEST_F(CrashSafety, EveryFileHoldsItsOldOrItsNewContentAfterSigkill)
{
    // One undisturbed run first: it must rewrite everything, and it tells how
    // long the run takes on this machine, to spread the random kills over it.
    restoreOldFiles();
    const auto started = std::chrono::steady_clock::now();
    auto [pid, fd] = startRun(0);
    bool stopped = false;
    EXPECT_EQ(awaitRows(fd, kFiles, stopped), kFiles);
    ::close(fd);
    reap(pid);
    const auto whole = std::chrono::steady_clock::now() - started;
    for (int i = 0; i < kFiles; ++i)
        ASSERT_EQ(readFileBytes(m_paths[std::size_t(i)]), m_new[std::size_t(i)]);

    std::mt19937 random(7);
    int betweenRenames = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        restoreOldFiles();
        const bool aimed = trial % 2 == 0;
        const int stopAt = aimed ? std::uniform_int_distribution<int>(2, kFiles)(random) : 0;
        auto [child, reports] = startRun(stopAt);
        int finished = 0;
        if (aimed) {
            finished = awaitRows(reports, kFiles, stopped);
            ASSERT_TRUE(stopped) << "the child never reached rename " << stopAt;
        } else {
            std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::nanoseconds>(
                whole * std::uniform_real_distribution<double>(0.0, 1.1)(random)));
        }
        ::kill(child, SIGKILL);
        if (!aimed)
            finished = awaitRows(reports, kFiles, stopped);
        ::close(reports);
        reap(child);

        int rewritten = 0;
        for (int i = 0; i < kFiles; ++i) {
            const auto index = static_cast<std::size_t>(i);
            ASSERT_TRUE(fs::exists(m_paths[index])) << "row " << i << " has no file";
            const std::string now = readFileBytes(m_paths[index]);
            if (i < finished) {
                ASSERT_EQ(now, m_new[index]) << "row " << i << " was reported finished";
            } else {
                ASSERT_TRUE(now == m_old[index] || now == m_new[index])
                    << "row " << i << " holds " << now.size() << " bytes of neither";
            }
            rewritten += now == m_new[index] ? 1 : 0;
        }
        // Stopped before rename n, the run has renamed exactly n - 1 files.
        if (aimed) {
            EXPECT_EQ(rewritten, stopAt - 1);
        }
        betweenRenames += rewritten > 0 && rewritten < kFiles ? 1 : 0;
        // What a killed run leaves is only its own temporary files.
        for (const std::string& name : [&] {
                 std::vector<std::string> names;
                 for (const auto& entry : fs::directory_iterator(folder.root()))
                     if (std::find(m_paths.begin(), m_paths.end(), entry.path().string()) == m_paths.end())
                         names.push_back(entry.path().filename().string());
                 return names;
             }())
            EXPECT_NE(name.find(".brisano-"), std::string::npos) << name;
    }
    std::cout << "[ info     ] " << betweenRenames << " of " << kTrials
              << " kills fell between the first and last rename\n";
    EXPECT_GE(betweenRenames, kTrials / 2);

    // The next run neither removes what the killed ones left (a name alone
    // cannot tell whose a file is) nor leaves anything of its own.
    const auto names = [&] {
        std::vector<std::string> listed;
        for (const auto& entry : fs::directory_iterator(folder.root()))
            listed.push_back(entry.path().filename().string());
        std::sort(listed.begin(), listed.end());
        return listed;
    };
    restoreOldFiles();
    const std::vector<std::string> before = names();
    auto [last, lastReports] = startRun(0);
    EXPECT_EQ(awaitRows(lastReports, kFiles, stopped), kFiles);
    ::close(lastReports);
    reap(last);
    EXPECT_EQ(names(), before);
}

} // namespace
