// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// Large blocks (a screen photograph, a stage's pictures: megabytes each) are mapped on their own
// and go back to the system as soon as they are freed. By default the allocator raises that bound
// to the size of the largest block freed so far, after which such blocks stay in the heap for
// good. To be called once, before any thread starts.
void GiveLargeBlocksBackWhenFreed();

// Hands the heap's freed pages back to the system. The allocator keeps what a large piece of work
// freed (an hourly show's smaller pieces) for later use; a clock that idles for the next hour has
// no use for it.
void ReturnFreedMemory();

} // namespace platform
