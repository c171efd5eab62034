#pragma once

#include <cstddef>
#include <filesystem>

// A web site in GB2312 for the batch benchmarks: pages spread over folders.
struct SiteSize {
    std::size_t files = 0;
    std::size_t bytes = 0;
};

/** Writes pages into folders "d000".. under root; empty size when the phrases are missing. */
SiteSize WriteSite(const std::filesystem::path& root, int pages, int folders);
