#pragma once

#include <cstddef>

namespace pdf {

// While an AllocationCap lives on a thread, operator new on that thread throws
// std::bad_alloc once the bytes asked for since the cap began pass maxBytes.
// poppler builds every parsed value (arrays, dictionaries, strings, its tables
// of objects) with new, so a document costs at most this much however its file
// multiplies a few bytes into many objects. Bytes asked for are counted, not
// bytes held: a free gives nothing back, which also bounds the work. Caps nest;
// the inner one holds until it ends. poppler's malloc-based buffers (stream and
// predictor rows) are bounded before it opens the file (pdf_prescan.h).
class AllocationCap {
public:
    explicit AllocationCap(std::size_t maxBytes);
    ~AllocationCap();
    AllocationCap(const AllocationCap&) = delete;
    AllocationCap& operator=(const AllocationCap&) = delete;

private:
    bool m_outerActive;
    std::size_t m_outerRemaining;
};

}  // namespace pdf
