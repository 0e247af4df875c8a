#pragma once

#include <functional>
#include <string>

// Runs work in a forked child and returns what it wrote, with its exit status.
// For what the test process itself must not do: give up root, lower its
// file-size limit, or be killed.
struct ChildResult
{
    bool exitedNormally = false;
    int exitCode = -1;
    std::string output;
};

// work gets a sink that sends text back to the parent.
ChildResult runInChild(const std::function<int(const std::function<void(const std::string&)>&)>& work);
