/*
 * Forks with a pipe between the two processes: the child writes its text into one end and leaves
 * through _exit, while the parent drains the other end and then reaps it.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

ChildResult runInChild(const std::function<int(const std::function<void(const std::string&)>&)>& work)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::close(pipeFds[0]);
        // A write may take only part of the text, so the loop resumes at done.
        const auto send = [fd = pipeFds[1]](const std::string& text) {
            std::size_t done = 0;
            while (done < text.size()) {
                const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
                if (n <= 0)
                    return;
                done += static_cast<std::size_t>(n);
            }
        };
        // Stays 99 when work throws.
        int code = 99;
        try {
            code = work(send);
        } catch (...) {
        }
        ::_exit(code);
    }
    ::close(pipeFds[1]);
    ChildResult result;
    char buffer[4096];
    // Reads to end of file before waiting, since a child blocked on a full pipe would never exit.
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitedNormally = WIFEXITED(status);
    // A child killed by a signal has no exit code, so it gives -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
