/*
 * Pins down how the BBS package files are parsed, found and written back, mostly through tables of
 * cases run by parameterised tests, with plain tests where several steps build on each other.
 * Parsing and conversion are tested on byte strings in memory. The finding and RESULT.ED tests put
 * real files in a temporary directory, because the functions they call take no directory. The
 * captured information files further down are shared by the tables for stale files and for drop
 * files, so changing one affects both.
 */
#include "editor/loop/bbs_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/temp_dir.h"
#include "platform/test_case_name.h"

namespace {

using namespace std::string_literals;

// One information file and the message it must yield. Rows fill the fields by position, so a new
// field belongs at the end, with a default, or the existing rows shift.
struct InfoCase {
  const char* name;
  bool msginf = false;  // else EDITOR.INF
  std::string text;
  bool ok = false;
  // The defaults let a refused row stop after `ok`. An accepted row still has each of these
  // compared, so a field it leaves out is expected to be empty: the MSGINF rows, which give no
  // realName, assert that none is set.
  std::string from{}, to{}, subject{}, area{}, replyAuthor{}, tagline{};
  bool privateMessage = false, anonymous = false, utf8 = false;
  std::string realName{};
};

class InfoFileTable : public ::testing::TestWithParam<InfoCase> {};

// The subject is filled beforehand so that a refused file can be shown to leave it alone: a parser
// has to check the layout before it stores the subject.
TEST_P(InfoFileTable, FillsTheMessagesDescription) {
  const InfoCase& c = GetParam();
  BbsMessage m;
  m.subject = "untouched";
  std::string problem;
  // ASSERT rather than EXPECT, since after a wrong verdict the field checks below would only add
  // noise; the parser's reason is printed instead.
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
  EXPECT_EQ(m.realName, c.realName);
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
        InfoCase{"msginf line 6 neither yes nor no", true, "Jane\r\nAll\r\nHi\r\n1\r\nGeneral\r\nMaybe\r\n", false},
        // WWIV copies the replied text to msginf after a reply: author, date, a ^D line.
        InfoCase{"wwiv's copy of quotes.txt", true,
                 "John Caller #2 @0\r\nTue Jan  5 02:38:32 2027\r\n\x04" "0PID: WWIV 5.9.0development\r\n"
                 "Hello from penlark over WWIV.\r\nA second line of the first post.\r\nBackspace: abcd\r\n",
                 false},
        InfoCase{"a replied text without its control line", true,
                 "John Caller #2 @0\r\nTue Jan  5 02:38:32 2027\r\nHello from penlark over WWIV.\r\n"
                 "A second line of the first post.\r\n",
                 false},
        InfoCase{"editor.inf wwiv nine lines", false,
                 "My title\r\nGeneral Chat\r\n12\r\nJANE DOE\r\nJane Doe\r\n20\r\n0\r\n1\r\n0\r\n", true, "JANE DOE", "",
                 "My title", "General Chat", "", "", false, false, false, "Jane Doe"},
        InfoCase{"editor.inf of wwiv 5.9", false,
                 "A post after a reply\nGeneral\n2\nJOHN CALLER\nJohn Caller\n100\n4\n0\n0\n", true, "JOHN CALLER",
                 "", "A post after a reply", "General", "", "", false, false, false, "John Caller"},
        // Synchronet's six lines: line 2 is the recipient, on a reply the replied author.
        InfoCase{"editor.inf of a synchronet post", false,
                 "WWIV type subject\r\nAll\r\n9\r\nGil Ho\r\nGil Ho\r\n50\r\n", true, "Gil Ho", "All",
                 "WWIV type subject", "", "", "", false, false, false, "Gil Ho"},
        InfoCase{"editor.inf of a synchronet reply", false,
                 "Penlark via STDIO\r\nJane Doe\r\n9\r\nGil Ho\r\nGil Ho\r\n50\r\n", true, "Gil Ho", "Jane Doe",
                 "Penlark via STDIO", "", "Jane Doe", "", false, false, false, "Gil Ho"},
        InfoCase{"editor.inf six lines lower case lf", false, "title\nto\n1\n\nReal Name\n10\n\n", true,
                 "Real Name", "to", "title", "", "to", "", false, false, false, "Real Name"},
        InfoCase{"editor.inf with text for the user number", false, "title\nGeneral\nJane Doe\n", false}),
    CaseName{});

