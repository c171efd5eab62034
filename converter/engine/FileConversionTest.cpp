/*
 * Tests ConvertFile and ConvertContent from outside the engine. Each test writes bytes into a
 * temporary folder, runs a conversion with options set by designated initializers, and then checks
 * three things: the FailureReason returned, the bytes left under the name, and which names remain
 * in the folder. Shared constants hold one four-character text in each encoding, so rows can be
 * written as byte pairs. The FailedConversion fixture seeds a source file and an older backup, so
 * each failure can be shown to leave both as they were. The ConvertContent tests work on byte
 * strings alone and never touch a file.
 */
#include "FileConversion.h"

#include "PlatformFile.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace veltran {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// 中国语言 / 中國語言 in each encoding.
const std::string GbSimplified = "\xD6\xD0\xB9\xFA\xD3\xEF\xD1\xD4";
// Shares its first and last two bytes with GbSimplified and differs only in the middle two
// characters, so a GB-to-GB run still has characters to map to the simplified script.
const std::string GbTraditional = "\xD6\xD0\x87\xF8\xD5\x5A\xD1\xD4";
const std::string Big5Traditional = "\xA4\xA4\xB0\xEA\xBB\x79\xA8\xA5";
const std::string Utf8Simplified = "\xE4\xB8\xAD\xE5\x9B\xBD\xE8\xAF\xAD\xE8\xA8\x80";
const std::string Utf8Traditional = "\xE4\xB8\xAD\xE5\x9C\x8B\xE8\xAA\x9E\xE8\xA8\x80";
// The UTF-8 byte order mark; a file that starts with it is read as UTF-8 whatever Source says.
const std::string Mark = "\xEF\xBB\xBF";

// A conversion whose bytes would not change leaves the file as it is and says so.
FailureReason OutcomeFor(const std::string& input, const std::string& expected) {
    // ConvertFile reports Unchanged rather than None when the output equals the input. For
    // example, the BIG5-to-BIG5 row maps Big5Traditional to itself, so it expects Unchanged, while
    // GB to BIG5 changes the bytes and expects None.
    return input == expected ? FailureReason::Unchanged : FailureReason::None;
}

// Only used to label SCOPED_TRACE output; any id that is neither EncGb nor EncBig5 prints as
// UTF-8.
const char* Name(EncodingId id) {
    return id == EncGb ? "GB" : id == EncBig5 ? "BIG5" : "UTF-8";
}

// One row: input bytes, the source and target encodings, and the expected bytes; expected is left
// empty where a test checks only the reason.
struct ConversionCase {
    std::string input;
    EncodingId source;
    EncodingId target;
    std::string expected;
};

// Each input sits between ASCII tags, so the rows also prove that markup passes through unchanged
// around the mapped text.
TEST(FileConversion, EverySourceToEveryTargetGivesTheTargetsScript) {
    // GB and UTF-8 sources hold traditional characters, so every row shows the mapping.
    const std::vector<ConversionCase> cases{
        {GbTraditional, EncGb, EncGb, GbSimplified},
        {GbTraditional, EncGb, EncBig5, Big5Traditional},
        {GbTraditional, EncGb, EncUtf8, Utf8Simplified},
        {Big5Traditional, EncBig5, EncGb, GbSimplified},
        {Big5Traditional, EncBig5, EncBig5, Big5Traditional},
        {Big5Traditional, EncBig5, EncUtf8, Utf8Traditional},
        {Utf8Traditional, EncUtf8, EncGb, GbSimplified},
        {Utf8Traditional, EncUtf8, EncBig5, Big5Traditional},
        {Utf8Traditional, EncUtf8, EncUtf8, Utf8Simplified},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Name(c.source)) + " to " + Name(c.target));
        // One name is rewritten every round, so each round must leave exactly that name behind for
        // the next to start clean.
        const fs::path file = folder / "page.htm";
        WriteBytes(file, "<p>" + c.input + "</p>");
        ASSERT_EQ(ConvertFile(file, {.Source = c.source, .Target = c.target}).Reason,
                  OutcomeFor(c.input, c.expected));
        EXPECT_EQ(ReadBytes(file), "<p>" + c.expected + "</p>");
        // KeepBackup defaults to false, so neither a .bak nor a leftover temporary may appear.
        EXPECT_EQ(folder.Names(), std::set<std::string>{"page.htm"});
    }
}

// Like ConversionCase plus a label and the WriteMark flag; the name is printed by SCOPED_TRACE.
struct MarkCase {
    const char* name;
    std::string input;
    EncodingId source;
    EncodingId target;
    bool writeMark;
    std::string expected;
};

