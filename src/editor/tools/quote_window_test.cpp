/*
 * Drives the quote loader and the quote window from end to end: a test writes message files into a
 * scratch directory, types the caller's keys ahead, runs loadQuote or quoteWindow, and then checks
 * quoteStore, messageStore, the cursor fields and the screen as it stood when a key was read. The
 * state under test is global (quote, editor, config, bbsMessage and the line stores), so the
 * fixture resets it around each test. Keys typed for a window end in ^K Q, because quoteWindow
 * loops until that command hands control back. The prefix rules are checked by a table of loads,
 * with WWIV's header tested apart.
 */
#include "editor/tools/quote_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/message/bbs_message.h"
#include "editor/message/editor_state.h"
#include "editor/message/line_store.h"
#include "editor/message/quote_state.h"
#include "editor/tools/tools_test_support.h"
#include "platform/heap.h"
#include "platform/test_case_name.h"

namespace {

// None of these tests saves or leaves from the window.
const LeaveCommands NO_LEAVING = {[] { ADD_FAILURE() << "saved"; }, [] { ADD_FAILURE() << "left"; },
                                   [] { ADD_FAILURE() << "shell"; }, [] { ADD_FAILURE() << "local editor"; }};

using namespace std::string_literals;

// The hex escape ends at q, which is no hex digit, so the string is two keys: 0Bh (^K) and q.
// Without it at the end of the typed keys quoteWindow would go on waiting for input.
constexpr char CTRL_K_Q[] = "\x0bq";

// Gives a test a fresh heap, empty stores and a default message, and reads both stores back as
// plain strings for comparison.
class QuoteTest : public ToolsTest {
 protected:
  // The heap and the line stores come before anything that stores a line. Tests that need another
  // prefix, author or file name set it after this has run.
  void SetUp() override {
    ToolsTest::SetUp();
    startHeap(1u << 20);
    quote = QuoteState();
    config.quoteLineChar = '-';
    // With no prefix the loader has nothing to learn from a header, so it holds no lines back and
    // stored lines compare directly with the text of the file.
    config.quotePrefix = QUOTE_PREFIX_NONE;
    // The default message names no replied file and has MSGTMP as its message file, which is why
    // many tests just write MSGTMP and load.
    bbsMessage = BbsMessage();
  }
  // Both stores are emptied and the globals put back before the base class tears down, so that no
  // quoted line, author or file name reaches the next test.
  void TearDown() override {
    bbsMessage = BbsMessage();
    config.quotePrefix = QUOTE_PREFIX_NONE;
    resetQuote();
    clearStore(messageStore);
    ToolsTest::TearDown();
  }
  // The line stores are initialised after the heap they take their memory from. A test may call
  // this again to go on with a smaller heap, which drops whatever was stored before.
  static void startHeap(std::size_t bytes) {
    heapInit(bytes);
    initLineStores();
  }
  // Lines are numbered from 1 to lineCount, so an empty store gives an empty vector.
  static std::vector<std::string> quoteLines() {
    std::vector<std::string> lines;
    for (std::int32_t n = 1; n <= lineCount(quoteStore); ++n) lines.push_back(fetchText(quoteStore, n).str());
    return lines;
  }
  // Also expects a hard end on each line, as insertQuotedLine stores them. It therefore suits
  // messages made of quoted lines alone; a test that puts a soft line of its own in the message
  // reads it with fetchLine.
  static std::vector<std::string> messageLines() {
    std::vector<std::string> lines;
    for (std::int32_t n = 1; n <= lineCount(messageStore); ++n) {
      String255 text;
      LineEnd kind;
      fetchLine(n, text, kind);
      EXPECT_EQ(kind, hard) << n;
      lines.push_back(text.str());
    }
    return lines;
  }

