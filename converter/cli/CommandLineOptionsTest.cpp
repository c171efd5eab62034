#include "CommandLineOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltran::cli {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLineOptions, ReadsAConversionInAnyOrder) {
    for (const Args& args :
         {Args{"--from", "big5", "--to", "utf8", "--backup", "--bom", "--force", "a", "b"},
          Args{"a", "--bom", "--to=utf8", "b", "--force", "--backup", "--from=big5"}}) {
        const auto parsed = ParseCommandLine(args);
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

TEST(CommandLineOptions, DoubleDashEndsTheOptions) {
    const auto parsed = ParseCommandLine({"--from", "gb", "--to", "gb", "--", "--bom", "-"});
    const auto* request = std::get_if<ConversionRequest>(&parsed);
    ASSERT_NE(request, nullptr);
    EXPECT_FALSE(request->writeMark);
    EXPECT_FALSE(request->force);
    EXPECT_EQ(request->files, (std::vector<std::filesystem::path>{"--bom", "-"}));
}

TEST(CommandLineOptions, HelpWinsOverEverythingElse) {
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(ParseCommandLine({"--help"})));
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(ParseCommandLine({"--from", "gb", "-h"})));
}

TEST(CommandLineOptions, WrongCommandLinesSayWhatIsWrong) {
    const std::vector<std::pair<Args, std::string>> cases{
        {{}, "--from is missing"},
        {{"--from", "gb", "a"}, "--to is missing"},
        {{"--from", "gb", "--to", "utf8"}, "no file given"},
        {{"--from", "latin1", "--to", "utf8", "a"}, "unknown encoding 'latin1' for --from"},
        {{"--from", "gb", "--from", "big5", "--to", "utf8", "a"}, "--from is given twice"},
        {{"--from", "gb", "--to"}, "--to needs a value"},
        {{"--from", "gb", "--to", "utf8", "--backup=yes", "a"}, "--backup takes no value"},
        {{"--recursive", "a"}, "unknown option '--recursive'"},
    };
    for (const auto& [args, message] : cases) {
        const auto parsed = ParseCommandLine(args);
        const auto* error = std::get_if<UsageError>(&parsed);
        ASSERT_NE(error, nullptr) << message;
        EXPECT_NE(error->message.find(message), std::string::npos) << error->message;
    }
}

} // namespace
} // namespace veltran::cli
