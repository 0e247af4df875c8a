#pragma once

#include "core/files/UndoRecorder.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <sys/types.h>
#include <vector>

// Everything an undo promises to give back about a file.
struct FileSnapshot
{
    std::string content;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    std::map<std::string, std::string> attributes; // ACLs among them

    bool operator==(const FileSnapshot&) const = default;
};
void PrintTo(const FileSnapshot& snapshot, std::ostream* out);

FileSnapshot snapshotOf(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);
void setAttribute(const std::string& path, const std::string& name, const std::string& value);
// An access ACL that also lets user read the file, written as the raw
// attribute the kernel keeps it in.
void setNamedUserAcl(const std::string& path, uid_t user);
// Files under root named like a temporary file of the run or the undo.
std::vector<std::string> temporaryFilesIn(const std::filesystem::path& root);

// Rewrites paths the way the run's commit does and tells recorder as the run
// would: new content beside each file with its owner and mode, every file
// kept, the keeps made durable, then each rename. Only the first renameCount
// files are renamed; with fewer than all, the run stops there without endRun,
// as if killed.
void rewriteLikeTheRun(brisano::UndoRecorder& recorder, const std::vector<std::string>& paths,
                       const std::function<std::string(std::size_t)>& newContent,
                       std::size_t renameCount = std::numeric_limits<std::size_t>::max());
