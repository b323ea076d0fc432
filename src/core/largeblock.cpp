#include "largeblock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace edit {

#if defined(__linux__)
namespace {

// Gives `advice` for the whole large pages in [data, data + bytes).
void adviseWholeLargePages(void *data, std::size_t bytes, int advice)
{
    const quintptr start = (quintptr(data) + kLargeBlock - 1) & ~quintptr(kLargeBlock - 1);
    const quintptr end = (quintptr(data) + quintptr(bytes)) & ~quintptr(kLargeBlock - 1);
    if (data && end > start)
        ::madvise(reinterpret_cast<void *>(start), std::size_t(end - start), advice);
}

} // namespace
#endif

void adviseLargePages(void *data, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    adviseWholeLargePages(data, bytes, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

void *allocateLarge(std::size_t bytes)
{
    if (bytes < kLargeBlock)
        return std::malloc(bytes == 0 ? 1 : bytes);
    // Whole large pages: the last one would otherwise be shared with what follows the block.
    const std::size_t rounded = (bytes + kLargeBlock - 1) & ~(kLargeBlock - 1);
    void *block = std::aligned_alloc(kLargeBlock, rounded);
    if (block)
        adviseLargePages(block, rounded);
    return block;
}

// Under the address sanitizer every block comes from malloc, where a read or write past its end
// is caught.
#if defined(__SANITIZE_ADDRESS__)
#define VELLOREN_ONLY_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELLOREN_ONLY_MALLOC 1
#endif
#endif

bool isMappedBlock(std::size_t bytes)
{
#if defined(__linux__) && !defined(VELLOREN_ONLY_MALLOC)
    return bytes >= kMappedBlock;
#else
    Q_UNUSED(bytes);
    return false;
#endif
}

namespace {

#if defined(__linux__)
std::size_t pagesFor(std::size_t bytes)
{
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

// A mapping of `bytes` that starts on a large-page boundary, so that all its whole large pages
// can be large ones.
void *mapBlock(std::size_t bytes)
{
    const std::size_t length = pagesFor(bytes);
    void *area = ::mmap(nullptr, length + kLargeBlock, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        return nullptr;
    const quintptr start = quintptr(area);
    const quintptr aligned = (start + kLargeBlock - 1) & ~quintptr(kLargeBlock - 1);
    if (aligned > start)
        ::munmap(area, aligned - start);
    const std::size_t after = std::size_t(start + length + kLargeBlock - (aligned + length));
    if (after > 0)
        ::munmap(reinterpret_cast<void *>(aligned + length), after);
    void *block = reinterpret_cast<void *>(aligned);
#if defined(MADV_HUGEPAGE)
    // The whole mapping, so that it stays one piece that can be moved as a whole.
    ::madvise(block, length, MADV_HUGEPAGE);
#endif
    return block;
}
#endif

// A block from malloc of `bytes`, in large pages where it holds a few of them whole.
void *fromMalloc(void *block, std::size_t bytes)
{
    if (block && bytes >= 4 * kLargeBlock)
        adviseLargePages(block, bytes);
    return block;
}

} // namespace

void *allocateBlock(std::size_t bytes)
{
#if defined(__linux__)
    if (isMappedBlock(bytes))
        return mapBlock(bytes);
#endif
    return fromMalloc(std::malloc(bytes == 0 ? 1 : bytes), bytes);
}

void *resizeBlock(void *block, std::size_t bytes, std::size_t newBytes)
{
    if (!block)
        return allocateBlock(newBytes);
#if defined(__linux__)
    if (isMappedBlock(bytes) && isMappedBlock(newBytes)) {
        void *moved = ::mremap(block, pagesFor(bytes), pagesFor(newBytes), MREMAP_MAYMOVE);
        return moved == MAP_FAILED ? nullptr : moved;
    }
#endif
    if (!isMappedBlock(bytes) && !isMappedBlock(newBytes))
        return fromMalloc(std::realloc(block, newBytes == 0 ? 1 : newBytes), newBytes);
    // From one kind to the other: a copy of at most kMappedBlock bytes.
    void *other = allocateBlock(newBytes);
    if (!other)
        return nullptr;
    std::memcpy(other, block, std::min(bytes, newBytes));
    freeBlock(block, bytes);
    return other;
}

void freeBlock(void *block, std::size_t bytes) noexcept
{
    if (!block)
        return;
#if defined(__linux__)
    if (isMappedBlock(bytes)) {
        ::munmap(block, pagesFor(bytes));
        return;
    }
#endif
    std::free(block);
}

void offerPages(void *block, std::size_t bytes) noexcept
{
#if defined(__linux__) && defined(MADV_FREE)
    // Whole large pages only: a part of one would split it into small ones. A mapping that grew
    // may have moved to an address between two of them.
    adviseWholeLargePages(block, bytes, MADV_FREE);
#else
    Q_UNUSED(block);
    Q_UNUSED(bytes);
#endif
}

} // namespace edit