TEST(FileConversion, MarkIsReadAsUtf8AndWrittenOnlyForUtf8) {
    // The rows show the mark taking precedence over Source: a marked file named GB or BIG5 is
    // still read as UTF-8. The mark is written only for a UTF-8 target and is dropped for GB and
    // BIG5. Empty text bound for UTF-8 is allowed and stays empty, or keeps only the mark.
    const std::vector<MarkCase> cases{
        {"marked file with source GB to BIG5", Mark + Utf8Simplified, EncGb, EncBig5, false,
         Big5Traditional},
        {"mark kept when asked", Mark + Utf8Traditional, EncUtf8, EncUtf8, true,
         Mark + Utf8Simplified},
        {"mark added", GbSimplified, EncGb, EncUtf8, true, Mark + Utf8Simplified},
        {"no mark for GB", Mark + Utf8Simplified, EncUtf8, EncGb, true, GbSimplified},
        {"no mark for BIG5", Mark + Utf8Simplified, EncUtf8, EncBig5, true, Big5Traditional},
        {"marked file with source BIG5 to GB", Mark + Utf8Traditional, EncBig5, EncGb, false,
         GbSimplified},
        {"empty text to UTF-8 is an empty file", "", EncGb, EncUtf8, false, ""},
        {"empty text to UTF-8 with mark", Mark, EncUtf8, EncUtf8, true, Mark},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / "page.htm";
        WriteBytes(file, c.input);
        // The two empty-text rows give output equal to the input, so OutcomeFor expects Unchanged
        // for them; the mark-kept row maps traditional to simplified and expects None.
        ASSERT_EQ(
            ConvertFile(file, {.Source = c.source, .Target = c.target, .WriteMark = c.writeMark})
                .Reason,
            OutcomeFor(c.input, c.expected));
        EXPECT_EQ(ReadBytes(file), c.expected);
    }
}

// A file with the mark bound from GB or BIG5 to UTF-8 is one a run has converted already:
// a second run with the mark and the backup would put the converted text in the backup,
// the only copy of the original.
TEST(FileConversion, ASecondRunLeavesTheMarkedFileAndItsBackupAsTheyAre) {
    TempFolder folder;
    const fs::path file = folder / "page.htm";
    const fs::path backup = folder / "page.htm.bak";
    // Each source is tried both with and without Force, since Force must not open the way to
    // converting the already converted file.
    for (const EncodingId source : {EncGb, EncBig5}) {
        for (const bool force : {false, true}) {
            SCOPED_TRACE(std::string(source == EncGb ? "GB" : "BIG5") + (force ? ", forced" : ""));
            const std::string original = source == EncGb ? GbSimplified : Big5Traditional;
            WriteBytes(file, original);
            // Removing the backup first means the first conversion's backup holds exactly this
            // round's original.
            fs::remove(backup);
            const ConversionOptions options{.Source = source,
                                            .Target = EncUtf8,
                                            .KeepBackup = true,
                                            .WriteMark = true,
                                            .Force = force};
            // The first run converts and writes the mark, which turns the file into one the second
            // run must recognize.
            ASSERT_TRUE(ConvertFile(file, options).Ok());
            const std::string converted = ReadBytes(file);
            ASSERT_EQ(converted.substr(0, 3), Mark);
            // The inode is captured so that a rewrite under the same bytes would still be caught.
            struct stat before {};
            ASSERT_EQ(::stat(file.c_str(), &before), 0);
            // The same options refuse the file as AlreadyUtf8, and the call below shows the
            // refusal does not depend on WriteMark or KeepBackup.
            EXPECT_EQ(ConvertFile(file, options).Reason, FailureReason::AlreadyUtf8);
            EXPECT_EQ(
                ConvertFile(file, {.Source = source, .Target = EncUtf8, .Force = force}).Reason,
                FailureReason::AlreadyUtf8);
            EXPECT_EQ(ReadBytes(file), converted);
            EXPECT_EQ(ReadBytes(backup), original);
            struct stat after {};
            ASSERT_EQ(::stat(file.c_str(), &after), 0);
            // A conversion puts a new file under the name, so an unchanged inode proves the
            // refused runs replaced nothing.
            EXPECT_EQ(after.st_ino, before.st_ino) << "not rewritten";
            EXPECT_EQ(folder.Names(), (std::set<std::string>{"page.htm", "page.htm.bak"}));
        }
    }
}

// Both an empty file and a file holding only the mark count as empty text for a GB or BIG5 target.
// The failure must not create a backup even though KeepBackup is set.
TEST(FileConversion, EmptyTextToGbOrBig5FailsAndLeavesTheFile) {
    TempFolder folder;
    for (const EncodingId target : {EncGb, EncBig5}) {
        for (const std::string& input : {""s, Mark}) {
            const fs::path file = folder / "empty.htm";
            WriteBytes(file, input);
            EXPECT_FALSE(
                ConvertFile(file, {.Source = EncUtf8, .Target = target, .KeepBackup = true}).Ok());
            EXPECT_EQ(ReadBytes(file), input);
            EXPECT_EQ(folder.Names(), std::set<std::string>{"empty.htm"});
        }
    }
}