  // The tests name files without a path, both here and in bbsMessage, so the names the loader
  // opens are found in this directory.
  ScratchDirectory dir;
};

TEST_F(QuoteTest, LoadDropsLeadingEmptyAndControlLinesAndExpandsTabs) {
  // The three empty lines go because nothing is stored yet, and the 01h line between them and the
  // text does not count as text. The empty line after "First line" stays. Tabs run to the next
  // multiple of 8: "Second" is 6 long and gets 2 blanks, "ab" gets 6. The SEEN-BY line is dropped
  // although its 01h stands in the middle.
  dir.write("MSGTMP",
            "\r\n\r\n\r\n\x01MSGID: 2:250/1 1234\r\nFirst line\r\n\r\nSecond\tpara\r\n\tindented\r\n"
            "ab\tc\r\nSEEN-BY:\x01 250/1\r\n");
  ASSERT_TRUE(loadQuote());
  EXPECT_EQ(quoteLines(), (std::vector<std::string>{"First line", "", "Second  para", "        indented",
                                                    "ab      c"}));
  EXPECT_TRUE(quote.quoteLoaded);
  EXPECT_EQ(quote.quoteLineCount, 5);
  EXPECT_EQ(quote.quoteCurrentLine, 1);
  EXPECT_EQ(quote.quoteTopLine, 1);
}

TEST_F(QuoteTest, LoadSurvivesBinaryLongLinesAndOddLineEnds) {
  // The s suffix keeps the NUL inside the string; a plain literal would end there. NUL and ESC
  // both turn into blanks, so the rest of the escape sequence, "[2J", shows as ordinary text.
  std::string body = "cr only\rlf only\nnul\0and\x1b[2Jesc\r\n"s + std::string(5000, 'x') + "\r\n\xfe\x8d\r\nno end";
  dir.write("MSGTMP", body);
  ASSERT_TRUE(loadQuote());
  // The long line is shown as the lines of the message's width it wraps into; an 8Dh
  // without a blank before it is a character.
  std::vector<std::string> want{"cr only", "lf only", "nul and [2Jesc"};
  for (int i = 0; i < 5000 / LINE_WIDTH; ++i) want.push_back(std::string(LINE_WIDTH, 'x'));
  want.push_back(std::string(5000 % LINE_WIDTH, 'x'));
  want.insert(want.end(), {"\xfe\x8d", "no end"});
  EXPECT_EQ(quoteLines(), want);
}

// Reaching the limit is not a failure: reading stops once 20000 lines are stored, and loadQuote
// still returns true. The numbered lines show that the first 20000 are kept, in order.
TEST_F(QuoteTest, LoadStopsAfterTwentyThousandLines) {
  std::string body;
  for (int i = 1; i <= 25000; ++i) body += "l" + std::to_string(i) + "\r\n";
  dir.write("MSGTMP", body);
  ASSERT_TRUE(loadQuote());
  EXPECT_EQ(quote.quoteLineCount, 20000);
  EXPECT_EQ(fetchText(quoteStore, 20000).str(), "l20000");
}

TEST_F(QuoteTest, NoMemoryEmptiesTheStoreAndWaitsForAKey) {
  // 400 lines of 57 characters are 22800 bytes of text, far more than this heap holds, so storing
  // fails partway through the file. The lines already stored are then thrown away rather than
  // shown as if they were the whole message.
  startHeap(4096);
  std::string body;
  for (int i = 0; i < 400; ++i) body += "a line of the replied message, long enough to fill memory\r\n";
  dir.write("MSGTMP", body);
  caller.type("k");
  EXPECT_FALSE(loadQuote());
  EXPECT_EQ(lineCount(quoteStore), 0);
  EXPECT_FALSE(quote.quoteLoaded);
  ASSERT_EQ(caller.screenAtKey.size(), 1u);
  EXPECT_EQ(imageRow(caller.screenAtKey[0], 2).substr(3, 35), "No memory to load message for quote");
  EXPECT_EQ(peekPendingCommand(), CMD_MACRO_STARTED);  // the key was consumed
}

TEST_F(QuoteTest, UnreadableMessageIsADiskErrorAndLoadsAgainNextTime) {
  // A directory in the file's place makes opening fail with an error other than "not found", which
  // leads to the disk error message instead of "No message to quote."
  std::filesystem::create_directory(dir.path() / "MSGTMP");
  caller.type(CTRL_K_Q);
  quoteWindow(NO_LEAVING);
  EXPECT_EQ(imageRow(caller.screenAtKey.at(0), 2).substr(3, 35), "Disk Error, please inform the SysOp");
  EXPECT_FALSE(quote.quoteWindowShown);
  EXPECT_FALSE(quote.quoteLoaded);
  // The ^K Q that dismissed the error was passed on as a pending command. It is dropped so that
  // the second window acts on the keys typed for it.
  dropPendingCommand();
  std::filesystem::remove(dir.path() / "MSGTMP");
  dir.write("MSGTMP", "now readable\r\n");
  caller.type(CTRL_K_Q);
  quoteWindow(NO_LEAVING);
  EXPECT_TRUE(quote.quoteWindowShown);
  EXPECT_EQ(quoteLines(), std::vector<std::string>{"now readable"});
}

// This message passes its key on, unlike the one for lack of memory, which uses it up. So the ^K Q
// that dismisses it can still be read as a command after quoteWindow has returned.
TEST_F(QuoteTest, WithoutAMessageACallerIsToldAndTheKeyActs) {
  caller.type(CTRL_K_Q);
  quoteWindow(NO_LEAVING);
  EXPECT_FALSE(quote.quoteWindowShown);
  EXPECT_FALSE(quote.quoteLoaded);
  EXPECT_EQ(imageRow(caller.screenAtKey.at(0), 2).substr(3, 20), "No message to quote.");
  std::uint8_t key = 0;
  EXPECT_EQ(readCommand(key), CMD_QUOTE_WINDOW);
}

// A failed load turns back an ordinary caller, but a privileged one goes on, and quoteLoaded is
// set even though the store is empty. The window then takes rows from the message: with the
// separator at row 18, 18 - 3 = 15 remain.
TEST_F(QuoteTest, WithoutAMessageAPrivilegedUserGetsAnEmptyWindow) {
  session.privileged = true;
  caller.type(CTRL_K_Q);  // dismisses the message, then leaves the window
  quoteWindow(NO_LEAVING);
  EXPECT_TRUE(quote.quoteWindowShown);
  EXPECT_TRUE(quote.quoteLoaded);
  EXPECT_EQ(lineCount(quoteStore), 0);
  EXPECT_EQ(editor.textRows, 15);
}

TEST_F(QuoteTest, EnterCopiesConsecutiveLinesAndRepeatsTheLast) {
  dir.write("MSGTMP", "one\r\n\r\nthree\r\n");
  caller.type("\r\r\r\x0e"s + "x" + CTRL_K_Q);
  quoteWindow(NO_LEAVING);
  EXPECT_EQ(messageLines(), (std::vector<std::string>{"one", "", "three", "three"}));
  EXPECT_EQ(editor.currentLine, 5);
  EXPECT_EQ(quote.quoteCurrentLine, 3);
  EXPECT_TRUE(quote.quoteWindowShown);
  // The separator and the window were drawn; any other key shows the hint (seen as
  // the caller typed ^K).
  const std::string& last = caller.screenAtKey.at(caller.screenAtKey.size() - 2);
  EXPECT_EQ(imageRow(last, 18).substr(32, 14), " Quote window ");
  EXPECT_EQ(imageRow(last, 19).substr(0, 3), "one");
  EXPECT_EQ(imageRow(last, 2).substr(3, 41), "^K Q - Edit mode, <Enter> - quote a line.");
  EXPECT_EQ(screen.cursorRow, 21);  // the quote cursor's row (line 3 of the window)
  EXPECT_EQ(screen.cursorCol, 1);
}

TEST_F(QuoteTest, QuotedLineGoesBeforeTheCursorLineWithItsOwnLength) {
  dir.write("MSGTMP", std::string(300, 'q') + "\r\n");
  ASSERT_TRUE(storeLine(String255("mine"), 1, soft));
  caller.type("\r"s + CTRL_K_Q);
  quoteWindow(NO_LEAVING);
  String255 text;
  LineEnd kind;
  fetchLine(1, text, kind);
  EXPECT_EQ(text.str(), std::string(LINE_WIDTH, 'q'));  // the first line the long one wraps into
  EXPECT_EQ(kind, hard);
  fetchLine(2, text, kind);
  EXPECT_EQ(text.str(), "mine");
  EXPECT_EQ(editor.currentLine, 2);
}

TEST_F(QuoteTest, TheRepliedFileOfTheBbsComesBeforeTheMessageFile) {
  dir.write("MSGTMP", " > pre-quoted by the BBS\r\n");
  dir.write("INPUT.MSG", "the message file\r\n");
  dir.write("QUOTES.TXT", "#\r\n\r\nthe replied text\r\n");
  bbsMessage.messageFile = "INPUT.MSG";
  ASSERT_TRUE(loadQuote());
  EXPECT_EQ(quoteLines(), std::vector<std::string>{"the message file"}) << "no replied file named";
  resetQuote();
  bbsMessage.quoteFile = "QUOTES.TXT";
  ASSERT_TRUE(loadQuote());
  EXPECT_EQ(quoteLines(), std::vector<std::string>{"the replied text"}) << "WWIV's header is not the message";
  resetQuote();
  // A replied file that is named but missing does not fall back to the message file: INPUT.MSG is
  // still there, and the load fails all the same.
  bbsMessage.quoteFile = "NOSUCH.TXT";
  caller.type("x");
  EXPECT_FALSE(loadQuote());
  EXPECT_EQ(imageRow(caller.screenAtKey.at(0), 2).substr(3, 20), "No message to quote.");
}

// A board that keeps its messages in UTF-8 may hold letters the code page lacks: they
// are quoted as their nearest ASCII, not as question marks.
TEST_F(QuoteTest, AUtf8RepliedFileKeepsLettersTheCodePageLacksAsAscii) {
  // The literal is split before the d because a hex escape takes in every hex digit that follows
  // it. The code page has ü (81h), ß (E1h) and ó (A2h), which become single bytes; Ł, ź and the
  // euro sign are not in it and become L, z and EUR.
  dir.write("QUOTES.TXT", "Gr\xc3\xbc\xc3\x9f aus \xc5\x81\xc3\xb3" "d\xc5\xba, 5 \xe2\x82\xac\r\n");
  bbsMessage.quoteFile = "QUOTES.TXT";
  bbsMessage.utf8File = true;
  ASSERT_TRUE(loadQuote());
  EXPECT_EQ(quoteLines(), std::vector<std::string>{"Gr\x81\xe1 aus L\xa2" "dz, 5 EUR"});
}

// The file exists and could be read, but with the wwiv style and no replied file named, loadQuote
// reports "not found" without opening it.
TEST_F(QuoteTest, AWwivMessageFileIsTheCallersOwnAndNeverQuoted) {
  dir.write("INPUT.MSG", "the caller's own text\r\n");
  bbsMessage.style = BbsStyle::wwiv;
  bbsMessage.messageFile = "INPUT.MSG";
  caller.type("x");
  EXPECT_FALSE(loadQuote());
  EXPECT_EQ(imageRow(caller.screenAtKey.at(0), 2).substr(3, 20), "No message to quote.");
}

// One load: the setting and the author going in, the file's contents, then the lines expected in
// quoteStore and the author expected in bbsMessage afterwards. The author may change because a
// header fills it in when the BBS left it empty.
struct PrefixedLoadCase {
  const char* name;
  std::uint8_t setting;
  std::string author;  // as the BBS named it
  std::string replied;
  std::vector<std::string> shown;
  std::string authorAfter;
};

class QuotePrefixLoad : public QuoteTest, public ::testing::WithParamInterface<PrefixedLoadCase> {};

TEST_P(QuotePrefixLoad, LinesArePrefixedAsTheSettingSays) {
  const PrefixedLoadCase& c = GetParam();
  config.quotePrefix = c.setting;
  bbsMessage.replyAuthor = c.author;
  bbsMessage.quoteFile = "quotes.txt";
  dir.write("quotes.txt", c.replied);
  ASSERT_TRUE(loadQuote());
  EXPECT_EQ(quoteLines(), c.shown);
  EXPECT_EQ(bbsMessage.replyAuthor, c.authorAfter);
}

const std::string LONG_PARAGRAPH =
    "This paragraph of the replied message is far longer than one line of the message, so it wraps.";

// Empty lines and lines already quoted get no further prefix. A header is looked for among the
// first three lines with text, so in "a header further down" the prefix is settled at "three" and
// Jane Roe's line is quoted as text. An empty author and "Anonymous" differ under the factory
// setting: the first gives no prefix, the second " > ". A lone "#" is a header only with a blank
// line after it. A wrapped paragraph has the prefix on both its lines.
INSTANTIATE_TEST_SUITE_P(
    Settings, QuotePrefixLoad,
    ::testing::Values(
        PrefixedLoadCase{"none keeps lines as they are", QUOTE_PREFIX_NONE, "John Doe", "Hello\r\n\r\n > old\r\n",
                         {"Hello", "", " > old"}, "John Doe"},
        PrefixedLoadCase{"initials of the author the BBS names", QUOTE_PREFIX_INITIALS, "John Doe",
                         "Hello\r\n\r\n XY> old\r\n", {" JD> Hello", "", " XY> old"}, "John Doe"},
        PrefixedLoadCase{"initials of the header's author", QUOTE_PREFIX_INITIALS, "",
                         "#\r\n\r\nOn 1 May, Jane Roe wrote:\r\n\r\nHello\r\n", {"On 1 May, Jane Roe wrote:", "", " JR> Hello"},
                         "Jane Roe"},
        PrefixedLoadCase{"the BBS's author before the header's", QUOTE_PREFIX_INITIALS, "John Doe",
                         "Jane Roe wrote:\r\nHello\r\n", {"Jane Roe wrote:", " JD> Hello"}, "John Doe"},
        PrefixedLoadCase{"a header further down is text", QUOTE_PREFIX_INITIALS, "",
                         "one\r\ntwo\r\nthree\r\nJane Roe wrote:\r\n", {" > one", " > two", " > three", " > Jane Roe wrote:"},
                         ""},
        PrefixedLoadCase{"initials of nobody", QUOTE_PREFIX_INITIALS, "Anonymous", "Hello\r\n", {" > Hello"},
                         "Anonymous"},
        PrefixedLoadCase{"a short file without a header", QUOTE_PREFIX_INITIALS, "", "Hello\r\n", {" > Hello"}, ""},
        PrefixedLoadCase{"quote string", QUOTE_PREFIX_STRING, "John Doe", "Hello\r\n", {" > Hello"}, "John Doe"},
        PrefixedLoadCase{"factory: initials of the author the BBS names", QUOTE_PREFIX_AUTO, "John Doe",
                         "Hello\r\n > old\r\n", {" JD> Hello", " > old"}, "John Doe"},
        PrefixedLoadCase{"factory: initials of the header's author", QUOTE_PREFIX_AUTO, "",
                         "Jane Roe wrote:\r\n\r\nHello\r\n", {"Jane Roe wrote:", "", " JR> Hello"}, "Jane Roe"},
        PrefixedLoadCase{"factory: nobody named, lines as they are", QUOTE_PREFIX_AUTO, "",
                         "one\r\ntwo\r\nthree\r\nfour\r\n", {"one", "two", "three", "four"}, ""},
        PrefixedLoadCase{"factory: a hidden author is still quoted", QUOTE_PREFIX_AUTO, "Anonymous", "Hello\r\n",
                         {" > Hello"}, "Anonymous"},
        PrefixedLoadCase{"unknown setting reads as the factory's", 9, "John Doe", "Hello\r\n", {" JD> Hello"},
                         "John Doe"},
        PrefixedLoadCase{"none even where the author is named", QUOTE_PREFIX_NONE, "",
                         "Jane Roe wrote:\r\nHello\r\n", {"Jane Roe wrote:", "Hello"}, ""},
        PrefixedLoadCase{"a hash line that is text", QUOTE_PREFIX_STRING, "", "#\r\nHello\r\n", {" > #", " > Hello"}, ""},
        PrefixedLoadCase{"long paragraph re-wrapped", QUOTE_PREFIX_INITIALS, "John Doe", LONG_PARAGRAPH + "\r\n",
                         {" JD> This paragraph of the replied message is far longer than one line of ",
                          " JD> the message, so it wraps."},
                         "John Doe"}),
    CaseName{});

// quotes.txt as WWIV 5.9 wrote it for a reply: the author line, the date line, a ^D
// control line, then the text.
const std::string WWIV_QUOTES =
    "John Caller #2 @0\r\nTue Jan  5 02:38:32 2027\r\n\x04"
    "0PID: WWIV 5.9.0development\r\nHello from penlark over WWIV.\r\nA second line of the first post.\r\n"
    "Backspace: abcd\r\n";

// The author and date lines are taken off by loadQuote before the loader sees them, whatever the
// setting. That is why the author is learnt even with no prefix, whereas a "wrote:" line is not
// searched for a name then. The ^D line that follows is dropped as a control line.
TEST_F(QuoteTest, WwivsHeaderIsLeftOutAndNamesTheAuthor) {
  struct Case {
    const char* name;
    std::uint8_t setting;
    std::string author;  // as the BBS named it
    std::string prefix;
    std::string authorAfter;
  } cases[] = {{"factory", QUOTE_PREFIX_AUTO, "", " JC> ", "John Caller"},
               {"initials", QUOTE_PREFIX_INITIALS, "", " JC> ", "John Caller"},
               {"the BBS's author first", QUOTE_PREFIX_AUTO, "Jane Roe", " JR> ", "Jane Roe"},
               {"none", QUOTE_PREFIX_NONE, "", "", "John Caller"}};
  dir.write("quotes.txt", WWIV_QUOTES);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetQuote();
    config.quotePrefix = c.setting;
    // Set anew for each case, since a load fills in an empty author: "John Caller" from the first
    // case would otherwise count as named by the BBS in the next.
    bbsMessage.replyAuthor = c.author;
    bbsMessage.quoteFile = "quotes.txt";
    ASSERT_TRUE(loadQuote());
    EXPECT_EQ(quoteLines(), (std::vector<std::string>{c.prefix + "Hello from penlark over WWIV.",
                                                      c.prefix + "A second line of the first post.",
                                                      c.prefix + "Backspace: abcd"}));
    EXPECT_EQ(bbsMessage.replyAuthor, c.authorAfter);
  }
}

