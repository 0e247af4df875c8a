#pragma once

#include <system_error>

namespace brisano {

struct FileSystemCalls;

// Copies every extended attribute of the open file from onto the open file to,
// the access and default ACLs among them (they are the system.posix_acl_*
// attributes), so no ACL library is needed. Attributes the file system or the
// user's rights do not allow on to are passed over when they are not the
// user's or the ACLs; any other failure is returned.
std::error_code copyExtendedAttributes(const FileSystemCalls& calls, int from, int to);

} // namespace brisano