TEST(FileConversion, RulesSeeTheSimplifiedTextAndTheirOutputIsEncoded) {
    TempFolder folder;
    const fs::path file = folder / "page.htm";
    RuleTable rules;
    // Rules run in index order on each other's output. The expected header shows rule 2 matching
    // the text rule 0 inserted, even though its search string differs in letter case.
    rules[0] = {InsertHead, u"", u"<%@ CODEPAGE=65001 %>"};
    // The search string is simplified while the file holds the traditional text, so this match
    // shows the rules see the simplified script.
    rules[1] = {Replace, u"中国", u"国家"};
    rules[2] = {Replace, u"codepage=65001", u"CodePage=950"};
    WriteBytes(file, Utf8Traditional);
    ASSERT_TRUE(
        ConvertFile(file,
                    {.Source = EncUtf8, .Target = EncBig5, .ApplyRules = true, .Rules = rules})
            .Ok());
    // 國家語言 after the header
    EXPECT_EQ(ReadBytes(file), "<%@ CodePage=950 %>\xB0\xEA\xAE\x61\xBB\x79\xA8\xA5");

    // Same input and rules with a UTF-8 target: the result stays in the simplified script, with
    // the header ahead of it.
    WriteBytes(file, Utf8Traditional);
    ASSERT_TRUE(
        ConvertFile(file,
                    {.Source = EncUtf8, .Target = EncUtf8, .ApplyRules = true, .Rules = rules})
            .Ok());
    EXPECT_EQ(ReadBytes(file),
              "<%@ CodePage=950 %>\xE5\x9B\xBD\xE5\xAE\xB6\xE8\xAF\xAD\xE8\xA8\x80");

    // Rules set without ApplyRules are ignored, and ASCII alone bound for GB maps to itself, hence
    // Unchanged.
    WriteBytes(file, "x");
    EXPECT_EQ(ConvertFile(file, {.Source = EncUtf8, .Target = EncGb, .Rules = rules}).Reason,
              FailureReason::Unchanged);
    EXPECT_EQ(ReadBytes(file), "x") << "rules apply only when asked";
}

// Rules act before the empty-text check, so text added by a rule makes an empty file convertible
// to BIG5.
TEST(FileConversion, RulesMakeAnEmptyFileConvertible) {
    TempFolder folder;
    const fs::path file = folder / "empty.htm";
    WriteBytes(file, "");
    RuleTable rules;
    rules[0] = {AppendTail, u"", u"国"};
    ASSERT_TRUE(
        ConvertFile(file, {.Source = EncGb, .Target = EncBig5, .ApplyRules = true, .Rules = rules})
            .Ok());
    // These two bytes are the second character of Big5Traditional: the simplified character
    // appended by the rule reaches BIG5 in its traditional form.
    EXPECT_EQ(ReadBytes(file), "\xB0\xEA");
}

TEST(FileConversion, NothingBecomesAQuestionMarkThatTheTargetHolds) {
    struct Case {
        const char* name;
        std::string input;
        EncodingId source;
        EncodingId target;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"UTF-8 to UTF-8 keeps hangul, emoji and rare characters",
         "\xED\x95\x9C\xF0\x9F\x98\x80\xF0\xA0\x80\x80", EncUtf8, EncUtf8,
         "\xED\x95\x9C\xF0\x9F\x98\x80\xF0\xA0\x80\x80"},
        {"BIG5 character outside 936 reaches UTF-8", "\xA4\xA4\xA1\x45", EncBig5, EncUtf8,
         "\xE4\xB8\xAD\xE2\x80\xA7"},
        {"UTF-8 character outside 936 reaches BIG5", "\xE4\xB8\xAD\xE2\x80\xA7", EncUtf8, EncBig5,
         "\xA4\xA4\xA1\x45"},
        {"private use goes to the BIG5 user-defined area as on Windows", "\xEE\x80\x80\xEE\x8C\x91",
         EncUtf8, EncBig5, "\xFA\x40\x8E\x40"},
        {"BIG5 user-defined area round-trips", "\xFA\x40\x8E\x40", EncBig5, EncBig5,
         "\xFA\x40\x8E\x40"},
        // 鶿瘺錼: their simplified forms' first traditional forms are not in BIG5.
        {"UTF-8 characters that BIG5 holds reach BIG5", "\xE9\xB6\xBF\xE7\x98\xBA\xE9\x8C\xBC",
         EncUtf8, EncBig5, "\xF5\xAC\xBF\x62\xEB\xE5"},
        {"what BIG5 lacks becomes one question mark each", "\xED\x95\x9C\xF0\x9F\x98\x80", EncUtf8,
         EncBig5, "??"},
        {"what GB lacks becomes one question mark each", "\xEF\xBB\xBF\xE2\x80\x8B\xF0\xA0\x80\x80",
         EncGb, EncGb, "??"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / "page.htm";
        WriteBytes(file, c.input);
        // The UTF-8 round trip and the BIG5 user-defined round trip give bytes equal to the input,
        // so OutcomeFor expects Unchanged for them.
        ASSERT_EQ(ConvertFile(file, {.Source = c.source, .Target = c.target}).Reason,
                  OutcomeFor(c.input, c.expected));
        EXPECT_EQ(ReadBytes(file), c.expected);
    }
}

