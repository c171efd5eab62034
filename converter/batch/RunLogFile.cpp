#include "RunLogFile.h"

#include "ContentCodec.h"

#include <exception>
#include <fstream>

namespace veltran {

bool WriteRunLog(const std::filesystem::path& file, std::u16string_view logText) {
    Bytes bytes;
    try {
#if defined(_WIN32)
        bytes = EncodeContent(logText, EncGb, ScriptStep::Unchanged) + "\r\n";
#else
        bytes = EncodeContent(logText, EncUtf8, ScriptStep::Unchanged) + "\r\n";
#endif
    } catch (const std::exception&) {
        // Out of memory: a log that cannot be written, which the run reports.
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

} // namespace veltran