// A message file's bytes and the lines they must load as, each with its line end; the expected
// text is in code page 437 even when the bytes are UTF-8.
struct StartCase {
  const char* name;
  std::string bytes;
  bool utf8;
  std::vector<std::pair<std::string, LineEnd>> lines;
};

class StartingText : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartingText, LoadsAsTheMessageHoldsIt) {
  std::vector<std::pair<std::string, LineEnd>> got;
  // StartingLine has no equality operator, so the lines are copied into pairs, which compare as a
  // whole vector; a missing or extra line fails too.
  for (const StartingLine& l : startingLines(GetParam().bytes, GetParam().utf8)) got.emplace_back(l.text, l.kind);
  EXPECT_EQ(got, GetParam().lines);
}

// The rows rest on a line width of 76. 100 letters without a blank give 76 ending `forced` and 24
// ending `hard`; 50 + blank + 50 breaks at the blank, which stays on the first line as `soft`.
// Width counts converted characters: 75 letters plus the two-byte UTF-8 letter make exactly 76, so
// "x" starts the next line. 8Dh after "cos" follows neither a blank nor a full width and stays a
// letter. The last line is `hard` even when 8Dh ends the file.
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
        StartCase{"a word cut at the width as saved", std::string(76, 'u') + "\x8D" + "rl end\r\n", false,
                  {{std::string(76, 'u'), forced}, {"rl end", hard}}},
        StartCase{"a cut word after a wrap at a blank", "see \x8D" + std::string(76, 'u') + "\x8D" + "rl\r\n", false,
                  {{"see ", soft}, {std::string(76, 'u'), forced}, {"rl", hard}}},
        StartCase{"a cut word ending the file", std::string(76, 'u') + "\x8D", false, {{std::string(76, 'u'), hard}}},
        StartCase{"8Dh inside a line is the code page's letter", "cos\x8D e poi\r\n", false,
                  {{"cos\x8D e poi", hard}}},
        StartCase{"utf-8 keeps 8Dh as part of a letter", std::string(75, 'u') + "\xc4\x8D" + "x\r\n", true,
                  {{std::string(75, 'u') + "c", forced}, {"x", hard}}},
        StartCase{"controls become blanks", "a\x07z\r\n", false, {{"a z", hard}}}),
    CaseName{});

// One directory and one message serve the whole test, and files are added step by step, so each
// call must also replace the style and file names the previous call left in `m`.
TEST(BbsFiles, FindsTheStyleAndTheFilesWhateverTheirCase) {
  TempDir dir;
  BbsMessage m;
  // With no files there is nothing to report, yet the message file still gets a default name to
  // save under.
  EXPECT_EQ(findBbsFiles("", m), "");
  EXPECT_EQ(m.style, BbsStyle::plain);
  EXPECT_EQ(m.messageFile, "MSGTMP.");

  // Six lines with a number on the third, so this is the Synchronet layout. The names are in lower
  // case, and messageFile is expected to keep the spelling found, not that of the constant.
  TempDir::write("editor.inf", "Title\r\nArea\r\n1\r\nJane\r\nJane Doe\r\n10\r\n");
  TempDir::write("input.msg", "");
  EXPECT_EQ(findBbsFiles("", m), "");
  EXPECT_EQ(m.style, BbsStyle::wwiv);
  EXPECT_EQ(m.messageFile, "input.msg");
  EXPECT_EQ(m.quoteFile, "");
  EXPECT_EQ(m.subject, "Title");

  // Written after editor.inf and therefore the newer of two well-formed files, so it wins and
  // takes the message file with it: msgtmp instead of input.msg. msgtmp comes later still, but
  // well within the minute an information file may be older than it.
  TempDir::write("msginf", "Jane\r\nAll\r\nSubj\r\n1\r\nArea\r\nNO\r\n");
  TempDir::write("msgtmp", " > quoted\r\n");
  TempDir::write("quotes.txt", "quoted\r\n");
  // The notice uses the upper case names of the constants, although the files on disk are in lower
  // case.
  const std::string older = "EDITOR.INF ignored: older than MSGINF";
  EXPECT_EQ(findBbsFiles("", m), older);
  EXPECT_EQ(m.style, BbsStyle::quickBbs);
  EXPECT_EQ(m.messageFile, "msgtmp");
  EXPECT_EQ(m.quoteFile, "quotes.txt");

  EXPECT_EQ(findBbsFiles("MsgTmp", m), older);  // --msg, found whatever its case
  EXPECT_EQ(m.messageFile, "msgtmp");
  EXPECT_EQ(findBbsFiles("reply.txt", m), older);  // a new file keeps the name given
  EXPECT_EQ(m.messageFile, "reply.txt");

  // Now the newest file is unreadable as text. Being newest must not be enough: the search goes on
  // to editor.inf, which is no longer reported as older, and the message file follows the style
  // back to input.msg.
  TempDir::write("msginf", "\x01\x02\x03"s);
  EXPECT_EQ(findBbsFiles("", m), "MSGINF ignored: not a text file");
  EXPECT_EQ(m.style, BbsStyle::wwiv);  // a file that is no MSGINF is none: EDITOR.INF speaks
  EXPECT_EQ(m.messageFile, "input.msg");
}