TEST(FileConversion, ContentNotInTheSourceEncodingIsLeftWithItsBackup) {
    struct Case {
        const char* name;
        std::string input;
        EncodingId source;
        FailureReason reason;
    };
    // Each row is refused by the content check for its own reason, with Force off.
    const std::vector<Case> cases{
        {"a page converted before, run again", Utf8Simplified, EncGb, FailureReason::AlreadyUtf8},
        {"GB18030 four-byte sequence", GbSimplified + "\x81\x30\x81\x30", EncGb,
         FailureReason::NotGb2312},
        {"a database under a page name", "\0\x01\0\0Standard Jet DB\0"s, EncGb,
         FailureReason::BinaryFile},
        {"GB page read as UTF-8", GbSimplified, EncUtf8, FailureReason::NotUtf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so the seeded backup is always the only one.
        TempFolder folder;
        const fs::path file = folder / "page.htm";
        WriteBytes(file, c.input);
        // An existing backup must survive a refused conversion, even with KeepBackup set.
        WriteBytes(folder / "page.htm.bak", "the only good backup");
        EXPECT_EQ(
            ConvertFile(file, {.Source = c.source, .Target = EncUtf8, .KeepBackup = true}).Reason,
            c.reason);
        EXPECT_EQ(ReadBytes(file), c.input);
        EXPECT_EQ(ReadBytes(folder / "page.htm.bak"), "the only good backup");
    }
}

TEST(FileConversion, ForceConvertsWhatTheCheckRefuses) {
    // With Force, a NUL byte is converted like any other byte, and an invalid UTF-8 byte becomes
    // the replacement character. In the last row the mark makes the GB source read as UTF-8, and
    // the replacement character, which BIG5 cannot hold, ends as "?".
    const std::vector<ConversionCase> cases{
        {"a\0\xD6\xD0"s, EncGb, EncUtf8, "a\0\xE4\xB8\xAD"s},
        {"a\xFF"s, EncUtf8, EncUtf8, "a\xEF\xBF\xBD"},
        // A BIG5 page named GB: the garbled text the user asked for.
        {Big5Traditional, EncGb, EncUtf8, "\xE3\x81\x84\xE7\x93\xA3\xE7\xB2\x82\xC4\x93"},
        // A marked file bound for a code page is read as UTF-8, not from GB.
        {Mark + "\xE4\xB8\xAD\xFF", EncGb, EncBig5, "\xA4\xA4?"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.input));
        const fs::path file = folder / "page.htm";
        WriteBytes(file, c.input);
        ASSERT_TRUE(
            ConvertFile(file, {.Source = c.source, .Target = c.target, .Force = true}).Ok());
        EXPECT_EQ(ReadBytes(file), c.expected);
    }
}

// What a run converted before is never converted from GB or BIG5 again, Force or not: that
// would garble the only good copy (and, with the backup, replace the original in it).
TEST(FileConversion, ForceNeverConvertsUtf8FromGbOrBig5) {
    // Expected bytes are unused: every row must fail with AlreadyUtf8. Refused rows include UTF-8
    // wrapped in markup with a trailing NUL, and a marked file whose body is GB bytes.
    const std::vector<ConversionCase> cases{
        {Utf8Simplified, EncGb, EncUtf8, ""},
        {Utf8Traditional, EncBig5, EncUtf8, ""},
        {Utf8Simplified, EncGb, EncBig5, ""},
        {"<p>" + Utf8Simplified + "</p>\0"s, EncBig5, EncGb, ""},
        {Mark + Utf8Simplified, EncBig5, EncUtf8, ""},
        {Mark + "\xD6\xD0", EncGb, EncUtf8, ""},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.input));
        const fs::path file = folder / "page.htm";
        WriteBytes(file, c.input);
        EXPECT_EQ(ConvertFile(file, {.Source = c.source, .Target = c.target, .Force = true}).Reason,
                  FailureReason::AlreadyUtf8);
        EXPECT_EQ(ReadBytes(file), c.input);
    }
}

