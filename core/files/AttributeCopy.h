#pragma once

#include <string>
#include <system_error>
#include <vector>

namespace brisano {

struct FileSystemCalls;

// The names of the open file's extended attributes, in the order the system
// gives them; none where its file system has no extended attributes at all.
// A list or value that grows between asking its size and reading it is
// asked for again.
std::error_code listExtendedAttributes(const FileSystemCalls& calls, int fd, std::vector<std::string>& names);
// The value of the open file's attribute name; ENODATA when it is gone.
std::error_code readExtendedAttribute(const FileSystemCalls& calls, int fd, const std::string& name,
                                      std::string& value);

// Copies every extended attribute of the open file from onto the open file to,
// the access and default ACLs among them (they are the system.posix_acl_*
// attributes), so no ACL library is needed. Attributes the file system or the
// user's rights do not allow on to are passed over when they are not the
// user's or the ACLs; any other failure is returned.
std::error_code copyExtendedAttributes(const FileSystemCalls& calls, int from, int to);

} // namespace brisano
