#pragma once

#include <QtGlobal>

namespace MemoryLimit {

// Whether limitGrowth takes effect in this build on this system: on Linux, and
// not under AddressSanitizer or ThreadSanitizer, whose shadow memory alone
// exceeds any such limit.
bool enforced();

// From now on, an allocation that would take this process's address space more
// than `headroom` bytes beyond its present size fails (malloc returns null, new
// throws). Nothing where not enforced() (macOS keeps no such limit).
void limitGrowth(qint64 headroom);

// The most memory this process has held resident so far, in bytes: its own,
// not that of the program that started it.
qint64 peakResident();

}  // namespace MemoryLimit
