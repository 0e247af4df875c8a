// A run killed at any moment leaves every file with either its old or its new
// content, never a mix, a cut-short file or no file. A child process runs the
// replacement and is killed with SIGKILL at random points; it reports each
// finished row through a pipe, so the kill lands inside the run and the rows
// it had finished must already hold their new content.
#include "TempFolder.h"

#include "core/FileList.h"
#include "core/PairList.h"
#include "ReferenceText.h"
#include "core/RowReport.h"
#include "core/RunObserver.h"
#include "core/RunReplacement.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <csignal>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace brisano;

namespace {

constexpr int kFiles = 12;
constexpr int kTrials = 40;
const std::vector<std::pair<std::string, std::string>> kPairs = {
    {"gammal.se", "ny-domän.se"}, {"Malmö", "Lund"}, {"<b>", "<strong>"}};

// Tells the parent about every finished row, one byte each.
class PipeReporter final : public RunObserver
{
public:
    explicit PipeReporter(int fd) : m_fd(fd) {}
    void rowFinished(const RowReport&) override
    {
        const char byte = 'r';
        (void)::write(m_fd, &byte, 1);
    }

private:
    int m_fd;
};

std::string oldContent(int index)
{
    std::string content = "<h1>Sida " + std::to_string(index) + "</h1>\r";
    while (content.size() < 32 * 1024)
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
            folder.write(m_paths[static_cast<std::size_t>(i)].substr(folder.root().string().size() + 1),
                         m_old[static_cast<std::size_t>(i)]);
    }

    // Starts a child running the replacement; returns its pid and the read
    // end of its report pipe.
    std::pair<pid_t, int> startRun()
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
            runReplacement(files, pairs, &reporter);
            ::_exit(0);
        }
        ::close(fds[1]);
        return {pid, fds[0]};
    }

    // Reads up to count reports; fewer when the child ended first.
    static int awaitRows(int fd, int count)
    {
        int seen = 0;
        char byte = 0;
        while (seen < count) {
            const ssize_t n = ::read(fd, &byte, 1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            ++seen;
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
    // long a file takes on this machine, to spread the kills over a file's work.
    restoreOldFiles();
    const auto started = std::chrono::steady_clock::now();
    auto [pid, fd] = startRun();
    EXPECT_EQ(awaitRows(fd, kFiles), kFiles);
    ::close(fd);
    reap(pid);
    const auto perFile = (std::chrono::steady_clock::now() - started) / kFiles;
    for (int i = 0; i < kFiles; ++i)
        ASSERT_EQ(readFileBytes(m_paths[static_cast<std::size_t>(i)]), m_new[static_cast<std::size_t>(i)]);

    std::mt19937 random(7);
    std::uniform_int_distribution<int> rowsBeforeKill(0, kFiles - 1);
    std::uniform_int_distribution<long long> delayNs(0, std::chrono::nanoseconds(perFile).count() * 3 / 2);
    int mixedTrials = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        restoreOldFiles();
        const int waitFor = rowsBeforeKill(random);
        auto [child, reports] = startRun();
        const int finished = awaitRows(reports, waitFor);
        std::this_thread::sleep_for(std::chrono::nanoseconds(delayNs(random)));
        ::kill(child, SIGKILL);
        ::close(reports);
        reap(child);

        int rewritten = 0;
        for (int i = 0; i < kFiles; ++i) {
            const auto index = static_cast<std::size_t>(i);
            const bool exists = std::filesystem::exists(m_paths[index]);
            ASSERT_TRUE(exists) << "row " << i << " has no file";
            const std::string now = readFileBytes(m_paths[index]);
            if (i < finished) {
                ASSERT_EQ(now, m_new[index]) << "row " << i << " was reported finished";
            } else {
                ASSERT_TRUE(now == m_old[index] || now == m_new[index]) << "row " << i << " holds "
                                                                        << now.size() << " bytes of neither";
            }
            rewritten += now == m_new[index] ? 1 : 0;
        }
        mixedTrials += (rewritten > 0 && rewritten < kFiles) ? 1 : 0;
    }
    // Not asserted (timing on a shared machine), but worth seeing in the log.
    std::cout << "[ info     ] " << mixedTrials << " of " << kTrials << " trials stopped mid-run\n";
}

} // namespace
