/*
 * Builds a site of GB2312 web pages for the batch benchmarks. Each page comes from a WebPageWriter
 * as UTF-8, is converted with Iconv and written whole, and the result counts the files and bytes
 * written. Pages are dealt round-robin into folders: with 100 folders, page 250 lands in
 * d050/page00250.htm.
 */
#include "Site.h"

#include "Corpus.h"
#include "WebPages.h"

#include <cstdio>
#include <fstream>
#include <string>

SiteSize WriteSite(const std::filesystem::path& root, int pages, int folders) {
    auto pairs = ReadPhrasePairs();
    if (pairs.empty()) {
        return {};
    }
    // The fixed seed makes every run write the same pages.
    WebPageWriter writer(std::move(pairs), 20261212);
    SiteSize size;
    for (int page = 0; page < pages; ++page) {
        char folder[16];
        char name[32];
        std::snprintf(folder, sizeof folder, "d%03d", page % folders);
        std::snprintf(name, sizeof name, "page%05d.htm", page);
        const std::filesystem::path dir = root / folder;
        std::filesystem::create_directories(dir);
        const std::string bytes = Iconv("GB2312", "UTF-8", writer.Next().simplified);
        std::ofstream(dir / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ++size.files;
        size.bytes += bytes.size();
    }
    return size;
}
