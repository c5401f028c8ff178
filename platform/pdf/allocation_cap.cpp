#include "allocation_cap.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool t_capActive = false;
thread_local std::size_t t_remaining = 0;

void* allocate(std::size_t size)
{
    if (t_capActive) {
        if (size > t_remaining)
            throw std::bad_alloc();
        t_remaining -= size;
    }
    for (;;) {
        if (void* memory = std::malloc(size == 0 ? 1 : size))
            return memory;
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

}  // namespace

namespace pdf {

AllocationCap::AllocationCap(std::size_t maxBytes) : m_outerActive(t_capActive), m_outerRemaining(t_remaining)
{
    t_capActive = true;
    t_remaining = maxBytes;
}

AllocationCap::~AllocationCap()
{
    t_capActive = m_outerActive;
    t_remaining = m_outerRemaining;
}

}  // namespace pdf

// The program's allocation functions, replaced so that the cap above can refuse
// a request. All of them allocate with malloc and free with free, so that a
// runtime with its own pairing checks (AddressSanitizer) sees one family.
void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
