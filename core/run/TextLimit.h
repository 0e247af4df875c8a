#pragma once

#include <cstddef>

namespace brisano {

// The largest text a run holds in memory: a quarter of the memory the system
// can give right now (the smaller of available RAM and the address-space and
// data limits), at least 1 MiB. A run keeps at most two buffers of this size.
std::size_t defaultTextLimit();

} // namespace brisano
