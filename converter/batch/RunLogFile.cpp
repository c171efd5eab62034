#include "RunLogFile.h"

#include "ContentCodec.h"

#include <fstream>

namespace veltran {

bool WriteRunLog(const std::filesystem::path& file, std::u16string_view logText) {
#if defined(_WIN32)
    const Bytes bytes = EncodeContent(logText, EncGb, ScriptStep::Unchanged) + "\r\n";
#else
    const Bytes bytes = EncodeContent(logText, EncUtf8, ScriptStep::Unchanged) + "\r\n";
#endif
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

} // namespace veltran
