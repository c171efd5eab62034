/*
 * Tests ParseCommandLine by handing it argument vectors and checking which alternative of the
 * variant comes back. For a ConversionRequest the test checks its fields, and for a UsageError it
 * checks the message. The cases cover options in any order and written either as "--opt value" or
 * "--opt=value", the defaults filled in when an option is absent, "--" ending the options, flags
 * given twice, help winning over everything, and one message for each kind of wrong command line.
 */
#include "CommandLineOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltran::cli {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLineOptions, ReadsAConversionInAnyOrder) {
    // Both vectors describe the same request. The first gives each value as a separate argument,
    // and the second uses "=" and puts the paths among the options. Each must yield the same
    // fields, and the paths must stay in the order given.
    for (const Args& args :
         {Args{"--from", "big5", "--to", "utf8", "--backup", "--bom", "--force", "a", "b"},
          Args{"a", "--bom", "--to=utf8", "b", "--force", "--backup", "--from=big5"}}) {
        const auto parsed = ParseCommandLine(args);
        // get_if gives null when the parse produced HelpRequest or UsageError, and ASSERT_NE then
        // ends the test before request is dereferenced.
        const auto* request = std::get_if<ConversionRequest>(&parsed);
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->source, EncBig5);
        EXPECT_EQ(request->target, EncUtf8);
        EXPECT_TRUE(request->keepBackup);
        EXPECT_TRUE(request->writeMark);
        EXPECT_TRUE(request->force);
        EXPECT_EQ(request->files, (std::vector<std::filesystem::path>{"a", "b"}));
    }
}

TEST(CommandLineOptions, ReadsTheSiteOptions) {
    // Mixes the short forms -r, -j and -q with both value styles and passes a non-ASCII
    // --containing text. The selection fields are compared against UTF-16 literals, so the parser
    // must carry those arguments over into that form.
    const auto parsed = ParseCommandLine({"--from",
                                          "big5",
                                          "--to",
                                          "gb",
                                          "-r",
                                          "--include",
                                          "*.asp|*.htm",
                                          "--exclude=old",
                                          "--containing",
                                          "中文",
                                          "--ignore-case",
                                          "--dry-run",
                                          "--strict",
                                          "--phrases",
                                          "--fix-charset",
                                          "-j",
                                          "3",
                                          "-q",
                                          "--log",
                                          "run.log",
                                          "site"});
    const auto* request = std::get_if<ConversionRequest>(&parsed);
    ASSERT_NE(request, nullptr);
    EXPECT_TRUE(request->selection.recursive);
    EXPECT_EQ(request->selection.include, u"*.asp|*.htm");
    EXPECT_EQ(request->selection.exclude, u"old");
    EXPECT_EQ(request->selection.containing, u"中文");
    EXPECT_TRUE(request->selection.ignoreCase);
    // --from feeds two fields: the conversion's source and the content filter's source, so
    // --containing is matched against text decoded as the files will be.
    EXPECT_EQ(request->selection.source, EncBig5) << "the content filter reads the source";
    EXPECT_TRUE(request->dryRun && request->strict && request->phrases && request->quiet);
    EXPECT_EQ(request->charsets, CharsetFixing::EveryFile);
    EXPECT_EQ(request->jobs, 3u);
    EXPECT_EQ(request->log, std::filesystem::path("run.log"));
}

// --phrases takes a vocabulary only when it is joined by "=". A following "tw" is a separate
// argument, so it becomes a path and taiwanVocabulary stays false.
TEST(CommandLineOptions, PhrasesTakeTaiwanVocabularyOnlyAfterAnEqualsSign) {
    struct Case {
        Args args;
        bool taiwanVocabulary;
        std::vector<std::filesystem::path> files;
    };
    const std::vector<Case> cases{
        {{"--from", "gb", "--to", "big5", "--phrases=tw", "a"}, true, {"a"}},
        {{"--from", "gb", "--to", "big5", "--phrases", "tw"}, false, {"tw"}},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseCommandLine(c.args);
        const auto* request = std::get_if<ConversionRequest>(&parsed);
        ASSERT_NE(request, nullptr);
        EXPECT_TRUE(request->phrases);
        EXPECT_EQ(request->taiwanVocabulary, c.taiwanVocabulary);
        EXPECT_EQ(request->files, c.files);
    }
}

