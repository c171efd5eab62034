#include "PlatformMemory.h"

#ifdef __linux__
#include <sys/mman.h>

#include <cstdint>
#endif

namespace veltran {
namespace {

// Below this a buffer comes from memory the allocator already holds, without faults.
constexpr std::size_t LargePagesFrom = std::size_t{4} << 20;

void PreferLargePages([[maybe_unused]] char* data, [[maybe_unused]] std::size_t size) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // The advice applies to whole pages; the first partial page keeps the small ones.
    constexpr std::uintptr_t Page = 4096;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t aligned = (begin + Page - 1) & ~(Page - 1);
    if (aligned - begin < size) {
        // Advice only: where it is refused the buffer works the same.
        ::madvise(reinterpret_cast<void*>(aligned), size - (aligned - begin), MADV_HUGEPAGE);
    }
#endif
}

} // namespace

Bytes ZeroedBuffer(std::size_t size) {
    Bytes buffer;
    if (size >= LargePagesFrom) {
        buffer.reserve(size);
        PreferLargePages(buffer.data(), buffer.capacity());
    }
    buffer.resize(size);
    return buffer;
}

} // namespace veltran