// The captured nodes' information files, and the times a node used before gives them.
const std::string SBBS_MSGINF_OF_IDA =
    "Ida Lim\r\nAll\r\nQuickBBS subject before\r\n1\r\nGeneral\r\nNO\r\n/sbbs/node1/temp/editor.tag\r\nCP437\r\n";
const std::string SBBS_EDITOR_INF_OF_GIL = "WWIV type subject\r\nAll\r\n9\r\nGil Ho\r\nGil Ho\r\n50\r\n";
const std::string SBBS_DOOR32_OF_GIL =
    "2\n12\n38400\nSynchronet BBS for Linux  Version 3.22a\n9\nGil Ho\nGil Ho\n50\n239\n1\n1\n";
const std::string WWIV_EDITOR_INF =
    "A post after a reply\nGeneral\n2\nJOHN CALLER\nJohn Caller\n100\n4\n0\n0\n";
const std::string WWIV_MSGINF_QUOTES_COPY =
    "John Caller #2 @0\r\nTue Jan  5 02:38:32 2027\r\n\x04" "0PID: WWIV 5.9.0development\r\n"
    "Hello from penlark over WWIV.\r\nA second line of the first post.\r\nBackspace: abcd\r\n";

// A file to place in the node directory, last written `age` seconds before the test runs.
struct NodeFile {
  const char* name;
  std::string bytes;
  int age;  // seconds
};

// The files of a node and which of them must win; `notice` is the exact text findBbsFiles returns,
// empty when no information file was passed over.
struct StaleInfoCase {
  const char* name;
  std::vector<NodeFile> files;
  BbsStyle style;
  const char* subject;
  const char* notice;
};

class StaleInfoFile : public ::testing::TestWithParam<StaleInfoCase> {};

