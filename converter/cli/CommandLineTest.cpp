#include "CommandLine.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace veltran::cli {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

const std::string Gb = "\xD6\xD0\xB9\xFA";           // 中国
const std::string Utf8 = "\xE4\xB8\xAD\xE5\x9B\xBD"; // 中国
const std::string Big5 = "\xA4\xA4\xB0\xEA";         // 中國

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome RunCommandLine(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = CommandLineMain(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(CommandLine, ConvertsEveryFileAndExitsZero) {
    TempFolder folder;
    WriteBytes(folder / "a.htm", Gb);
    WriteBytes(folder / "b.htm", Gb);
    const Outcome run = RunCommandLine({"--from", "gb", "--to", "big5", "--backup",
                                        (folder / "a.htm").string(), (folder / "b.htm").string()});
    EXPECT_EQ(run.status, ExitAllConverted);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadBytes(folder / "a.htm"), Big5);
    EXPECT_EQ(ReadBytes(folder / "b.htm"), Big5);
    EXPECT_EQ(ReadBytes(folder / "a.htm.bak"), Gb);
}

TEST(CommandLine, WritesTheMarkOnlyWhenAsked) {
    TempFolder folder;
    WriteBytes(folder / "a.htm", Gb);
    WriteBytes(folder / "b.htm", Gb);
    EXPECT_EQ(RunCommandLine({"--from=gb", "--to=utf8", (folder / "a.htm").string()}).status,
              ExitAllConverted);
    EXPECT_EQ(
        RunCommandLine({"--from=gb", "--to=utf8", "--bom", (folder / "b.htm").string()}).status,
        ExitAllConverted);
    EXPECT_EQ(ReadBytes(folder / "a.htm"), Utf8);
    EXPECT_EQ(ReadBytes(folder / "b.htm"), "\xEF\xBB\xBF" + Utf8);
    EXPECT_EQ(folder.Names(), (std::set<std::string>{"a.htm", "b.htm"}));
}

TEST(CommandLine, FailedFilesGoToStandardErrorAndTheOthersAreConverted) {
    TempFolder folder;
    WriteBytes(folder / "good.htm", Gb);
    WriteBytes(folder / "empty.htm", "");
    const std::string missing = (folder / "missing.htm").string();
    const std::string empty = (folder / "empty.htm").string();
    const Outcome run = RunCommandLine(
        {"--from", "gb", "--to", "big5", missing, (folder / "good.htm").string(), empty});
    EXPECT_EQ(run.status, ExitSomeFailed);
    EXPECT_EQ(run.err,
              missing + ": cannot read\n" + empty + ": empty text for a code-page target\n");
    EXPECT_EQ(ReadBytes(folder / "good.htm"), Big5);
    EXPECT_EQ(ReadBytes(folder / "empty.htm"), "");
}

TEST(CommandLine, UsageErrorExitsTwoAndConvertsNothing) {
    TempFolder folder;
    WriteBytes(folder / "a.htm", Gb);
    const Outcome run =
        RunCommandLine({"--from", "gbk", "--to", "utf8", (folder / "a.htm").string()});
    EXPECT_EQ(run.status, ExitUsageError);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("unknown encoding 'gbk'"), std::string::npos);
    EXPECT_NE(run.err.find("--help"), std::string::npos);
    EXPECT_EQ(ReadBytes(folder / "a.htm"), Gb);
}

TEST(CommandLine, HelpExplainsTheOptionsOnStandardOutput) {
    const Outcome run = RunCommandLine({"--help"});
    EXPECT_EQ(run.status, ExitAllConverted);
    EXPECT_EQ(run.err, "");
    for (const char* word : {"--from", "--to", "--backup", "--bom", "gb|big5|utf8", "Exit"}) {
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    }
}

} // namespace
} // namespace veltran::cli
