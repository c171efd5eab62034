#include "RunLog.h"

namespace veltran {

std::u16string EncodingLogName(EncodingId encoding) {
    switch (encoding) {
    case EncBig5:
        return u"BIG5";
    case EncUtf8:
        return u"UTF-8";
    default:
        return u"GB";
    }
}

std::u16string StartRecord(std::u16string_view now, EncodingId source, EncodingId target) {
    return u"<Veltran 运行日志>\r\n开始时间：" + std::u16string(now) + u"\r\n执行操作：" +
           EncodingLogName(source) + u" --> " + EncodingLogName(target) + u"\r\n\r\n";
}

std::u16string FailureRecord(std::u16string_view path) {
    return u"处理失败：" + std::u16string(path) + u"\r\n";
}

std::u16string StopRecord(std::u16string_view path, std::u16string_view now) {
    return u"*** 处理过程被用户终止于 ***\r\n" + std::u16string(path) + u"\r\n\r\n终止时间：" +
           std::u16string(now);
}

std::u16string FinishRecord(std::u16string_view now) {
    return u"\r\n完成时间：" + std::u16string(now);
}

} // namespace veltran