// The second run's backup holds the first run's output, not the original, so only the state just
// before the last run can be restored.
TEST(FileConversion, BackupHoldsTheStateBeforeTheLastConversion) {
    TempFolder folder;
    const fs::path file = folder / "index.htm";
    WriteBytes(file, GbTraditional);
    ASSERT_TRUE(ConvertFile(file, {.Source = EncGb, .Target = EncBig5, .KeepBackup = true}).Ok());
    EXPECT_EQ(ReadBytes(folder / "index.htm.bak"), GbTraditional);
    // The source of the second run is BIG5, matching what the first run wrote.
    ASSERT_TRUE(ConvertFile(file, {.Source = EncBig5, .Target = EncUtf8, .KeepBackup = true}).Ok());
    EXPECT_EQ(ReadBytes(file), Utf8Traditional);
    EXPECT_EQ(ReadBytes(folder / "index.htm.bak"), Big5Traditional);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"index.htm", "index.htm.bak"}));
}

TEST(FileConversion, WithoutBackupOnlyTheNewFileRemains) {
    TempFolder folder;
    const fs::path file = folder / "index.htm";
    WriteBytes(file, GbSimplified);
    ASSERT_TRUE(ConvertFile(file, {.Source = EncGb, .Target = EncUtf8}).Ok());
    // Without KeepBackup the old content is not kept under any name.
    EXPECT_EQ(folder.Names(), std::set<std::string>{"index.htm"});
}

TEST(FileConversion, NewFileKeepsThePermissionBits) {
    TempFolder folder;
    const fs::path file = folder / "run.cgi";
    WriteBytes(file, GbSimplified);
    // A mix of bits, including execute and no write for the group, so that a copied default mode
    // would not match by chance.
    const auto perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec |
                       fs::perms::group_read | fs::perms::group_exec;
    fs::permissions(file, perms);
    ASSERT_TRUE(ConvertFile(file, {.Source = EncGb, .Target = EncUtf8, .KeepBackup = true}).Ok());
    EXPECT_EQ(fs::status(file).permissions(), perms);
    // The backup carries the same bits as the original it holds.
    EXPECT_EQ(fs::status(folder / "run.cgi.bak").permissions(), perms);
}

#ifndef _WIN32
TEST(FileConversion, NewFileKeepsTheOwnerWhenRootConverts) {
    // chown to another owner needs the privileges test::IgnoresPermissions detects, so the test is
    // skipped without them.
    if (!test::IgnoresPermissions()) {
        GTEST_SKIP() << "only root can give a file to another owner";
    }
    TempFolder folder;
    const fs::path file = folder / "page.php";
    WriteBytes(file, GbSimplified);
    constexpr uid_t WebUser = 33;
    constexpr gid_t WebGroup = 33;
    ASSERT_EQ(::chown(file.c_str(), WebUser, WebGroup), 0);
    // The new file is created by the converting process, so its owner and group match only if the
    // conversion copies them over.
    ASSERT_TRUE(ConvertFile(file, {.Source = EncGb, .Target = EncUtf8}).Ok());
    struct stat converted {};
    ASSERT_EQ(::stat(file.c_str(), &converted), 0);
    EXPECT_EQ(converted.st_uid, WebUser);
    EXPECT_EQ(converted.st_gid, WebGroup);
}
#endif

TEST(FileConversion, SymbolicLinkStaysAndItsTargetIsConverted) {
    TempFolder folder;
    fs::create_directory(folder / "real");
    const fs::path target = folder / "real" / "page.htm";
    const fs::path link = folder / "page.htm";
    WriteBytes(target, GbSimplified);
    // The link is relative, so it resolves against the folder holding the link.
    fs::create_symlink(fs::path("real") / "page.htm", link);
    ASSERT_TRUE(ConvertFile(link, {.Source = EncGb, .Target = EncUtf8, .KeepBackup = true}).Ok());
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(ReadBytes(target), Utf8Simplified);
    // The backup sits beside the file that was rewritten.
    EXPECT_EQ(ReadBytes(folder / "real" / "page.htm.bak"), GbSimplified);
    // symlink_status also catches a dangling link under the backup name, not only a regular file.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "page.htm.bak")));
}

