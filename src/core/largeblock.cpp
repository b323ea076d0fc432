#include "largeblock.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace edit {

void adviseLargePages(void *data, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const quintptr start = (quintptr(data) + kLargeBlock - 1) & ~quintptr(kLargeBlock - 1);
    const quintptr end = (quintptr(data) + quintptr(bytes)) & ~quintptr(kLargeBlock - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void *>(start), std::size_t(end - start), MADV_HUGEPAGE);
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

} // namespace edit
