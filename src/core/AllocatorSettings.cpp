/*
 * On glibc only, pins the mmap and trim thresholds; other C libraries keep their defaults.
 */
#include "core/AllocatorSettings.h"

#include <cstdlib>  // defines __GLIBC__ on glibc systems

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void PinAllocatorSettings() {
#if defined(__GLIBC__)
    constexpr int kMmapThreshold = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, 2 * kMmapThreshold);
#endif
}
