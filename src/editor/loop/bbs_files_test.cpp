#include "editor/loop/bbs_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/temp_dir.h"
#include "platform/test_case_name.h"

namespace {

using namespace std::string_literals;

struct InfoCase {
  const char* name;
  bool msginf;  // else EDITOR.INF
  std::string text;
  bool ok;
  std::string from, to, subject, area, replyAuthor, tagline;
  bool privateMessage, anonymous, utf8;
};

class InfoFileTable : public ::testing::TestWithParam<InfoCase> {};

TEST_P(InfoFileTable, FillsTheMessagesDescription) {
  const InfoCase& c = GetParam();
  BbsMessage m;
  m.subject = "untouched";
  std::string problem;
  ASSERT_EQ(c.ok, c.msginf ? parseMsgInf(c.text, m, problem) : parseEditorInf(c.text, m, problem)) << problem;
  if (!c.ok) {
    EXPECT_EQ(m.subject, "untouched");
    return;
  }
  EXPECT_EQ(m.from, c.from);
  EXPECT_EQ(m.to, c.to);
  EXPECT_EQ(m.subject, c.subject);
  EXPECT_EQ(m.area, c.area);
  EXPECT_EQ(m.replyAuthor, c.replyAuthor);
  EXPECT_EQ(m.taglineFile, c.tagline);
  EXPECT_EQ(m.privateMessage, c.privateMessage);
  EXPECT_EQ(m.anonymous, c.anonymous);
  EXPECT_EQ(m.utf8File, c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Files, InfoFileTable,
    ::testing::Values(
        InfoCase{"msginf six lines new message", true, "Jane Doe\r\nAll\r\nHello\r\n1\r\nGeneral\r\nNO\r\n", true,
                 "Jane Doe", "All", "Hello", "General", "", "", false, false, false},
        InfoCase{"msginf reply eight lines utf8", true,
                 "Jane Doe\r\nJohn Smith\r\nRe: Hello\r\n42\r\nElectronic Mail\r\nYES\r\n/sbbs/node1/TAGLINE\r\nUTF-8\r\n",
                 true, "Jane Doe", "John Smith", "Re: Hello", "Electronic Mail", "John Smith",
                 "/sbbs/node1/TAGLINE", true, false, true},
        InfoCase{"msginf lf ends, cp437, anonymous", true, "Anonymous\nall\nHi\n1\nNetMail\nno\n\nCP437\n", true,
                 "Anonymous", "all", "Hi", "NetMail", "", "", false, true, false},
        InfoCase{"msginf binary", true, "Jane\r\n\x01\x02"s, false, "", "", "", "", "", "", false, false, false},
        InfoCase{"editor.inf wwiv nine lines", false,
                 "My title\r\nGeneral Chat\r\n12\r\nJANE DOE\r\nJane Doe\r\n20\r\n0\r\n1\r\n0\r\n", true, "JANE DOE", "",
                 "My title", "General Chat", "", "", false, false, false},
        InfoCase{"editor.inf six lines lower case lf", false, "title\nsub\n1\n\nReal Name\n10\n", true, "Real Name",
                 "", "title", "sub", "", "", false, false, false}),
    CaseName{});

struct StartCase {
  const char* name;
  std::string bytes;
  bool utf8;
  std::vector<std::pair<std::string, LineEnd>> lines;
};

class StartingText : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartingText, LoadsAsTheMessageHoldsIt) {
  std::vector<std::pair<std::string, LineEnd>> got;
  for (const StartingLine& l : startingLines(GetParam().bytes, GetParam().utf8)) got.emplace_back(l.text, l.kind);
  EXPECT_EQ(got, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StartingText,
    ::testing::Values(
        StartCase{"empty", "", false, {}},
        StartCase{"quoted reply with the trailer", " > one\r\n > two\r\n\r\n \r\n \r\n", false,
                  {{" > one", hard}, {" > two", hard}}},
        StartCase{"soft ends", "one two \x8Dthree\r\nfour", false, {{"one two ", soft}, {"three", hard}, {"four", hard}}},
        StartCase{"lf and lone cr", "a\nb\rc", false, {{"a", hard}, {"b", hard}, {"c", hard}}},
        StartCase{"utf-8 to the code page", "R\xc3\xa9sum\xc3\xa9 \xe2\x94\x80\r\n", true, {{"R\x82sum\x82 \xc4", hard}}},
        StartCase{"utf-8 beyond the code page as its nearest ascii", " > \xc5\x81\xc3\xb3" "d\xc5\xba \xe2\x82\xac\r\n",
                  true, {{" > L\xa2" "dz EUR", hard}}},
        StartCase{"cp437 as it is", "R\x82sum\x82\r\n", false, {{"R\x82sum\x82", hard}}},
        StartCase{"long paragraph wraps", std::string(50, 'a') + " " + std::string(50, 'b') + "\r\n", false,
                  {{std::string(50, 'a') + " ", soft}, {std::string(50, 'b'), hard}}},
        StartCase{"a word longer than the line is broken, not ended softly", std::string(100, 'u') + "\r\n", false,
                  {{std::string(76, 'u'), forced}, {std::string(24, 'u'), hard}}},
        StartCase{"controls become blanks", "a\x07z\r\n", false, {{"a z", hard}}}),
    CaseName{});

TEST(BbsFiles, FindsTheStyleAndTheFilesWhateverTheirCase) {
  TempDir dir;
  BbsMessage m;
  EXPECT_EQ(findBbsFiles("", m), "");
  EXPECT_EQ(m.style, BbsStyle::plain);
  EXPECT_EQ(m.messageFile, "MSGTMP.");

  TempDir::write("editor.inf", "Title\r\nArea\r\n1\r\nJane\r\nJane Doe\r\n10\r\n");
  TempDir::write("input.msg", "");
  EXPECT_EQ(findBbsFiles("", m), "");
  EXPECT_EQ(m.style, BbsStyle::wwiv);
  EXPECT_EQ(m.messageFile, "input.msg");
  EXPECT_EQ(m.quoteFile, "");
  EXPECT_EQ(m.subject, "Title");

  TempDir::write("msginf", "Jane\r\nAll\r\nSubj\r\n1\r\nArea\r\nNO\r\n");
  TempDir::write("msgtmp", " > quoted\r\n");
  TempDir::write("quotes.txt", "quoted\r\n");
  EXPECT_EQ(findBbsFiles("", m), "");
  EXPECT_EQ(m.style, BbsStyle::quickBbs);
  EXPECT_EQ(m.messageFile, "msgtmp");
  EXPECT_EQ(m.quoteFile, "quotes.txt");

  EXPECT_EQ(findBbsFiles("MsgTmp", m), "");  // --msg, found whatever its case
  EXPECT_EQ(m.messageFile, "msgtmp");
  EXPECT_EQ(findBbsFiles("reply.txt", m), "");  // a new file keeps the name given
  EXPECT_EQ(m.messageFile, "reply.txt");

  TempDir::write("msginf", "\x01\x02\x03"s);
  EXPECT_EQ(findBbsFiles("", m), "MSGINF ignored: not a text file");
  EXPECT_EQ(m.style, BbsStyle::quickBbs);  // still the package's files
}

TEST(BbsFiles, ResultEdIsWrittenWholeUnderTheNameFound) {
  TempDir dir;
  BbsMessage m;
  m.style = BbsStyle::wwiv;
  m.subject = "New subject";
  EXPECT_EQ(resultEdText(m), "0\r\nNew subject\r\nPenlark 1.20\r\n");
  TempDir::write("result.ed", "old");
  ASSERT_EQ(writeResultEd(m), DOS_OK);
  EXPECT_EQ(TempDir::read("result.ed"), "0\r\nNew subject\r\nPenlark 1.20\r\n");
}

TEST(BbsFiles, UsesTheMessageFilesCharset) {
  EXPECT_EQ(inFileCharset("R\x82sum\x82 \xc4", true), "R\xc3\xa9sum\xc3\xa9 \xe2\x94\x80");
  EXPECT_EQ(inFileCharset("R\x82sum\x82", false), "R\x82sum\x82");
}

TEST(BbsFiles, TheHeaderFitsTheTitleRow) {
  BbsMessage m;
  m.from = "Jane Doe";
  m.to = "John Smith";
  m.subject = "Hello";
  m.area = "General";
  EXPECT_EQ(bbsHeaderText(m, 78), "From: Jane Doe  To: John Smith  Subj: Hello  Area: General");
  m.subject = std::string(70, 's');
  m.area = std::string(40, 'a');
  std::string header = bbsHeaderText(m, 78);
  EXPECT_EQ(header.size(), 78u);
  EXPECT_NE(header.find("From: Jane Doe  To: John Smith  Subj: sss"), std::string::npos) << header;
  EXPECT_NE(header.find("Area: aaa"), std::string::npos) << header;
}

}  // namespace
