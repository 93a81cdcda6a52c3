/*
 * Checks the quoting helpers against expected results, mostly from tables. A table has a case
 * struct, an empty fixture that carries the case as its parameter, one TEST_P body and an
 * instantiation that lists the rows, so a new case is normally just a new row. Two plain tests
 * cover what needs no table: the fallback to the quote string and a long paragraph built in a
 * loop. The tests share no state and can run in any order.
 */
#include "editor/message/quote_prefix.h"

#include <gtest/gtest.h>

#include "platform/test_case_name.h"

namespace {

using Lines = std::vector<std::string>;

struct NameCase {
  const char* name;
  std::string author;
  // Empty where the name yields no initials.
  std::string initials;
};

class InitialsTable : public ::testing::TestWithParam<NameCase> {};

TEST_P(InitialsTable, FromTheAuthorsName) { EXPECT_EQ(authorInitials(GetParam().author), GetParam().initials); }

// The four-word name loses its third word before the first letters are taken, giving JRT. "J.R."
// is one word, reduced to "JR", and gives only its J; the lone "-" keeps no character and is
// dropped, so it doesn't count as a word.
INSTANTIATE_TEST_SUITE_P(
    Names, InitialsTable,
    ::testing::Values(NameCase{"two words", "John Doe", "JD"}, NameCase{"lower case", "john doe", "JD"},
                      NameCase{"three words", "John Ronald Tolkien", "JRT"},
                      NameCase{"longer name keeps first two and last", "John Ronald Reuel Tolkien", "JRT"},
                      NameCase{"one word", "Zorro", "Zo"}, NameCase{"one letter", "Z", "Z"},
                      NameCase{"blanks around", "  Jane   Roe  ", "JR"}, NameCase{"dotted initials", "J.R. Hacker", "JH"},
                      NameCase{"anonymous", "Anonymous", ""}, NameCase{"anonymous any case", "ANONYMOUS", ""},
                      NameCase{"all", "All", ""}, NameCase{"empty", "", ""}, NameCase{"no letters", "-- ??", ""},
                      NameCase{"punctuation word skipped", "John - Doe", "JD"}),
    CaseName{});

TEST(InitialsPrefix, FidoNetStyleElseTheQuoteString) {
  EXPECT_EQ(initialsPrefix("John Doe"), " JD> ");
  EXPECT_EQ(initialsPrefix("Anonymous"), " > ");
  EXPECT_EQ(initialsPrefix(""), " > ");
}

struct QuotedCase {
  const char* name;
  std::string line;
  // Counts indent, initials, each '>' and one blank after them: " JD> text" is 1 + 2 + 1 + 1 = 5.
  // 0 means the line is not quoted.
  std::size_t prefixLength;
};

class ExistingPrefixTable : public ::testing::TestWithParam<QuotedCase> {};

TEST_P(ExistingPrefixTable, RecognisesQuotedText) {
  EXPECT_EQ(existingQuotePrefix(GetParam().line), GetParam().prefixLength);
}

// "x>y holds" gives 0 but ">text" gives 1, because only after initials must a blank or the line's
// end follow the '>'. "Hello>" fails since the scan takes at most four characters and then meets
// 'o'; the deep indent fails since the fourth blank stands where '>' is expected.
INSTANTIATE_TEST_SUITE_P(
    Lines, ExistingPrefixTable,
    ::testing::Values(QuotedCase{"initials", " JD> text", 5}, QuotedCase{"quote string", " > text", 3},
                      QuotedCase{"no indent", "XY> text", 4}, QuotedCase{"twice quoted", " JD>> text", 6},
                      QuotedCase{"bare", ">text", 1}, QuotedCase{"nested bare", ">> text", 3},
                      QuotedCase{"quoted empty line", " JD>", 4}, QuotedCase{"plain text", "Hello there", 0},
                      QuotedCase{"comparison in text", "x>y holds", 0}, QuotedCase{"arrow", "-> here", 0},
                      QuotedCase{"word too long for initials", "Hello> there", 0},
                      QuotedCase{"deep indent is text", "    > text", 0}, QuotedCase{"empty", "", 0}),
    CaseName{});

struct RewrapCase {
  const char* name;
  std::string line;
  std::string prefix;
  Lines shown;
};

class QuotedLinesTable : public ::testing::TestWithParam<RewrapCase> {};

TEST_P(QuotedLinesTable, PrefixedAndWrappedWithinTheWidth) {
  // Width 20 leaves 15 columns of text beside " JD> " and 17 beside " > ".
  EXPECT_EQ(quotedReplyLines(GetParam().line, GetParam().prefix, 20), GetParam().shown);
}

// The blank at a break stays on its piece, hence "cccc " with a blank at the end. The literals are
// split after \x8D because a hex escape takes in every hex digit that follows, and the b, c or d
// of the next word would become part of it.
INSTANTIATE_TEST_SUITE_P(
    Lines, QuotedLinesTable,
    ::testing::Values(
        RewrapCase{"no prefix is the line as it is", "one two \x8Dthree", "", {"one two ", "three"}},
        RewrapCase{"short line", "hello", " JD> ", {" JD> hello"}},
        RewrapCase{"empty line stays empty", "", " JD> ", {""}},
        RewrapCase{"blank line stays empty", "   ", " JD> ", {""}},
        RewrapCase{"long paragraph re-wrapped", "aaaa bbbb cccc dddd eeee", " JD> ",
                   {" JD> aaaa bbbb cccc ", " JD> dddd eeee"}},
        RewrapCase{"fits without the prefix, not with it", "aaaa bbbb cccc ddd", " JD> ",
                   {" JD> aaaa bbbb cccc ", " JD> ddd"}},
        RewrapCase{"soft ends joined before wrapping", "aaaa \x8D" "bbbb \x8D" "cccc \x8D" "dd ee", " JD> ",
                   {" JD> aaaa bbbb cccc ", " JD> dd ee"}},
        RewrapCase{"already quoted keeps its prefix", " XY> old words", " JD> ", {" XY> old words"}},
        RewrapCase{"already quoted re-wrapped with its own", " > aaaa bbbb cccc dddd eeee", " JD> ",
                   {" > aaaa bbbb cccc ", " > dddd eeee"}},
        RewrapCase{"indent kept", "  two", " > ", {" >   two"}},
        RewrapCase{"long word cut", "abcdefghijklmnopqrstuvwxyz", " JD> ", {" JD> abcdefghijklmno", " JD> pqrstuvwxyz"}}),
    CaseName{});

TEST(QuotedLines, NoPieceWiderThanTheMessage) {
  std::string paragraph;
  // Every eleventh word ends in a soft end, which must vanish before the text is wrapped again.
  for (int i = 0; i < 80; ++i) paragraph += "word" + std::to_string(i) + (i % 11 == 10 ? " \x8D" : " ");
  for (const std::string& l : quotedReplyLines(paragraph, " JD> ", 76)) {
    EXPECT_EQ(l.substr(0, 5), " JD> ");
    // A piece may hold its break blank one column past the width, so one trailing blank is not
    // counted.
    EXPECT_LE(l.size() - (l.back() == ' ' ? 1 : 0), 76u) << l;
  }
}

struct HeaderCase {
  const char* name;
  std::string line;
  std::string author;
};

class QuoteHeaderTable : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(QuoteHeaderTable, NamesTheAuthor) { EXPECT_EQ(authorFromQuoteHeader(GetParam().line), GetParam().author); }

// In "In a message to All, Jane Roe said:" the " to " follows no verb, so nothing is cut there and
// the name is what follows the last comma. The long sentence does end in " wrote", but the eight
// words before it exceed the limit of four for a name.
INSTANTIATE_TEST_SUITE_P(
    Lines, QuoteHeaderTable,
    ::testing::Values(HeaderCase{"wrote", "John Doe wrote:", "John Doe"},
                      HeaderCase{"dated", "On 05/01/24, John Doe wrote:", "John Doe"},
                      HeaderCase{"wrote to", "On Monday, John Doe wrote to All:", "John Doe"},
                      HeaderCase{"in a message to", "In a message to All, Jane Roe said:", "Jane Roe"},
                      HeaderCase{"echo banner", "-=> John Doe wrote to Jane Roe <=-", "John Doe"},
                      HeaderCase{"with an address", "John Doe (1:234/5) writes:", "John Doe"},
                      HeaderCase{"text line", "I think so too.", ""},
                      HeaderCase{"a sentence that ends so", "Then I read again what the other man wrote:", ""},
                      HeaderCase{"verb alone", "wrote:", ""}, HeaderCase{"empty", "", ""}),
    CaseName{});

struct RepliedHeaderCase {
  const char* name;
  Lines first;
  std::size_t lines;
  std::string author;
};

class RepliedHeaderTable : public ::testing::TestWithParam<RepliedHeaderCase> {};

TEST_P(RepliedHeaderTable, TellsTheBbsHeaderFromTheText) {
  RepliedHeader header = repliedHeader(GetParam().first);
  EXPECT_EQ(header.lines, GetParam().lines);
  // An empty author alone doesn't mean plain text: the older layout has two header lines and names
  // nobody.
  EXPECT_EQ(header.author, GetParam().author);
}

// Both lines must fit. "the score was 10:30 at noon" passes as a date line, so that row rests on "
// at last" after the number, where only nothing or " @" with more behind it is accepted.
INSTANTIATE_TEST_SUITE_P(
    Lines, RepliedHeaderTable,
    ::testing::Values(
        RepliedHeaderCase{"wwiv author and date", {"John Caller #2 @0", "Tue Jan  5 02:38:32 2027"}, 2, "John Caller"},
        RepliedHeaderCase{"network node and system", {"SYSOP #1 @1234 (Night Owl)", "Mon Dec 30 23:59:01 2026"}, 2,
                          "SYSOP"},
        RepliedHeaderCase{"no node", {"Jane Roe #17", "01/05/27 14:02"}, 2, "Jane Roe"},
        RepliedHeaderCase{"older layout", {"#", ""}, 2, ""},
        RepliedHeaderCase{"hash before text", {"#", "Hello"}, 0, ""},
        RepliedHeaderCase{"hash alone", {"#"}, 0, ""},
        RepliedHeaderCase{"author line alone", {"John Caller #2 @0"}, 0, ""},
        RepliedHeaderCase{"author line before text", {"John Caller #2 @0", "Hello from penlark."}, 0, ""},
        RepliedHeaderCase{"number in a sentence", {"We came in #1 at last", "the score was 10:30 at noon"}, 0, ""},
        RepliedHeaderCase{"no number after the hash", {"Room # @ noon", "Tue Jan  5 02:38:32 2027"}, 0, ""},
        RepliedHeaderCase{"something after the number", {"Ticket #12 closed", "Tue Jan  5 02:38:32 2027"}, 0, ""},
        RepliedHeaderCase{"plain text", {"Hello there,", ""}, 0, ""},
        RepliedHeaderCase{"empty file", {}, 0, ""}),
    CaseName{});

}  // namespace
