/*
 * Reads up to the first three bytes of a file and leaves zeros where the file is shorter or cannot
 * be opened. On Windows it reads through an unbuffered binary stream; elsewhere it reads through a
 * raw handle, which ReadStartAndClose fills and then closes.
 */
#include "FileStart.h"

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quarrin {

#ifdef _WIN32

FileStart ReadFileStart(const std::filesystem::path& file) {
    FileStart start{};
    std::ifstream in;
    in.rdbuf()->pubsetbuf(nullptr, 0);
    in.open(file, std::ios::binary);
    if (in)
        in.read(reinterpret_cast<char*>(start.data()), start.size());
    return start;
}

#else

FileStart ReadFileStart(const std::filesystem::path& file) {
    // Non-blocking, so that a file swapped for a pipe after the listing cannot hang the scan.
    return ReadStartAndClose(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
}

FileStart ReadStartAndClose(int handle) {
    FileStart start{};
    if (handle < 0)
        return start;
    std::size_t filled = 0;
    // read may return fewer bytes than asked, so the loop goes on until the array is full or a
    // return of 0 (end of file) or -1 (error) stops it.
    while (filled < start.size()) {
        const ssize_t got = ::read(handle, start.data() + filled, start.size() - filled);
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(handle);
    return start;
}

#endif

} // namespace quarrin