// A file already right keeps its inode, its times and no backup: a deploy tool that
// compares them finds nothing to upload.
TEST(FileConversion, ContentThatWouldNotChangeIsLeftExactlyAsItIs) {
    struct Case {
        const char* name;
        std::string content;
        ConversionOptions options;
    };
    // A rule that matches nothing leaves the text as it was, so ApplyRules alone does not count as
    // a change.
    RuleTable nothingFound;
    nothingFound[0] = {Replace, u"absent", u"present"};
    const std::string script = "var a = 1;\nfunction f() { return a; }\n";
    // The sliced rows use SliceBytes of 16, so a script repeated 20 times crosses many slice
    // borders and still must compare equal.
    const std::vector<Case> cases{
        {"an ASCII script, GB to UTF-8",
         script,
         {.Source = EncGb, .Target = EncUtf8, .KeepBackup = true}},
        {"an ASCII script, BIG5 to GB",
         script,
         {.Source = EncBig5, .Target = EncGb, .KeepBackup = true}},
        {"marked UTF-8 to marked UTF-8",
         Mark + Utf8Simplified,
         {.Source = EncUtf8, .Target = EncUtf8, .KeepBackup = true, .WriteMark = true}},
        {"BIG5 to BIG5 with rules that find nothing",
         Big5Traditional,
         {.Source = EncBig5,
          .Target = EncBig5,
          .KeepBackup = true,
          .ApplyRules = true,
          .Rules = nothingFound}},
        {"BIG5 to BIG5 by phrase",
         Big5Traditional,
         {.Source = EncBig5, .Target = EncBig5, .KeepBackup = true, .Phrases = true}},
        {"a large ASCII script, in slices",
         test::Repeat(script, 20),
         {.Source = EncGb, .Target = EncUtf8, .KeepBackup = true, .SliceBytes = 16}},
        {"a large BIG5 page to BIG5, in slices",
         test::Repeat(Big5Traditional + "\n", 20),
         {.Source = EncBig5, .Target = EncBig5, .KeepBackup = true, .SliceBytes = 16}},
    };
    TempFolder folder;
    const fs::path file = folder / "page.htm";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(file, c.content);
        const auto identity = IdentityOf(file);
        const auto time = fs::last_write_time(file);
        // A dry run must reach the same verdict as a real run, and both must write nothing.
        ConversionOptions dryRun = c.options;
        dryRun.DryRun = true;
        EXPECT_EQ(ConvertFile(file, dryRun).Reason, FailureReason::Unchanged);
        EXPECT_EQ(ConvertFile(file, c.options).Reason, FailureReason::Unchanged);
        EXPECT_EQ(ReadBytes(file), c.content);
        // The identity and the write time both stay, so no replacement file was put in place.
        EXPECT_EQ(IdentityOf(file), identity);
        EXPECT_EQ(fs::last_write_time(file), time);
        EXPECT_EQ(folder.Names(), std::set<std::string>{"page.htm"}) << "no backup, no temporary";
    }

    // The mark alone is a change.
    WriteBytes(file, Mark + Utf8Simplified);
    // Dropping the mark changes the bytes, so this run converts even though the text maps to
    // itself.
    EXPECT_TRUE(ConvertFile(file, {.Source = EncUtf8, .Target = EncUtf8}).Ok());
    EXPECT_EQ(ReadBytes(file), Utf8Simplified);
    WriteBytes(file, test::Repeat(Utf8Simplified, 20));
    // With slices of 16 bytes the mark is written once at the front, not once per slice.
    EXPECT_TRUE(
        ConvertFile(file,
                    {.Source = EncUtf8, .Target = EncUtf8, .WriteMark = true, .SliceBytes = 16})
            .Ok());
    EXPECT_EQ(ReadBytes(file), Mark + test::Repeat(Utf8Simplified, 20));
}

// A conversion gives the name a new file: the file's other names keep the old one.
TEST(FileConversion, OtherNamesOfTheFileAreCounted) {
    TempFolder folder;
    const fs::path file = folder / "page.htm";
    // Zero, one and two extra hard links, so the count is checked for the empty case too.
    for (const int links : {0, 1, 2}) {
        SCOPED_TRACE(links);
        WriteBytes(file, GbSimplified);
        for (int i = 0; i < links; ++i) {
            fs::create_hard_link(file, folder / ("other" + std::to_string(i) + ".htm"));
        }
        PageReport report;
        ASSERT_TRUE(
            ConvertFile(file, {.Source = EncGb, .Target = EncUtf8, .KeepBackup = true}, &report)
                .Ok());
        // Creating the backup must not add to the count.
        EXPECT_EQ(report.OtherNames, static_cast<std::uintmax_t>(links))
            << "the backup the conversion makes is not one of them";
        for (int i = 0; i < links; ++i) {
            // Each other name still holds the GB bytes, since the conversion put a new file under
            // the converted name only.
            EXPECT_EQ(ReadBytes(folder / ("other" + std::to_string(i) + ".htm")), GbSimplified);
            // Removing the links means the next round starts with a file that has no other names.
            fs::remove(folder / ("other" + std::to_string(i) + ".htm"));
        }
    }
}

