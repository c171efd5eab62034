#include "NamePattern.h"

#include <gtest/gtest.h>

#include <string>

using veltran::NameMatchesPattern;
using veltran::NamePattern;

namespace {

struct PatternCase {
    std::u16string Name;
    std::u16string Pattern;
    bool Matches;
};

const PatternCase PatternCases[] = {
    // case
    {u"A.HTM", u"*.htm", true},
    {u"a.htm", u"*.HTM", true},
    {u"Index.Html", u"index.html", true},
    {u"page.html", u"*.htm", false}, // the whole name must match
    {u"a.htm.bak", u"*.htm", false},
    // ?
    {u"a1.txt", u"a?.txt", true},
    {u"a.txt", u"a?.txt", false},
    {u"a12.txt", u"a?.txt", false},
    {u"中文.txt", u"??.txt", true}, // one character, not one byte
    // *
    {u"x", u"*", true},
    {u".htaccess", u"*", true},
    {u"a.b.c", u"*.c", true},
    {u"abcabd", u"*abd", true}, // a star must give back what it took
    {u"abc", u"a*b*c*", true},
    {u"abc", u"a*d", false},
    // "*.*" needs a dot
    {u"README", u"*.*", false},
    {u"readme.", u"*.*", true},
    {u".profile", u"*.*", true},
    // #
    {u"page7.htm", u"page#.htm", true},
    {u"pagex.htm", u"page#.htm", false},
    {u"page٣.htm", u"page#.htm", false}, // digits 0 to 9 only
    // lists and ranges
    {u"b.js", u"[abc].js", true},
    {u"d.js", u"[abc].js", false},
    {u"M.js", u"[a-z].js", true},
    {u"m.js", u"[A-Z].js", true},
    {u"5.js", u"[a-z].js", false},
    {u"-.js", u"[-a].js", true}, // "-" first stands for itself
    {u"-.js", u"[a-].js", true}, // and last
    {u"b.js", u"[a-].js", false},
    {u"?.js", u"[?].js", true}, // specials inside a list are plain
    {u"x.js", u"[?].js", false},
    {u"[.js", u"[[].js", true},
    {u"ab", u"a[]b", true}, // an empty list takes no character
    // negation
    {u"d.js", u"[!abc].js", true},
    {u"b.js", u"[!abc].js", false},
    {u"5.js", u"[!a-z].js", true},
    {u"Q.js", u"[!a-z].js", false},
    {u"!.js", u"!.js", true}, // "!" outside a list is plain
    // a leading space is part of the pattern
    {u" x.asp", u" *.asp", true},
    {u"x.asp", u" *.asp", false},
    // an empty pattern matches nothing a file can be called
    {u"x", u"", false},
    // malformed patterns match nothing
    {u"a.htm", u"[a.htm", false},
    {u"[a.htm", u"[a.htm", false},
    {u"x", u"*[", false},
    {u"m", u"[z-a]", false},
};

TEST(NamePatternTest, MatchesNamesAsTheTableSays) {
    for (const PatternCase& c : PatternCases) {
        SCOPED_TRACE(std::string(c.Name.begin(), c.Name.end()) + " against " +
                     std::string(c.Pattern.begin(), c.Pattern.end()));
        EXPECT_EQ(NameMatchesPattern(c.Name, c.Pattern), c.Matches);
    }
}

TEST(NamePatternTest, UnclosedListIsMalformed) {
    EXPECT_TRUE(NamePattern(u"*.[ht").IsMalformed());
    EXPECT_TRUE(NamePattern(u"[!").IsMalformed());
    EXPECT_FALSE(NamePattern(u"*.[h]t").IsMalformed());
}

TEST(NamePatternTest, FileSystemNamesThatAreNotUtf8StillMatchWildcards) {
    if constexpr (std::is_same_v<std::filesystem::path::value_type, char>) {
        const std::u32string name = veltran::UpperCaseName(std::filesystem::path("\xB0\xA1.htm"));
        EXPECT_TRUE(NamePattern(u"??.htm").Matches(name));
        EXPECT_FALSE(NamePattern(u"?.htm").Matches(name));
    }
}

} // namespace
