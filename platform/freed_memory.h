// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// Hands the heap's freed pages back to the system. The allocator keeps what a large piece of work
// freed (an hourly show's pictures, tens of MB) for later use; a clock that idles for the next
// hour has no use for it.
void ReturnFreedMemory();

} // namespace platform