// Hong Kong characters of BIG5 pages live in the user-defined area: the new file keeps
// them as private-use code points that other systems show as something else.
TEST(FileConversion, CharactersWithoutAStandardOneAreReportedAndRefusedWhenStrict) {
    const std::string page = "<p>" + Big5Traditional + "\x88\x62</p>\n";
    TempFolder folder;
    const fs::path file = folder / "page.htm";
    // The minimum slice cuts this page into several slices; the same line, column and code point
    // must come out as with one slice.
    for (const size_t slice : {DefaultSliceBytes, MinimumSliceBytes}) {
        SCOPED_TRACE(slice);
        WriteBytes(file, page);
        PageReport report;
        ASSERT_TRUE(
            ConvertFile(
                file,
                {.Source = EncBig5, .Target = EncUtf8, .ReportLoss = true, .SliceBytes = slice},
                &report)
                .Ok());
        ASSERT_EQ(report.NonStandard.size(), 1u);
        EXPECT_EQ(report.NonStandard[0].line, 1u);
        EXPECT_EQ(report.NonStandard[0].column, 8u);
        EXPECT_EQ(report.NonStandard[0].bytes, "\x88\x62");
        EXPECT_EQ(report.NonStandard[0].codePoint, U'\xF325');

        // The first run converted the file, so the page is written again before the strict run.
        WriteBytes(file, page);
        // Strict refuses a character without a standard one even when nothing would become "?".
        EXPECT_EQ(
            ConvertFile(file,
                        {.Source = EncBig5, .Target = EncUtf8, .Strict = true, .SliceBytes = slice})
                .Reason,
            FailureReason::WouldLoseCharacters);
        EXPECT_EQ(ReadBytes(file), page);
    }
}

// Each failure leaves the source and any older backup as they were, and no stray file.
class FailedConversion : public testing::Test {
  protected:
    // Each test starts with a convertible GB file and a backup that a successful run would
    // replace.
    void SetUp() override {
        WriteBytes(file, GbTraditional);
        WriteBytes(backup, "older backup");
    }
    // Checks that both files keep their contents and that no other name appeared.
    void ExpectUntouched() const {
        EXPECT_EQ(ReadBytes(file), GbTraditional);
        EXPECT_EQ(ReadBytes(backup), "older backup");
        EXPECT_EQ(folder.Names(), (std::set<std::string>{"page.htm", "page.htm.bak"}));
    }
    const ConversionOptions GbToUtf8WithBackup{
        .Source = EncGb, .Target = EncUtf8, .KeepBackup = true};
    // Declared before file and backup because members initialize in declaration order, and both
    // paths are built from folder.
    TempFolder folder;
    fs::path file = folder / "page.htm";
    fs::path backup = folder / "page.htm.bak";
};

TEST_F(FailedConversion, MissingFileFails) {
    // The missing name is not the seeded file, so the seeded pair must stay untouched.
    EXPECT_EQ(ConvertFile(folder / "missing.htm", GbToUtf8WithBackup).Reason,
              FailureReason::CannotRead);
    ExpectUntouched();
}

TEST_F(FailedConversion, FolderInPlaceOfAFileFails) {
    fs::create_directory(folder / "dir.htm");
    EXPECT_EQ(ConvertFile(folder / "dir.htm", GbToUtf8WithBackup).Reason, FailureReason::NotAFile);
    // A path below a regular file cannot be read, which gives CannotRead rather than NotAFile.
    EXPECT_EQ(ConvertFile(file / "below.htm", GbToUtf8WithBackup).Reason,
              FailureReason::CannotRead);
    // Removed so ExpectUntouched sees only the two seeded names.
    fs::remove(folder / "dir.htm");
    ExpectUntouched();
}

TEST_F(FailedConversion, UnreadableFileFails) {
    if (test::IgnoresPermissions()) {
        GTEST_SKIP() << "permission bits do not stop this user from reading; the missing-file "
                        "and folder cases cover the read failure";
    }
    fs::permissions(file, fs::perms::none);
    EXPECT_EQ(ConvertFile(file, GbToUtf8WithBackup).Reason, FailureReason::NoPermission);
    // Read access is restored so ExpectUntouched can read the file back.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ExpectUntouched();
}

TEST_F(FailedConversion, ReadOnlyFolderFails) {
    if (test::IgnoresPermissions()) {
        GTEST_SKIP() << "permission bits do not stop this user from writing; the command "
                        "line's file size limit test covers the write failure";
    }
    // Without write permission on the folder nothing can be created beside the file, so the
    // conversion fails before anything changes.
    fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(ConvertFile(file, GbToUtf8WithBackup).Reason, FailureReason::NoPermission);
    // Restored so the checks can run and the temporary folder can be removed.
    fs::permissions(folder.Path(), fs::perms::owner_all);
    ExpectUntouched();
}

TEST_F(FailedConversion, BackupThatCannotBeReplacedFails) {
    // A folder under the backup name cannot be replaced by a file, whoever runs this.
    fs::remove(backup);
    fs::create_directory(backup);
    WriteBytes(backup / "inside", "x");
    // The backup name is taken by a non-empty folder, so the conversion fails and leaves both the
    // source and the folder's contents.
    EXPECT_EQ(ConvertFile(file, GbToUtf8WithBackup).Reason, FailureReason::CannotWrite);
    EXPECT_EQ(ReadBytes(file), GbTraditional);
    EXPECT_EQ(ReadBytes(backup / "inside"), "x");
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"page.htm", "page.htm.bak"}));
    // Puts back the plain backup file the fixture set up.
    fs::remove_all(backup);
    WriteBytes(backup, "older backup");
}

