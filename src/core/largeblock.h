#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

namespace edit {

// Memory for arrays of millions of items. A fresh page costs the system a fault when it is first
// touched, and a block of megabytes in small pages costs thousands of them (tens of milliseconds
// on a virtual machine); in the system's large pages (2 MiB) it costs a few. Blocks from this
// size on are placed on a large-page boundary and asked for in large pages.
constexpr std::size_t kLargeBlock = std::size_t(2) << 20;

// Like malloc: the block goes back with free() and can grow with realloc(). Null when there is
// no memory.
void *allocateLarge(std::size_t bytes);
// Asks for large pages under the part of [data, data + bytes) that holds whole ones, where the
// system has them.
void adviseLargePages(void *data, std::size_t bytes);

// Blocks that grow and shrink without being copied, for the blocks of a list that keep its
// entries. From kMappedBlock bytes on, a block is a mapping of its own, asked for in large pages
// as a whole: growing it moves its pages (the pages already used stay, nothing is copied), and
// shrinking it gives the rest back. A smaller block comes from malloc, which mostly has pages in
// use at hand for it, and is asked for in large pages from a few of them on; growing it copies
// it at worst. Every call is given the size the block was last made with, which tells the two
// kinds apart.
constexpr std::size_t kMappedBlock = std::size_t(32) << 20;
// Whether a block of `bytes` is a mapping of its own; one that is not is also one that malloc
// (and allocateLarge) gives.
bool isMappedBlock(std::size_t bytes);
// Null when there is no memory; a block that cannot be resized is left as it was.
void *allocateBlock(std::size_t bytes);
void *resizeBlock(void *block, std::size_t bytes, std::size_t newBytes);
void freeBlock(void *block, std::size_t bytes) noexcept;
// Lets the system take back the whole large pages in [block, block + bytes), the start of a
// mapping of its own (isMappedBlock), when it needs the memory: until then they stay as they
// are, and are used again without a fault. What they hold is lost if they are taken.
void offerPages(void *block, std::size_t bytes) noexcept;

// An allocator for std::vector that takes big arrays from allocateLarge and leaves the items it
// makes uninitialised (a vector that is filled at once right after is not written twice).
template <typename T> class LargeAllocator
{
public:
    using value_type = T;
    LargeAllocator() = default;
    template <typename U> LargeAllocator(const LargeAllocator<U> &) noexcept {}
    T *allocate(std::size_t count)
    {
        if (void *block = allocateLarge(count * sizeof(T)))
            return static_cast<T *>(block);
        throw std::bad_alloc();
    }
    void deallocate(T *block, std::size_t) noexcept { std::free(block); }
    template <typename U> void construct(U *item) noexcept { ::new (static_cast<void *>(item)) U; }
    template <typename U, typename... Args> void construct(U *item, Args &&...args)
    {
        ::new (static_cast<void *>(item)) U(std::forward<Args>(args)...);
    }
    template <typename U> bool operator==(const LargeAllocator<U> &) const noexcept { return true; }
};

// A new order of a list: order[i] is the index, before, of the item that stands at i.
using Order = std::vector<quint32, LargeAllocator<quint32>>;

} // namespace edit
