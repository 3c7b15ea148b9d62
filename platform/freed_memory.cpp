// SPDX-License-Identifier: MIT
#include "platform/freed_memory.h"

// Any C library header says which C library this is.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

namespace {
// Above the balls' and dialogs' pictures, below any photograph or stage.
constexpr int kLargeBlockBytes = 256 * 1024;
} // namespace

void GiveLargeBlocksBackWhenFreed() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#endif
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace platform