TEST_F(QuoteTest, WwivControlLinesAreLeftOutWhereverTheyAre) {
  // The first two lines are held as a possible header, found not to be one, and passed on; the
  // second then goes because it starts with 04h. In the last line the 04h between two blanks
  // becomes a third.
  dir.write("quotes.txt", "Hello\r\n\x04" "0FidoAddr: 1:2/3\r\nWorld \x04 here\r\n");
  bbsMessage.quoteFile = "quotes.txt";
  ASSERT_TRUE(loadQuote());
  EXPECT_EQ(quoteLines(), (std::vector<std::string>{"Hello", "World   here"})) << "04h inside text is a blank";
}

// The prefix is part of the line in quoteStore from loading on, so Enter copies it along with the
// text.
TEST_F(QuoteTest, EnterQuotesTheLineWithItsPrefix) {
  config.quotePrefix = QUOTE_PREFIX_INITIALS;
  bbsMessage.replyAuthor = "John Doe";
  dir.write("MSGTMP", "first\r\nsecond\r\n");
  caller.type("\r\r"s + CTRL_K_Q);
  quoteWindow(NO_LEAVING);
  EXPECT_EQ(messageLines(), (std::vector<std::string>{" JD> first", " JD> second"}));
}

TEST_F(QuoteTest, HomeAndEndResizeTheWindowInFourRowSteps) {
  session.privileged = true;
  // Home moves the separator from 18 to 14, 10 and 6, and stops there because 6 - 4 is not above
  // 4. End goes back up to 18 and stops because 18 + 4 is not below 22. The row lasts from one
  // quoteWindow call to the next, so each pass starts where the last one ended.
  const int rows[] = {14, 10, 6, 6, 10, 14, 18, 18};
  for (int i = 0; i < 8; ++i) {
    caller.type((i < 4 ? "\x1b[H"s : "\x1b[K"s) + CTRL_K_Q);
    quoteWindow(NO_LEAVING);
    EXPECT_EQ(quote.quoteSeparatorRow, rows[i]) << i;
    EXPECT_EQ(editor.textRows, rows[i] - 3) << i;
  }
}

