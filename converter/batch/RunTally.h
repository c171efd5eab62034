#pragma once

#include "ConversionResult.h"
#include "Encoding.h"

#include <cstddef>
#include <string>

namespace veltran {

/** What a run did with its files, counted by verdict; skipped files by their reason. */
struct RunTally {
    int Converted = 0;
    int Unchanged = 0;
    int AlreadyInTarget = 0; // skipped: the content is already in the run's target
    int OtherEncoding = 0;   // skipped: the content is in another encoding than the source
    int Binary = 0;          // skipped: binary content
    int OtherReason = 0;     // skipped: a second name for a converted file, or refused
    int Failed = 0;
    int LostCharacters = 0; // written as "?" into the converted files
    int FilesLosingCharacters = 0;

    int Skipped() const { return AlreadyInTarget + OtherEncoding + Binary + OtherReason; }

    /** Counts one file's outcome; lost counts only when the file was converted. */
    void Count(FailureReason reason, EncodingId target, std::size_t lost);
};

/**
 * The counts in one line: "已转换 N 个，未改变 N 个，跳过 N 个（…），失败 N 个，变为“?”的字符
 * N 个。" The reasons of the skipped files follow their count when there are any.
 */
std::u16string TallyText(const RunTally& tally);

/** "N 个文件中有 N 个字符没有 BIG5 编码，已写为“?”。" (GB or UTF-8 for those targets) */
std::u16string LostCharactersText(const RunTally& tally, EncodingId target);

} // namespace veltran