// Ages are set explicitly, so the order of the files in a row does not matter and the outcome does
// not hang on how fast the test writes them.
TEST_P(StaleInfoFile, OnlyThisCallsInformationFileCounts) {
  TempDir dir;
  for (const NodeFile& f : GetParam().files) {
    TempDir::write(f.name, f.bytes);
    // Must follow the write, which would otherwise set the file's time to now again. A file whose
    // age could not be set would make the row test something else, so the test stops here.
    ASSERT_TRUE(TempDir::age(f.name, f.age)) << f.name;
  }
  BbsMessage m;
  EXPECT_EQ(findBbsFiles("", m), GetParam().notice);
  EXPECT_EQ(m.style, GetParam().style);
  EXPECT_EQ(m.subject, GetParam().subject);
  // Compares two truths: infoFile is empty exactly when the style is plain, so callers can take a
  // filled infoFile to mean that a package was found.
  EXPECT_EQ(m.infoFile.empty(), GetParam().style == BbsStyle::plain);
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, StaleInfoFile,
    ::testing::Values(
        StaleInfoCase{"a fresh node", {{"MSGINF", SBBS_MSGINF_OF_IDA, 1}}, BbsStyle::quickBbs,
                      "QuickBBS subject before", ""},
        StaleInfoCase{"an earlier quickbbs call's msginf beside this call's editor.inf",
                      {{"MSGINF", SBBS_MSGINF_OF_IDA, 16}, {"EDITOR.INF", SBBS_EDITOR_INF_OF_GIL, 1},
                       {"DOOR32.SYS", SBBS_DOOR32_OF_GIL, 1}},
                      BbsStyle::wwiv, "WWIV type subject", "MSGINF ignored: older than EDITOR.INF"},
        StaleInfoCase{"an earlier wwiv-type call's editor.inf beside this call's msginf",
                      {{"EDITOR.INF", SBBS_EDITOR_INF_OF_GIL, 40}, {"MSGINF", SBBS_MSGINF_OF_IDA, 0}},
                      BbsStyle::quickBbs, "QuickBBS subject before", "EDITOR.INF ignored: older than MSGINF"},
        StaleInfoCase{"wwiv's copy of the replied text as msginf",
                      {{"msginf", WWIV_MSGINF_QUOTES_COPY, 11}, {"editor.inf", WWIV_EDITOR_INF, 1}},
                      BbsStyle::wwiv, "A post after a reply", "MSGINF ignored: not a text file"},
        StaleInfoCase{"a copy newer than editor.inf is still no msginf",
                      {{"editor.inf", WWIV_EDITOR_INF, 5},
                       {"msginf", "John Caller #2 @0\r\nTue Jan  5 02:38:32 2027\r\nHello\r\nA line\r\n", 0}},
                      BbsStyle::wwiv, "A post after a reply", "MSGINF ignored: line 4 is not a message number"},
        StaleInfoCase{"an hour old msginf alone", {{"MSGINF", SBBS_MSGINF_OF_IDA, 3600}}, BbsStyle::plain, "",
                      "MSGINF ignored: 60 minutes old"},
        StaleInfoCase{"older than this call's drop file",
                      {{"MSGINF", SBBS_MSGINF_OF_IDA, 200}, {"DOOR32.SYS", SBBS_DOOR32_OF_GIL, 1}}, BbsStyle::plain,
                      "", "MSGINF ignored: older than DOOR32.SYS"},
        StaleInfoCase{"older than the message file the bbs pre-filled",
                      {{"MSGINF", SBBS_MSGINF_OF_IDA, 200}, {"MSGTMP", " > quoted\r\n", 1}}, BbsStyle::plain, "",
                      "MSGINF ignored: older than MSGTMP"},
        StaleInfoCase{"written with the pre-filled message file",
                      {{"MSGTMP", " > quoted\r\n", 2}, {"MSGINF", SBBS_MSGINF_OF_IDA, 1}}, BbsStyle::quickBbs,
                      "QuickBBS subject before", ""},
        StaleInfoCase{"an earlier call's message file and drop file are older",
                      {{"MSGTMP", "old\r\n", 4000}, {"DOOR32.SYS", SBBS_DOOR32_OF_GIL, 3000},
                       {"MSGINF", SBBS_MSGINF_OF_IDA, 1}},
                      BbsStyle::quickBbs, "QuickBBS subject before", ""},
        StaleInfoCase{"both passed over",
                      {{"MSGINF", "\x01"s, 0}, {"EDITOR.INF", SBBS_EDITOR_INF_OF_GIL, 7200}}, BbsStyle::plain, "",
                      "MSGINF ignored: not a text file; EDITOR.INF ignored: 120 minutes old"}),
    CaseName{});

// An empty `info` stands for a call without an information file; `msginf` then has no effect.
struct CallerCase {
  const char* name;
  std::string info;  // an information file's bytes
  bool msginf;
  std::string callerName, realName;  // the drop file's alias and real name
  const char* why;  // "": the drop file may be this call's
};

class DropFileCaller : public ::testing::TestWithParam<CallerCase> {};

// Only the names matter here, so the message comes straight from the parser and no files or times
// are involved.
TEST_P(DropFileCaller, ADropFileNamingAnotherCallerIsNotThisCalls) {
  const CallerCase& c = GetParam();
  BbsMessage m;
  std::string problem;
  if (!c.info.empty()) {
    ASSERT_TRUE(c.msginf ? parseMsgInf(c.info, m, problem) : parseEditorInf(c.info, m, problem)) << problem;
    // The parsers know no files and leave infoFile unset; findBbsFiles normally fills it. It is
    // set by hand because the expected reason quotes it, as in "not MSGINF's".
    m.infoFile = c.msginf ? MSGINF_FILE : EDITOR_INF_FILE;
  }
  DropFileInfo drop;
  drop.callerName = c.callerName;
  drop.realName = c.realName;
  EXPECT_EQ(dropFileOfAnotherCaller(drop, m), c.why);
}

