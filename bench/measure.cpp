// Runs one command and reports its wall time and peak memory, finer than
// /usr/bin/time's hundredths: "<seconds> <peak-rss-KiB> <exit-status> <cpu-seconds>"
// on one line, appended to <out-file>. CPU time (user + system) shows the work done
// apart from waiting for the disk. The peak is the largest resident set of the command and of
// every process it waited for (wait4 folds the children's peak into the child's).
//
// usage: bench_measure <out-file> <command> [args...]
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_measure <out-file> <command> [args...]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("wait4");
            return 1;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    FILE* out = std::fopen(argv[1], "a");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::fprintf(out, "%.6f %ld %d %.6f\n", seconds, usage.ru_maxrss, code, cpu);
    std::fclose(out);
    return code;
}
