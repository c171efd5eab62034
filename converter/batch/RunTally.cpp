/*
 * Adds up one run's outcomes and turns the counts into the summary lines shown to the user. Count
 * is called once per file, and its reason picks a verdict through VerdictOf. Only skipped files
 * are further split by their reason.
 */
#include "RunTally.h"

#include "RunLog.h"

namespace veltran {

void RunTally::Count(FailureReason reason, EncodingId target, std::size_t lost) {
    switch (VerdictOf(reason)) {
    case Verdict::Converted:
        ++Converted;
        // A converted file with 3 lost characters adds 3 to LostCharacters and 1 to
        // FilesLosingCharacters; with 0 it adds to neither.
        if (lost > 0) {
            LostCharacters += static_cast<int>(lost);
            ++FilesLosingCharacters;
        }
        return;
    case Verdict::Unchanged:
        ++Unchanged;
        return;
    case Verdict::Failed:
        ++Failed;
        return;
    case Verdict::Skipped:
        break;
    }
    switch (reason) {
    case FailureReason::AlreadyUtf8:
        // Content already in UTF-8 is already in the target only for a UTF-8 run; for any other
        // target it counts as another encoding.
        ++(target == EncUtf8 ? AlreadyInTarget : OtherEncoding);
        break;
    case FailureReason::NotGb2312:
    case FailureReason::NotBig5:
    case FailureReason::NotUtf8:
    case FailureReason::DeclaresOtherCharset:
        ++OtherEncoding;
        break;
    case FailureReason::BinaryFile:
        ++Binary;
        break;
    default:
        ++OtherReason;
        break;
    }
}

std::u16string TallyText(const RunTally& tally) {
    std::u16string text = u"已转换 " + DecimalText(tally.Converted) + u" 个，未改变 " +
                          DecimalText(tally.Unchanged) + u" 个，跳过 " +
                          DecimalText(tally.Skipped()) + u" 个";
    if (tally.Skipped() > 0) {
        text += u"（已是目标编码 " + DecimalText(tally.AlreadyInTarget) + u" 个，其他编码 " +
                DecimalText(tally.OtherEncoding) + u" 个，二进制文件 " + DecimalText(tally.Binary) +
                u" 个";
        // The other-reason count shows only when it is not zero, while the three named reasons
        // show even at 0.
        if (tally.OtherReason > 0)
            text += u"，其他原因 " + DecimalText(tally.OtherReason) + u" 个";
        text += u"）";
    }
    text += u"，失败 " + DecimalText(tally.Failed) + u" 个，变为“?”的字符 " +
            DecimalText(tally.LostCharacters) + u" 个。";
    return text;
}

std::u16string LostCharactersText(const RunTally& tally, EncodingId target) {
    return DecimalText(tally.FilesLosingCharacters) + u" 个文件中有 " +
           DecimalText(tally.LostCharacters) + u" 个字符没有 " + EncodingLogName(target) +
           u" 编码，已写为“?”。";
}

} // namespace veltran
