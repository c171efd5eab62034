#pragma once

#include "Encoding.h"

#include <cstddef>

// Memory for large conversions: the one place that asks the system for large pages.
namespace veltran {

/**
 * A buffer of size zero bytes. Above a few megabytes it is backed by large pages where the
 * platform offers them: a fresh buffer of that size otherwise costs a page fault for every
 * 4 KB when it is first written, more than a conversion spends on the bytes themselves.
 */
Bytes ZeroedBuffer(std::size_t size);

} // namespace veltran
