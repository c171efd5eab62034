/*
 * Table-driven tests pin down GetExtension and IsListedExtension. Each table row is a named case,
 * and each parameterised suite runs every row and names the test after the row. The list table
 * always passes the path through GetExtension first, so its rows test how the two functions work
 * together, including paths that give an empty extension or the whole path as the extension.
 */
#include "Extensions.h"

#include <gtest/gtest.h>

using namespace quarrin;

namespace {

// Turns the UTF-8 literals of the tables into path text, so the rows compare in the same form that
// GetExtension takes and returns.
PathText T(const char* text) {
    return PathTextFromUtf8(text);
}

struct ExtensionCase {
    const char* name;
    const char* path;
    const char* extension;
};

// The trailing-dot row gives an empty extension, which the list table below matches only against
// an empty entry.
const ExtensionCase ExtensionCases[] = {
    {"AfterLastDot", "/web/a.min.js", "js"},
    {"CaseKept", "/web/INDEX.PHP", "PHP"},
    {"NoDotGivesWholePath", "/web/readme", "/web/readme"},
    {"DotOnlyInFolderName", "/my.site/readme", "site/readme"},
    {"TrailingDotGivesEmpty", "/web/name.", ""},
};

class GetExtensionTable : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(GetExtensionTable, TakesTextAfterLastDot) {
    EXPECT_EQ(GetExtension(T(GetParam().path)), T(GetParam().extension));
}

// The lambda names each instantiated test after its row, so a failing case is reported by its name
// and not by its index.
INSTANTIATE_TEST_SUITE_P(Cases, GetExtensionTable, ::testing::ValuesIn(ExtensionCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ListCase {
    const char* name;
    const char* path;
    const char* list;
    bool listed;
};

// '/web/readme' has the whole path as its extension, so the entry 'readme' cannot match it. An
// empty list string has no entries at all, while 'php||asp' and 'php|' each hold an empty entry
// that matches only the empty extension of 'name.'.
const ListCase ListCases[] = {
    {"ExactEntry", "/web/index.php", "php|asp|txt|js|html", true},
    {"LastEntry", "/web/index.html", "php|asp|txt|js|html", true},
    {"UpperCasePath", "/web/INDEX.PHP", "php|asp", true},
    {"UpperCaseEntry", "/web/index.php", "PHP|ASP", true},
    {"OnlyLastDotCounts", "/web/a.min.js", "js", true},
    {"MinJsIsNotAnEntry", "/web/a.min.js", "min.js", false},
    {"NotOnList", "/web/style.css", "php|asp|txt|js|html", false},
    {"PrefixOfEntry", "/web/a.htm", "html", false},
    {"LeadingSpaceNeverMatches", "/web/a.php", " php", false},
    {"LeadingDotNeverMatches", "/web/a.php", ".php", false},
    {"NoDotMatchesNoEntry", "/web/readme", "php|readme", false},
    {"DotInFolderOnly", "/my.site/readme", "site|readme", false},
    {"EmptyListHasNoEntries", "/web/name.", "", false},
    {"EmptyEntryMatchesTrailingDot", "/web/name.", "php||asp", true},
    {"TrailingBarMatchesTrailingDot", "/web/name.", "php|", true},
    {"EmptyEntryDoesNotMatchOthers", "/web/a.css", "php||asp", false},
};

class IsListedExtensionTable : public ::testing::TestWithParam<ListCase> {};

TEST_P(IsListedExtensionTable, MatchesWholeEntriesIgnoringCase) {
    const ListCase& c = GetParam();
    EXPECT_EQ(IsListedExtension(GetExtension(T(c.path)), T(c.list)), c.listed);
}

INSTANTIATE_TEST_SUITE_P(Cases, IsListedExtensionTable, ::testing::ValuesIn(ListCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