TEST_F(FailedConversion, EmptyTextForGbLeavesOlderBackup) {
    WriteBytes(file, "");
    // Empty text bound for GB fails with EmptyText even with KeepBackup, and the older backup
    // stays.
    EXPECT_EQ(ConvertFile(file, {.Source = EncGb, .Target = EncGb, .KeepBackup = true}).Reason,
              FailureReason::EmptyText);
    EXPECT_EQ(ReadBytes(file), "");
    EXPECT_EQ(ReadBytes(backup), "older backup");
}

// The new content, or nullopt when the conversion failed.
std::optional<Bytes> NewContent(const Bytes& content, const ConversionOptions& options) {
    // Success gives the output bytes; any failure reason collapses to nullopt.
    ConvertedContent converted = ConvertContent(content, options);
    if (!converted.Result.Ok()) {
        return std::nullopt;
    }
    return std::move(converted.Output);
}

// Without rules a file takes one pass from bytes to bytes; with rules it goes through
// the text. Both must give the same bytes, for malformed content too.
TEST(ConvertContent, OnePassAndStepwiseConversionAgree) {
    // Each input is run for all nine source and target pairs, including malformed input and bytes
    // only one code page defines.
    const std::vector<std::string> inputs{
        GbTraditional,
        Big5Traditional,
        Utf8Traditional,
        Mark + Utf8Traditional,
        "a\0b"s,
        "\x80\xFF\xAA\xA1\xFA\x40",               // euro and single 0xFF in 936, user-defined areas
        "a\xD6",                                  // lead byte at the end
        "\xD6\x20\xB9\xFA",                       // lead byte before a space
        "a\xFF\xC3(\xED\xA0\x80\xF4\x90\x80\x80", // malformed UTF-8
        "\xF0\xA0\x80\x80\xED\x95\x9C",           // beyond the BMP, hangul
        "\xF5\xAC",                               // forms only BIG5 output takes
        "\xE9\xB6\xBF\xE9\xB9\x9A",
        "\xC7\xAC\xC2\xA1\xEC\xB6\xE1\xE1\xEE\x5E", // 乾隆於後頭 in 936: GB2312 and beyond
        "\xBB\x73\xB3\x79\xA5\x78\xC6\x57",         // 製造台灣 in 950
    };
    // An empty table with ApplyRules set sends the text down the rule path while changing nothing.
    const RuleTable noRules;
    for (const std::string& input : inputs) {
        for (const EncodingId source : {EncGb, EncBig5, EncUtf8}) {
            for (const EncodingId target : {EncGb, EncBig5, EncUtf8}) {
                SCOPED_TRACE(testing::PrintToString(input) + " " + Name(source) + " to " +
                             Name(target));
                // Force makes every input convert. Comparing the optionals also catches one path
                // failing while the other succeeds.
                EXPECT_EQ(
                    NewContent(
                        input,
                        {.Source = source, .Target = target, .WriteMark = true, .Force = true}),
                    NewContent(input, {.Source = source,
                                       .Target = target,
                                       .ApplyRules = true,
                                       .WriteMark = true,
                                       .Force = true,
                                       .Rules = noRules}));
            }
        }
    }
}

TEST(ConvertContent, MalformedBytesBecomeReplacementCharacters) {
    // An invalid byte becomes the three-byte UTF-8 form of the replacement character, and the
    // bytes around it stay.
    EXPECT_EQ(NewContent("a\xFF"
                         "b",
                         {.Source = EncUtf8, .Target = EncUtf8, .Force = true}),
              "a\xEF\xBF\xBD"
              "b");
    // A complete GB character followed by a lead byte with no trail byte.
    const auto truncated =
        NewContent("\xD6\xD0\xD6", {.Source = EncGb, .Target = EncUtf8, .Force = true});
    ASSERT_TRUE(truncated.has_value());
    // The complete character converts on its own: its UTF-8 bytes are the first three of
    // Utf8Simplified.
    EXPECT_EQ(truncated->substr(0, 3), "\xE4\xB8\xAD");
    EXPECT_GT(truncated->size(), 3u) << "the lone lead byte is not dropped";
}

TEST(ConvertContent, GivesTheBytesConvertFileWrites) {
    // These match rows that ConvertFile writes to disk in the tests above.
    EXPECT_EQ(NewContent(GbTraditional, {.Source = EncGb, .Target = EncBig5}), Big5Traditional);
    EXPECT_EQ(
        NewContent(Big5Traditional, {.Source = EncBig5, .Target = EncUtf8, .WriteMark = true}),
        Mark + Utf8Traditional);
    // An empty input bound for BIG5 gives EmptyText, and no output.
    EXPECT_EQ(ConvertContent("", {.Source = EncUtf8, .Target = EncBig5}).Result.Reason,
              FailureReason::EmptyText);
}

} // namespace
} // namespace veltran
