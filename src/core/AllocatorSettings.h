#pragma once

// Fixes the C allocator's behaviour for large blocks, so that the program and its benchmarks run
// with the same memory behaviour: call first thing in main.
//
// glibc moves its mmap threshold at run time (up to 32 MiB) after a large block is freed, so
// whether a screen-sized picture comes fresh from the kernel (page faults on every touch) or from
// the heap depends on the history of the run. Pinned at 1 MiB, every screen-sized block is mapped
// on allocation and unmapped on free, the same way every time: memory that the guides let go goes
// back to the system, and a block kept between rebuilds costs no further page faults. Smaller
// blocks come from the heap, which keeps up to 2 MiB free at its top (as glibc's own adjustment
// would at this threshold), so that the passing buffers of a repaint do not make the heap give
// pages back and fault them in again on every move.
void PinAllocatorSettings();