// A file with nothing to show still counts as loaded, unlike a missing one. The quote cursor stays
// at 1 although there are 0 lines, because line numbers start at 1.
TEST_F(QuoteTest, ScreenBottomInAnEmptyWindowKeepsTheCursorOnLineOne) {
  dir.write("MSGTMP", "\x01MSGID: 1:2/3 4\r\n\r\n");  // loads, but leaves nothing to show
  caller.type("\x11x\x11x\x18"s + CTRL_K_Q);           // ^Q X twice, Down, then leave
  quoteWindow(NO_LEAVING);
  EXPECT_TRUE(quote.quoteWindowShown);
  EXPECT_EQ(quote.quoteLineCount, 0);
  EXPECT_EQ(quote.quoteCurrentLine, 1);
  EXPECT_EQ(quote.quoteTopLine, 1);
}

TEST_F(QuoteTest, TextEndOnAShortMessageKeepsTheTopAtOne) {
  dir.write("MSGTMP", "a\r\nb\r\nc\r\n");
  caller.type("\x11"s + "c" + CTRL_K_Q);
  quoteWindow(NO_LEAVING);
  EXPECT_EQ(quote.quoteCurrentLine, 3);
  EXPECT_EQ(quote.quoteTopLine, 1);
}

TEST_F(QuoteTest, HiddenWindowComesBackWithoutReadingAgain) {
  dir.write("MSGTMP", "a\r\nb\r\n");
  caller.type("\x18"s + CTRL_K_Q);
  quoteWindow(NO_LEAVING);
  hideQuoteWindow();
  EXPECT_FALSE(quote.quoteWindowShown);
  EXPECT_EQ(editor.textRows, 21);
  // With the file gone a second read would fail, so the lines can only come from the store that
  // hiding left alone.
  std::filesystem::remove(dir.path() / "MSGTMP");
  caller.type(CTRL_K_Q);
  quoteWindow(NO_LEAVING);
  EXPECT_TRUE(quote.quoteWindowShown);
  EXPECT_EQ(quote.quoteCurrentLine, 2);  // the quote cursor is where it was
  EXPECT_EQ(quoteLines(), (std::vector<std::string>{"a", "b"}));
  resetQuote();
  EXPECT_FALSE(quote.quoteLoaded);
  EXPECT_EQ(quote.quoteSeparatorRow, 18);
  EXPECT_EQ(lineCount(quoteStore), 0);
}

TEST_F(QuoteTest, HelpOpensAtTopicQ) {
  dir.write("MSGTMP", "a\r\n");
  dir.write("PENLARK.HLP", "10 3 2\r\nmain\r\n!Q\r\nquoting\r\n");
  // ESC O P is the help key, and the blank after it is read while the help is on the screen. The
  // fourth screen, index 3, is therefore the one that shows the text under !Q rather than "main".
  caller.type("\x1bOP "s + CTRL_K_Q);
  quoteWindow(NO_LEAVING);
  ASSERT_GE(caller.screenAtKey.size(), 4u);
  EXPECT_EQ(imageRow(caller.screenAtKey[3], 3).substr(67, 7), "quoting");
}

}  // namespace
