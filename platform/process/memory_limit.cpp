/*
 * Limits the growth of the process's address space from its present size, and reads its peak
 * resident memory from getrusage.
 */
#include "memory_limit.h"

#include "address_sanitizer.h"

#include <QFile>

#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

namespace MemoryLimit {

bool enforced()
{
#ifdef __linux__
    return !underAddressSanitizer;
#else
    return false;
#endif
}

void limitGrowth(qint64 headroom)
{
    if (!enforced())
        return;
    QFile statm(QStringLiteral("/proc/self/statm"));  // first: the address space's size in pages
    if (!statm.open(QIODevice::ReadOnly))
        return;
    const qint64 heldPages = statm.readLine().split(' ').value(0).toLongLong();
    rlimit limit{};
    // A size that cannot be parsed reads as 0 and leaves the limit unchanged.
    if (heldPages <= 0 || ::getrlimit(RLIMIT_AS, &limit) != 0)
        return;
    // With 4096-byte pages, 50000 held pages and a headroom of 100000000 give 304800000 bytes.
    const auto wanted = rlim_t(heldPages * ::sysconf(_SC_PAGESIZE) + headroom);
    // The soft limit may not pass the hard one, or setrlimit would fail.
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    ::setrlimit(RLIMIT_AS, &limit);
}

qint64 peakResident()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
#ifdef __APPLE__
    return usage.ru_maxrss;  // bytes there, kilobytes elsewhere
#else
    return qint64(usage.ru_maxrss) * 1024;
#endif
}

}  // namespace MemoryLimit