TEST(CommandLineOptions, FoldersGetTheWindowsDefaultTypes) {
    // With no --include, the selection gets the default pattern list. The other defaults are also
    // checked here: not recursive, jobs 0 and PageFiles.
    const auto parsed = ParseCommandLine({"--from", "gb", "--to", "utf8", "site"});
    const auto* request = std::get_if<ConversionRequest>(&parsed);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->selection.include, u"*.htm|*.html|*.vbs|*.js|*.asp|*.txt");
    EXPECT_FALSE(request->selection.recursive);
    EXPECT_EQ(request->jobs, 0u) << "one per core";
    EXPECT_EQ(request->charsets, CharsetFixing::PageFiles) << "declarations follow by default";
}

TEST(CommandLineOptions, DoubleDashEndsTheOptions) {
    // Everything after "--" is a path, even "--bom" and a lone "-", so writeMark stays false and
    // both strings are listed as files.
    const auto parsed = ParseCommandLine({"--from", "gb", "--to", "gb", "--", "--bom", "-"});
    const auto* request = std::get_if<ConversionRequest>(&parsed);
    ASSERT_NE(request, nullptr);
    EXPECT_FALSE(request->writeMark);
    EXPECT_FALSE(request->force);
    EXPECT_EQ(request->charsets, CharsetFixing::PageFiles);
    EXPECT_EQ(request->files, (std::vector<std::filesystem::path>{"--bom", "-"}));
}

TEST(CommandLineOptions, KeepCharsetTurnsTheDeclarationsOff) {
    // Repeating the same flag is accepted here. This differs from giving --from twice, which the
    // error cases reject.
    const auto parsed =
        ParseCommandLine({"--from", "gb", "--to", "utf8", "--keep-charset", "--keep-charset", "a"});
    const auto* request = std::get_if<ConversionRequest>(&parsed);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->charsets, CharsetFixing::None);
}

TEST(CommandLineOptions, HelpWinsOverEverythingElse) {
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(ParseCommandLine({"--help"})));
    // "-h" wins even though --to and the files are missing, so help is recognised before any
    // missing-option check.
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(ParseCommandLine({"--from", "gb", "-h"})));
}

TEST(CommandLineOptions, WrongCommandLinesSayWhatIsWrong) {
    // Each expected text is looked for as a substring, so the real message may add more. The cases
    // also fix which error comes first. An unknown option beats "--from is missing", and a
    // trailing --to with no value beats "no file given". "--jobs 0" is refused even though 0 is
    // the stored default meaning one per core, and an empty "--containing=" differs from a missing
    // value.
    const std::vector<std::pair<Args, std::string>> cases{
        {{}, "--from is missing"},
        {{"--from", "gb", "a"}, "--to is missing"},
        {{"--from", "gb", "--to", "utf8"}, "no file given"},
        {{"--from", "latin1", "--to", "utf8", "a"}, "unknown encoding 'latin1' for --from"},
        {{"--from", "gb", "--from", "big5", "--to", "utf8", "a"}, "--from is given twice"},
        {{"--from", "gb", "--to"}, "--to needs a value"},
        {{"--from", "gb", "--to", "utf8", "--backup=yes", "a"}, "--backup takes no value"},
        {{"--recurse", "a"}, "unknown option '--recurse'"},
        {{"--from", "gb", "--to", "utf8", "--jobs", "0", "a"}, "--jobs takes a number"},
        {{"--from", "gb", "--to", "utf8", "-j", "4x", "a"}, "--jobs takes a number"},
        {{"--from", "gb", "--to", "utf8", "--include", "*.[htm", "a"},
         "malformed pattern in --include"},
        {{"--from", "gb", "--to", "utf8", "--containing=", "a"}, "--containing needs a text"},
        {{"--from", "gb", "--to", "utf8", "--log"}, "--log needs a value"},
        {{"--from", "gb", "--to", "big5", "--phrases=hk", "a"},
         "unknown vocabulary 'hk' for --phrases"},
        {{"--from", "gb", "--to", "utf8", "--keep-charset", "--fix-charset", "a"},
         "--fix-charset and --keep-charset exclude each other"},
    };
    for (const auto& [args, message] : cases) {
        const auto parsed = ParseCommandLine(args);
        const auto* error = std::get_if<UsageError>(&parsed);
        // Streaming the expected text names the failing case, since the loop itself gives no case
        // name.
        ASSERT_NE(error, nullptr) << message;
        EXPECT_NE(error->message.find(message), std::string::npos) << error->message;
    }
}

} // namespace
} // namespace veltran::cli
