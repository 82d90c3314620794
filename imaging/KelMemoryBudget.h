// What memory the machine can still give this process, so that an operation
// whose plan needs more is refused before it starts instead of being ended
// by the kernel's out-of-memory killer (which may take others with it).
#pragma once

#include <cstdint>

// The least of: the memory the kernel reports available, what the cgroup's
// memory.max leaves, and what the address-space limit (ulimit -v) leaves.
uint64_t AvailableMemory();
// True when bytes more can be had now.
bool MemoryFits(uint64_t bytes);
