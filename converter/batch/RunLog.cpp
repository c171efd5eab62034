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

std::u16string StartRecord(std::u16string_view now, EncodingId source, EncodingId target,
                           std::u16string_view mapping) {
    std::u16string record = u"<Veltran 运行日志>\r\n开始时间：" + std::u16string(now) +
                            u"\r\n执行操作：" + EncodingLogName(source) + u" --> " +
                            EncodingLogName(target) + u"\r\n";
    if (!mapping.empty()) {
        record += u"简繁转换：" + std::u16string(mapping) + u"\r\n";
    }
    return record + u"\r\n";
}

std::u16string FailureRecord(std::u16string_view path, FailureReason reason) {
    return u"处理失败：" + std::u16string(path) + u"\r\n原因：" + ReasonLogText(reason) + u"\r\n";
}

std::u16string ReasonLogText(FailureReason reason) {
    switch (reason) {
    case FailureReason::None:
        return u"已转换";
    case FailureReason::CannotRead:
        return u"无法读取文件";
    case FailureReason::NotAFile:
        return u"不是文件";
    case FailureReason::NoPermission:
        return u"没有权限";
    case FailureReason::EmptyText:
        return u"内容为空，无法写成 GB 或 BIG5 编码";
    case FailureReason::DiskFull:
        return u"磁盘已满";
    case FailureReason::FileTooLarge:
        return u"文件过大";
    case FailureReason::CannotWrite:
        return u"无法写入文件";
    case FailureReason::NotGb2312:
        return u"内容不是 GB2312 编码";
    case FailureReason::NotBig5:
        return u"内容不是 BIG5 编码";
    case FailureReason::NotUtf8:
        return u"内容不是 UTF-8 编码";
    case FailureReason::AlreadyUtf8:
        return u"内容已是 UTF-8 编码";
    case FailureReason::BinaryFile:
        return u"二进制文件";
    case FailureReason::ChangedDuringConversion:
        return u"转换期间文件被修改";
    case FailureReason::SameFileAsEarlier:
        return u"与前面的条目是同一个文件";
    case FailureReason::TablesUnavailable:
        return u"缺少代码页或简繁字表";
    case FailureReason::OutOfMemory:
        return u"内存不足";
    case FailureReason::WouldLoseCharacters:
        return u"有目标编码无法表示的字符";
    case FailureReason::DeclaresOtherCharset:
        return u"页面声明的字符集与源编码不符";
    }
    return u"未知错误";
}

std::u16string StopRecord(std::u16string_view path, std::u16string_view now) {
    return u"*** 处理过程被用户终止于 ***\r\n" + std::u16string(path) + u"\r\n\r\n终止时间：" +
           std::u16string(now);
}

std::u16string FinishRecord(std::u16string_view now) {
    return u"\r\n完成时间：" + std::u16string(now);
}

} // namespace veltran
