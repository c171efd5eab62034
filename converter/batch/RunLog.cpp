/*
 * Builds each record of the run log as UTF-16 text from fixed Chinese wording plus paths, counts,
 * encoding names and reasons; nothing here writes a file. A run's log is the start record, then
 * failure, skip, lost-character, folder, hard-link and charset records as they arise, then the
 * unchanged count, and lastly a finish or stop record. Numbers pass through DecimalText and
 * encodings through EncodingLogName, so the records name them the same way.
 */
#include "RunLog.h"

#include <cstdio>
#include <string>

namespace veltran {

// std::to_string yields only ASCII digits, so widening each char to char16_t is enough: 1234 gives
// u"1234".
std::u16string DecimalText(std::uintmax_t number) {
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string PrintableCharacter(char32_t c) {
    // C0 controls, DEL, the C1 range, surrogate code points and values past U+10FFFF all become
    // U+FFFD, so a record carries no such control and no invalid code point.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        c = 0xFFFD;
    if (c < 0x10000)
        return std::u16string(1, static_cast<char16_t>(c));
    // Above the BMP the character is split into a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
    // whose top ten bits 0x3D give 0xD83D and whose low ten bits 0x200 give 0xDE00.
    return {static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)),
            static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
}

std::u16string EncodingLogName(EncodingId encoding) {
    switch (encoding) {
    case EncBig5:
        return u"BIG5";
    case EncUtf8:
        return u"UTF-8";
    // Any encoding other than BIG5 and UTF-8 is logged as GB.
    default:
        return u"GB";
    }
}

std::u16string StartRecord(std::u16string_view now, EncodingId source, EncodingId target,
                           std::u16string_view mapping) {
    std::u16string record = u"<Veltran 运行日志>\r\n开始时间：" + std::u16string(now) +
                            u"\r\n执行操作：" + EncodingLogName(source) + u" --> " +
                            EncodingLogName(target) + u"\r\n";
    // The conversion line appears only when a mapping name is given; either way the header ends
    // with an empty line.
    if (!mapping.empty()) {
        record += u"简繁转换：" + std::u16string(mapping) + u"\r\n";
    }
    return record + u"\r\n";
}

std::u16string FailureRecord(std::u16string_view path, FailureReason reason) {
    return u"处理失败：" + std::u16string(path) + u"\r\n原因：" + ReasonLogText(reason) + u"\r\n";
}

std::u16string SkipRecord(std::u16string_view path, FailureReason reason) {
    return u"已跳过：" + std::u16string(path) + u"\r\n原因：" + ReasonLogText(reason) + u"\r\n";
}

std::u16string LostCharacterRecord(std::u16string_view path, const LostCharacter& lost,
                                   EncodingId target) {
    char code[16];
    // %04X pads to at least four hex digits, giving U+0041 for 'A' and U+1F600 with five; 16 bytes
    // hold any 32-bit value with its terminator.
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(lost.codePoint));
    const std::string codeText(code);
    return std::u16string(path) + u":" + DecimalText(lost.line) + u":" + DecimalText(lost.column) +
           u": " + std::u16string(codeText.begin(), codeText.end()) + u" '" +
           PrintableCharacter(lost.codePoint) + u"' 没有 " + EncodingLogName(target) + u" 编码\r\n";
}

std::u16string UnreadableFolderRecord(std::u16string_view folder, std::error_code error) {
    std::u16string reason = u"无法读取文件夹";
    // Permission errors, a missing folder and too many open files get their own wording; any other
    // error keeps the generic one.
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        reason = u"没有权限";
    else if (error == std::errc::no_such_file_or_directory)
        reason = u"文件夹不存在";
    else if (error == std::errc::too_many_files_open)
        reason = u"打开的文件过多";
    return u"无法读取文件夹：" + std::u16string(folder) + u"\r\n原因：" + reason + u"\r\n";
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
    case FailureReason::Unchanged:
        return u"内容不变，未改写";
    case FailureReason::CannotKeepOwner:
        return u"无法保留文件的所有者";
    case FailureReason::CannotKeepAttributes:
        return u"无法保留文件的扩展属性";
    case FailureReason::TooManyOpenFiles:
        return u"打开的文件过多";
    }
    // Reached only for a value outside the named enumerators, such as one cast from a number.
    return u"未知错误";
}

std::u16string OtherNamesRecord(std::u16string_view path, std::uintmax_t otherNames) {
    return u"另有 " + DecimalText(otherNames) + u" 个名称（硬链接）仍是原内容：" +
           std::u16string(path) + u"\r\n";
}

std::u16string UnchangedRecord(std::size_t count) {
    return u"内容不变，未改写：" + DecimalText(count) + u" 个文件\r\n";
}

std::u16string CharsetRecord(std::u16string_view path, const PageReport& report) {
    const auto place = [&](size_t line) {
        return std::u16string(path) + u":" + DecimalText(line) + u": ";
    };
    std::u16string record;
    // Both lists are written in their stored order, rewrites before mentions; with both empty the
    // record is empty and adds nothing to the log.
    for (const CharsetRewrite& rewrite : report.Rewrites) {
        record += place(rewrite.line) + u"charset " +
                  (rewrite.from.empty() ? std::u16string(u"(none)") : rewrite.from) + u" -> " +
                  rewrite.to + u"\r\n";
    }
    for (const CharsetMention& mention : report.StillNamed) {
        record += place(mention.line) + u"still names " + mention.name +
                  u" (not a declaration; check it)\r\n";
    }
    return record;
}

// Neither the stop record nor the finish record ends in CR LF; WriteRunLog adds the single line
// end after the last record.
std::u16string StopRecord(std::u16string_view path, std::u16string_view now) {
    return u"*** 处理过程被用户终止于 ***\r\n" + std::u16string(path) + u"\r\n\r\n终止时间：" +
           std::u16string(now);
}

std::u16string FinishRecord(std::u16string_view now) {
    return u"\r\n完成时间：" + std::u16string(now);
}

} // namespace veltran