// One match is enough to accept the drop file: the alias "JaneD" differs from the information
// file's name, but the real name "jane doe" matches it whatever the case. An empty real name is no
// match, as the synchronet row shows, and a side that names nobody, or only "Anonymous", gives no
// ground to reject the drop file.
INSTANTIATE_TEST_SUITE_P(
    Calls, DropFileCaller,
    ::testing::Values(
        CallerCase{"the previous caller's door32.sys", "Gil Ho\r\nAll\r\nHi\r\n1\r\nGeneral\r\nNO\r\n", true,
                   "Ida Lim", "Ida Lim", "names Ida Lim, not MSGINF's Gil Ho"},
        CallerCase{"synchronet editor.inf", SBBS_EDITOR_INF_OF_GIL, false, "Ida Lim", "", "names Ida Lim, not EDITOR.INF's Gil Ho"},
        // WWIV: door32.sys real name then alias, editor.inf alias then real name.
        CallerCase{"wwiv's names in either order and case", WWIV_EDITOR_INF, false, "JOHN CALLER", "John Caller", ""},
        CallerCase{"the real name matches the alias", "Jane Doe\r\nAll\r\nHi\r\n1\r\nGeneral\r\nNO\r\n", true,
                   "JaneD", "jane doe", ""},
        CallerCase{"an anonymous msginf names nobody", "Anonymous\r\nAll\r\nHi\r\n1\r\nGeneral\r\nNO\r\n", true,
                   "Ida Lim", "Ida Lim", ""},
        CallerCase{"no information file", "", true, "Ida Lim", "Ida Lim", ""},
        CallerCase{"a drop file that names nobody", SBBS_EDITOR_INF_OF_GIL, false, "", "", ""}),
    CaseName{});

// Walks one message through the combinations of style and subjectChanged. The WWIV check comes
// last, with subjectChanged false again, to show that the style alone is enough there.
TEST(BbsFiles, ResultEdGoesWithEveryWwivSaveAndAChangedSubject) {
  BbsMessage m;
  EXPECT_FALSE(wantsResultEd(m));
  m.subjectChanged = true;
  EXPECT_FALSE(wantsResultEd(m)) << "no package reads one back";
  m.style = BbsStyle::quickBbs;
  EXPECT_TRUE(wantsResultEd(m));
  m.subjectChanged = false;
  EXPECT_FALSE(wantsResultEd(m));
  m.style = BbsStyle::wwiv;
  EXPECT_TRUE(wantsResultEd(m));
}

// Covers the text and then the file. The first line is "0" because `anonymous` is not set, and
// each line, the last included, ends in CR LF. The expected text contains the editor's version, so
// it changes with each release.
TEST(BbsFiles, ResultEdIsWrittenWholeUnderTheNameFound) {
  TempDir dir;
  BbsMessage m;
  m.style = BbsStyle::wwiv;
  m.subject = "New subject";
  EXPECT_EQ(resultEdText(m), "0\r\nNew subject\r\nPenlark 1.20\r\n");
  // An existing file in lower case: its content must be replaced, and under this name, since the
  // check below reads result.ed and would still find "old" if a separate RESULT.ED had been
  // created on a system that tells case apart.
  TempDir::write("result.ed", "old");
  ASSERT_EQ(writeResultEd(m), DOS_OK);
  EXPECT_EQ(TempDir::read("result.ed"), "0\r\nNew subject\r\nPenlark 1.20\r\n");
}

// The reverse of the conversion in startingLines: 82h becomes C3 A9 and C4h becomes E2 94 80, the
// same pairs as in the "utf-8 to the code page" row, so such text survives loading and saving.
// Without UTF-8 the bytes pass through unchanged.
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
  // The text takes 58 of the 78 columns and is neither shortened nor padded to the width.
  EXPECT_EQ(bbsHeaderText(m, 78), "From: Jane Doe  To: John Smith  Subj: Hello  Area: General");
  // Unshortened, this header would take 156 columns, twice the width. The sender and recipient
  // must stay whole while the subject and area give way, each keeping at least its label and first
  // three letters, and the result must fill the 78 columns exactly.
  m.subject = std::string(70, 's');
  m.area = std::string(40, 'a');
  std::string header = bbsHeaderText(m, 78);
  EXPECT_EQ(header.size(), 78u);
  EXPECT_NE(header.find("From: Jane Doe  To: John Smith  Subj: sss"), std::string::npos) << header;
  EXPECT_NE(header.find("Area: aaa"), std::string::npos) << header;
}

}  // namespace
