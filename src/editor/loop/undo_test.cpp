// Undo and redo through the editor's loop, as the caller's keys reach them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "editor/loop/editor_loop_test_support.h"
#include "editor/message/bbs_message.h"
#include "editor/message/edit_history.h"
#include "editor/message/line_store.h"
#include "editor/message/message_lines_test_support.h"
#include "editor/message/quote_state.h"
#include "editor/terminal/macro_file.h"
#include "platform/heap.h"
#include "platform/temp_dir.h"

namespace {

// The control bytes ^_ and ^^, sent like the caller's other keys, so a test reaches undo through
// the loop's key handling. Tests that need a result code call undoStep and redoStep directly
// instead.
constexpr char UNDO[] = "\x1f";
constexpr char REDO[] = "\x1e";

// The whole message as stored, line ends as their bytes, and the cursor.
struct Snapshot {
  // Compared with their line-end bytes, so a soft end that came back hard fails even when the
  // words match.
  std::vector<std::string> lines;
  std::int32_t line, column;
  bool operator==(const Snapshot&) const = default;
};

// gtest finds this overload by the type's namespace and calls it when a comparison of two
// snapshots fails.
void PrintTo(const Snapshot& s, std::ostream* os) {
  *os << "cursor " << s.line << "," << s.column << " lines";
  for (const std::string& l : s.lines) {
    std::string shown;
    // The cast keeps bytes from 0x80 up from counting as control characters where char is signed.
    // A stored byte 13 is shown as <13>, so line ends can be read in a failure message.
    for (char c : l) shown += static_cast<unsigned char>(c) < 0x20 ? "<" + std::to_string(c) + ">" : std::string(1, c);
    *os << " [" << shown << "]";
  }
}

// Each test begins with a fresh BbsMessage and an empty history that observes messageStore.
// Whatever changes the store after SetUp is therefore recorded, unless the test calls start().
class UndoTest : public EditorLoopTest {
 protected:
  void SetUp() override {
    EditorLoopTest::SetUp();
    bbsMessage = BbsMessage();
    config.quoteLineChar = '-';
    // Comes last, because it clears what the set-up recorded and makes the history the store's
    // observer.
    startHistory();
  }
  void TearDown() override {
    // The file is closed before the state that holds it is replaced.
    macros.macroFile.close();
    macros = MacroFileState();
    bbsMessage = BbsMessage();
    EditorLoopTest::TearDown();
  }

  // The message the test starts from, which is not a step.
  static void start(const MessageLines& lines, std::int32_t line = 1, std::int32_t column = 1) {
    setMessage(lines);
    editor.currentLine = line;
    editor.currentColumn = column;
    // Forgets the records setMessage may have caused, so the first undo cannot take the starting
    // text away. It leaves the cap alone, which lets a test call setHistoryCap before start.
    startHistory();
  }

  static Snapshot snapshot() {
    Snapshot s{{}, editor.currentLine, editor.currentColumn};
    // Store lines count from 1, so the last one is lineCount itself.
    for (std::int32_t n = 1; n <= lineCount(messageStore); ++n) s.lines.emplace_back(peekText(messageStore, n));
    return s;
  }
  // The text without the kind of line end, for tests where only the words matter; snapshot() is
  // the stricter check.
  static std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const auto& [text, kind] : message()) out.push_back(text);
    return out;
  }
  // Keys whose answer waits on row 2 for the next key: polls without a key let the
  // refresh send it before the ^L. Row 2 as the caller was shown it.
  std::string shownAfter(const std::string& bytes) {
    link.type(bytes);
    for (int i = 0; i < 40; ++i) link.type("");
    keys("");
    return std::string(reinterpret_cast<const char*>(screen.sentScreen[1]), SCREEN_COLS);
  }

  void useMacroFile(const std::string& text) {
    TempDir::write("PENLARK.MAC", text);
    ASSERT_EQ(macros.macroFile.open("PENLARK.MAC"), DOS_OK);
    macros.macroFileOpen = true;
    session.privileged = true;
  }

  // As a member it exists from before SetUp until after TearDown, so the macro file is closed
  // while the directory object still lives.
  TempDir dir;
};

// Words carry their number, so a lost or swapped one shows: 3 gives "word0 word1 word2". Ten words
// make 59 characters.
std::string paragraphOf(int words) {
  std::string text;
  for (int i = 0; i < words; ++i) text += (i ? " word" : "word") + std::to_string(i);
  return text;
}

// A paragraph of wrapped lines, the last one hard. Each line keeps a blank at its end,
// as a split leaves it; the line editor drops it from a line it changes.
MessageLines wrappedParagraph(int lines) {
  MessageLines out;
  for (int i = 0; i < lines; ++i) out.emplace_back(paragraphOf(10) + " ", i + 1 < lines ? soft : hard);
  return out;
}

// One editing command and the place it starts from. The keys must make exactly one undo step,
// since the test undoes once and expects the whole message back.
struct ChangeCase {
  const char* name;
  MessageLines lines;
  std::int32_t line, column;
  std::string keys;
  // The cursor redo leaves when the command moves on after its change (centring and
  // alignment go down a line once the line is done): 0 when it is the one after keys.
  std::int32_t redoLine = 0;
  // Undelete needs a deleted line first. Its prep deletes line two and moves up, and forgetting
  // that step leaves the undelete as the only thing to undo.
  std::string prep = "";  // keys before the change, which the history then forgets
};

class UndoEachChange : public UndoTest, public ::testing::WithParamInterface<ChangeCase> {};

// The second undo is no repeat of the first: it plays records gathered while redo ran, which
// themselves came from records gathered during the first undo. A wrong inverse in either direction
// shows up there.
TEST_P(UndoEachChange, UndoGivesTheMessageAndCursorBackAndRedoDoesItAgain) {
  const ChangeCase& c = GetParam();
  start(c.lines, c.line, c.column);
  if (!c.prep.empty()) {
    keys(c.prep);
    startHistory();
  }
  const Snapshot before = snapshot();
  keys(c.keys);
  Snapshot after = snapshot();
  // Without this check a key that did nothing would pass all the comparisons below.
  ASSERT_NE(after.lines, before.lines) << "the keys changed nothing";
  keys(UNDO);
  EXPECT_EQ(snapshot(), before);
  keys(REDO);
  if (c.redoLine) after.line = c.redoLine;
  EXPECT_EQ(snapshot(), after);
  keys(UNDO);
  EXPECT_EQ(snapshot(), before) << "the second time round";
}

// Its first 68 characters after "short " fill 74 columns. The cursor at 75 is then just past the
// text, and typing eight more letters has to wrap.
const std::string LINE_74(74, 'x');

// Some key strings are split in two, as in "\x0b" "C", because a hex escape takes every hex digit
// that follows: C and F would be read as part of the number, while N, P and Y are not hex digits.
INSTANTIATE_TEST_SUITE_P(
    Changes, UndoEachChange,
    ::testing::Values(
        ChangeCase{"TypedWord", {}, 1, 1, "hello"},
        ChangeCase{"TypedInOverwriteMode", {{"abcdef", hard}}, 1, 2, "\x16XY"},
        ChangeCase{"TypedWordWraps", {{"short " + LINE_74.substr(0, 68), hard}}, 1, 75, "wrapping"},
        ChangeCase{"TypingReflowsAParagraph", wrappedParagraph(12), 1, 1, "inserted"},
        ChangeCase{"BackspaceRun", {{"hello world", hard}}, 1, 12, "\x08\x08\x08"},
        ChangeCase{"BackspaceJoinsTheLineAbove", {{"abc", soft}, {"def", hard}}, 2, 1, "\x08"},
        ChangeCase{"DelRun", {{"hello world", hard}}, 1, 1, "\x07\x07\x07"},
        ChangeCase{"EnterSplitsTheLine", {{"hello world", soft}, {"next", hard}}, 1, 7, "\r"},
        ChangeCase{"SplitLine", {{"hello world", hard}}, 1, 7, "\x0e"},
        ChangeCase{"DeleteLine", {{"one", soft}, {"two", soft}, {"three", hard}}, 2, 2, "\x19"},
        ChangeCase{"DeleteTheLastLineOfAParagraph", {{"one", soft}, {"two", hard}, {"three", hard}}, 2, 1, "\x19"},
        ChangeCase{"DiscardLine", {{"one", hard}, {"two", hard}}, 1, 1, "\x0bP"},
        ChangeCase{"DeleteWord", {{"one two three", hard}}, 1, 5, "\x14"},
        ChangeCase{"DeleteWordAtTheEndJoins", {{"one", hard}, {"two", hard}}, 1, 4, "\x14"},
        ChangeCase{"DeleteToTheLineEnd", {{"keep cut", forced}, {"rest", hard}}, 1, 6, "\x11Y"},
        ChangeCase{"Undelete", {{"one", hard}, {"two", hard}}, 2, 1, "\x15", 0, "\x19\x05"},
        ChangeCase{"Centre", {{"middle", hard}, {"", hard}}, 1, 1, "\x0b" "C", 1},
        ChangeCase{"AlignRight", {{"right", hard}, {"", hard}}, 1, 1, "\x0b" "F", 1},
        ChangeCase{"ClearText", {{"one", soft}, {"two", forced}, {"three", hard}}, 2, 3, "\x0bNY"}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST_F(UndoTest, AWordTakesTheBlanksAfterItAndTheNextWordIsAStepOfItsOwn) {
  keys("hello  world");
  EXPECT_EQ(texts(), std::vector<std::string>{"hello  world"});
  keys(UNDO);
  EXPECT_EQ(texts(), std::vector<std::string>{"hello"});
  // Five letters and two blanks fill columns 1 to 7, so "world" began at 8. Undo restores the
  // cursor from before the step, even past the end of the text that texts() shows.
  EXPECT_EQ(editor.currentColumn, 8);
  keys(UNDO);
  EXPECT_TRUE(texts().empty());
  EXPECT_EQ(editor.currentColumn, 1);
  EXPECT_NE(shownAfter(UNDO).find("Nothing to undo"), std::string::npos);
  keys(REDO);
  keys(REDO);
  EXPECT_EQ(texts(), std::vector<std::string>{"hello  world"});
  EXPECT_EQ(editor.currentColumn, 13);
  EXPECT_NE(shownAfter(REDO).find("Nothing to redo"), std::string::npos);
}

TEST_F(UndoTest, AMoveEndsTheWordAndRunsOfBackspaceAndDelAreOneStepEach) {
  start({{"abcdef", hard}}, 1, 7);
  // The typing gives "abcdefgh" with the cursor at 9, and the lefts bring it to 7. The Backspaces
  // take f and e, leaving "abcdgh" with the cursor at 5, and the Dels take g and h.
  keys("gh\x13\x13" "\x08\x08" "\x07\x07");  // type, two lefts, two Backspaces, two Dels
  EXPECT_EQ(texts(), std::vector<std::string>{"abcd"});
  keys(UNDO);
  EXPECT_EQ(texts(), std::vector<std::string>{"abcdgh"}) << "the Dels";
  keys(UNDO);
  EXPECT_EQ(texts(), std::vector<std::string>{"abcdefgh"}) << "the Backspaces";
  keys(UNDO);
  EXPECT_EQ(texts(), std::vector<std::string>{"abcdef"}) << "the typed letters";
  EXPECT_EQ(editor.currentColumn, 7);
}

TEST_F(UndoTest, RestoringTheLineIsAStepAfterTheTyping) {
  start({{"as it was", hard}});
  // Three steps: the cut, the word and the restored line. The first undo gives "new", the second
  // the empty line, the third the first text.
  keys("\x11Ynew\x0a");  // cut to the end, type, put the line back
  EXPECT_EQ(texts(), std::vector<std::string>{"as it was"});
  keys(UNDO);
  EXPECT_EQ(texts(), std::vector<std::string>{"new"});
  keys(UNDO);
  keys(UNDO);
  EXPECT_EQ(texts(), std::vector<std::string>{"as it was"});
}

TEST_F(UndoTest, RedoIsPossibleUntilANewChange) {
  keys("one two");
  keys(UNDO);
  // The history drops its redo steps only when a first change is recorded for a new step, so a
  // command that records nothing leaves them.
  keys("\x11Y");  // deletes nothing: the line ends at the cursor
  keys(REDO);
  EXPECT_EQ(texts(), std::vector<std::string>{"one two"}) << "a command that changes nothing keeps the redo";
  keys(UNDO);
  // Undo put the cursor back at column 5, after "one ", so the letter lands where "two" stood.
  // This is a real change and ends the redo.
  keys("x");
  EXPECT_NE(shownAfter(REDO).find("Nothing to redo"), std::string::npos);
  EXPECT_EQ(texts(), std::vector<std::string>{"one x"});
}

TEST_F(UndoTest, UndoFromTheSecondKeyOfControlK) {
  keys("typed");
  keys("\x0bU");
  EXPECT_TRUE(texts().empty());
  keys("\x0b" "E");
  EXPECT_EQ(texts(), std::vector<std::string>{"typed"});
}

// The clear is kept as one record holding all 5000 lines, each with a length byte before it. Undo
// has to unpack them in order and with their line ends.
TEST_F(UndoTest, ClearingALongMessageUndoesWholeAndTheCursorComesBack) {
  MessageLines lines;
  for (int i = 1; i <= 5000; ++i) lines.emplace_back("line " + std::to_string(i), i % 3 ? soft : hard);
  start(lines, 4321, 5);
  const Snapshot before = snapshot();
  keys("\x0bNY");
  EXPECT_EQ(lineCount(messageStore), 0);
  keys(UNDO);
  EXPECT_EQ(snapshot(), before);
  EXPECT_LE(editor.topLine, 4321);
  EXPECT_GT(editor.topLine + editor.textRows, 4321) << "the cursor line is in view";
}

TEST_F(UndoTest, TheCapDropsTheOldestSteps) {
  setHistoryCap(400);
  keys("one two three four five six seven eight nine ten");
  EXPECT_LE(historyBytes(), 400u);
  int undone = 0;
  while (undoStep() == UndoResult::done) ++undone;
  EXPECT_GT(undone, 0);
  // Ten words make ten steps, so fewer than ten undos means the cap dropped some.
  EXPECT_LT(undone, 10);
  const std::vector<std::string> left = texts();
  ASSERT_EQ(left.size(), 1u);
  // rfind with position 0 tests for a prefix: what is left must be the beginning of the typed
  // text.
  EXPECT_EQ(std::string("one two three four five six seven eight nine ten").rfind(left[0], 0), 0u)
      << "the latest words went, the oldest stayed";
  // Longer than "one", so more than the first word's step was dropped.
  EXPECT_GT(left[0].size(), 3u);
}

TEST_F(UndoTest, AStepBeyondTheCapEmptiesTheHistoryAndTheKeyStillCounts) {
  keys("first");
  // A record costs its own size plus its bytes. The 200 deleted bytes exceed 60 by themselves,
  // while the small record of the later "b" fits.
  setHistoryCap(60);
  start({{std::string(200, 'a'), hard}}, 1, 201);
  // The record is over the cap, so the history empties itself and ignores further changes until
  // the step ends. The deletion itself goes on.
  keys("\x19");
  EXPECT_TRUE(texts().empty()) << "the line was deleted all the same";
  EXPECT_NE(shownAfter(UNDO).find("Nothing to undo"), std::string::npos);
  keys("b");
  keys(UNDO);
  EXPECT_TRUE(texts().empty()) << "the next step is kept again";
}

TEST_F(UndoTest, WithoutRoomOnTheHeapUndoChangesNothing) {
  start({{std::string(200, 'a'), hard}});
  keys("\x0bNY");
  // Large pieces use up most of the heap quickly, then small ones fill the remainder. Undo checks
  // for room before it plays anything, so it refuses with the text untouched and no line half
  // restored.
  std::vector<void*> taken;
  while (heapLargestFree() > 4096 + 400) taken.push_back(heapAlloc(4096));
  while (heapLargestFree() >= 32) taken.push_back(heapAlloc(16));
  EXPECT_NE(shownAfter(UNDO).find("No memory to edit"), std::string::npos);
  EXPECT_TRUE(texts().empty());
}

TEST_F(UndoTest, AMacroPlaysAsOneStep) {
  // Each ^M in the macro stands for an Enter, so one macro makes three lines.
  useMacroFile("hello there world^M^Mbye\r\n");
  keys("start ");
  keys("\x0b" "1");
  EXPECT_EQ(texts(), (std::vector<std::string>{"start hello there world", "", "bye"}));
  // Typed straight after the macro to show that the macro's step is closed: the first undo takes
  // only the x, the second the whole macro.
  keys("x");
  keys(UNDO);
  keys(UNDO);
  EXPECT_EQ(texts(), std::vector<std::string>{"start"});
  keys(REDO);
  EXPECT_EQ(texts(), (std::vector<std::string>{"start hello there world", "", "bye"}));
}

TEST_F(UndoTest, AReplacementAtATimeOrAllAtOnce) {
  start({{"a cat cat", hard}, {"cat", hard}});
  // Y replaces the first match, and A then replaces the other two without asking. That makes two
  // steps, not three.
  keys("\x11" "Acat\rdog\rYA");
  EXPECT_EQ(texts(), (std::vector<std::string>{"a dog dog", "dog"}));
  keys(UNDO);
  EXPECT_EQ(texts(), (std::vector<std::string>{"a dog cat", "cat"})) << "all the rest at once";
  // Column 7 is where the second "cat" of "a dog cat" begins, the first match of the A answer.
  EXPECT_EQ(editor.currentColumn, 7);
  keys(UNDO);
  EXPECT_EQ(texts(), (std::vector<std::string>{"a cat cat", "cat"}));
  EXPECT_EQ(editor.currentColumn, 3) << "at the replacement, not where ^Q A was typed";
  EXPECT_EQ(editor.currentLine, 1);
}

TEST_F(UndoTest, EachSpellingReplacementUndoesByItself) {
  // Built from this source file's place, so it does not depend on the directory the test runs in.
  const std::string dictionary =
      (std::filesystem::path(__FILE__).parent_path() / "../../../tests/fixtures/spelling/plktest").lexically_normal().string();
  setenv("PLKDICT", dictionary.c_str(), 1);
  start({{"helo wrold", hard}});
  keys("\x11K11");
  // Taken away before the checks, so the setting does not reach later tests.
  unsetenv("PLKDICT");
  EXPECT_EQ(texts(), std::vector<std::string>{"hello world"});
  keys(UNDO);
  EXPECT_EQ(texts(), std::vector<std::string>{"hello wrold"});
  // "wrold" began at column 6 in the first text. The step's cursor is 7 because "helo" had already
  // grown to "hello".
  EXPECT_EQ(editor.currentColumn, 7) << "at the word replaced, not where the check began";
  keys(UNDO);
  EXPECT_EQ(texts(), std::vector<std::string>{"helo wrold"});
  keys(REDO);
  EXPECT_EQ(texts(), std::vector<std::string>{"hello wrold"});
}

TEST_F(UndoTest, AnImportedFileIsOneStep) {
  session.privileged = true;
  TempDir::write("IN.TXT", "first line\r\nsecond line\r\n");
  start({{"kept", hard}});
  keys("\x0bIIN.TXT\r");
  EXPECT_EQ(texts(), (std::vector<std::string>{"first line", "second line", "kept"}));
  keys(UNDO);
  EXPECT_EQ(texts(), std::vector<std::string>{"kept"});
}

TEST_F(UndoTest, QuotedLinesUndoOneAtATimeInTheQuoteWindow) {
  TempDir::write("QUOTES.TXT", "first quoted\r\nsecond quoted\r\n");
  bbsMessage.quoteFile = "QUOTES.TXT";
  start({{"mine", hard}});
  // Two lines quoted and one undone inside the window, then back to editing.
  keys(std::string("\x0bQ\r\r") + UNDO + "\x0bQ");
  // The second ^K Q goes back to editing but leaves the window on the screen.
  ASSERT_TRUE(quote.quoteWindowShown);
  EXPECT_EQ(texts(), (std::vector<std::string>{"first quoted", "mine"}));
  EXPECT_EQ(editor.currentLine, 2);
  // Twelve characters are compared, not four, so remains of "second quoted" on that row would
  // fail.
  EXPECT_EQ(row(4).substr(0, 12), "mine        ");
  keys(std::string("\x0bQ") + REDO + "\x0bQ");
  EXPECT_EQ(texts(), (std::vector<std::string>{"first quoted", "second quoted", "mine"}));
  EXPECT_EQ(editor.currentLine, 3);
  keys(UNDO);
  keys(UNDO);
  EXPECT_EQ(texts(), std::vector<std::string>{"mine"});
  EXPECT_EQ(editor.currentLine, 1);
}

struct QuotedKeysCase {
  const char* name;
  std::string keys;  // with the cursor at the start of the quoted line
  // One entry for each stored line, so a wrong number of lines fails as well as a wrong mark.
  std::vector<bool> quoted;
  int steps = 1;  // undo steps the keys make
};

class QuotedLineThroughKeys : public UndoTest, public ::testing::WithParamInterface<QuotedKeysCase> {};

// What the caller does to a quoted line decides whether it stays the replied author's;
// undo and redo bring each line's mark back with its bytes.
TEST_P(QuotedLineThroughKeys, TheMarkFollowsTheQuotedTextAndComesBackWithUndo) {
  const QuotedKeysCase& c = GetParam();
  TempDir::write("QUOTES.TXT", "quoted text\r\n");
  bbsMessage.quoteFile = "QUOTES.TXT";
  start({{"mine", hard}});
  keys("\x0bQ\r\x0bQ");  // prefix none: nothing on the line tells it is quoted
  ASSERT_EQ(texts(), (std::vector<std::string>{"quoted text", "mine"}));
  // Quoting leaves the cursor below the quoted line. It is set directly here, which records no
  // step, so the case's keys are the only ones undone.
  editor.currentLine = 1;
  editor.currentColumn = 1;
  const Snapshot before = snapshot();
  keys(c.keys);
  const Snapshot after = snapshot();
  std::vector<bool> quoted;
  for (std::int32_t n = 1; n <= lineCount(messageStore); ++n) quoted.push_back(lineQuoted(n));
  EXPECT_EQ(quoted, c.quoted);
  for (int i = 0; i < c.steps; ++i) keys(UNDO);
  // Only the lines are compared, as these cases are about the text and its marks, not the cursor.
  EXPECT_EQ(snapshot().lines, before.lines);
  EXPECT_TRUE(lineQuoted(1));
  for (int i = 0; i < c.steps; ++i) keys(REDO);
  EXPECT_EQ(snapshot().lines, after.lines);
}

// Six rights put the cursor at column 7, so Enter makes "quoted" and " text", both still quoted.
// In the last case the split and the word are separate steps, hence two undos.
INSTANTIATE_TEST_SUITE_P(
    Keys, QuotedLineThroughKeys,
    ::testing::Values(QuotedKeysCase{"EnterSplitsItIntoTwoQuotedLines", "\x04\x04\x04\x04\x04\x04\r",
                                     {true, true, false}},
                      QuotedKeysCase{"EnterBeforeItOpensALineOfTheCallers", "\r", {false, true, false}},
                      QuotedKeysCase{"TypingInItMakesItTheCallers", "\x04\x04x", {false, false}},
                      QuotedKeysCase{"DeletingACharacterToo", "\x07", {false, false}},
                      QuotedKeysCase{"AWordTypedAboveLeavesItQuoted", "\x0e" "above", {false, true, false}, 2}),
    [](const ::testing::TestParamInfo<QuotedKeysCase>& info) { return std::string(info.param.name); });

// Keys of a caller who types, deletes, splits and clears at random, undoing and redoing
// now and then.
std::string randomKeys(std::mt19937& random) {
  // UNDO stands here twice so that it is drawn twice as often as REDO. The last piece is 81
  // characters long, which forces lines to wrap.
  static const std::vector<std::string> pieces = {
      "a", "b", "word", " ", "  ", "\r", "\x08", "\x08\x08", "\x07", "\x19", "\x14", "\x0e", "\x15",
      "\x11Y", "\x0b\x43", "\x0b\x46", "\x13", "\x04", "\x05", "\x18", "\x16", "\x0bNY", "\x0bP",
      UNDO, UNDO, REDO, std::string(30, 'l') + " " + std::string(50, 'm')};
  std::string out;
  // Plain remainder instead of a standard distribution: mt19937's numbers are fixed by the
  // standard but a distribution's are not, so a seed gives the same keys with every library.
  for (int i = 0; i < 8; ++i) out += pieces[random() % pieces.size()];
  return out;
}

// Checks whatever mix of steps the random keys leave, 25 rounds of 8 pieces for each seed. It
// relies on the history staying under its cap, since a dropped oldest step would stop undo short
// of the first message.
TEST_F(UndoTest, UndoingEverythingGivesTheFirstMessageAndRedoingEverythingTheLast) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::mt19937 random(seed);
    start(wrappedParagraph(4), 2, 10);
    const std::vector<std::string> first = snapshot().lines;
    for (int round = 0; round < 25; ++round) keys(randomKeys(random));
    // What the caller last undid counts as done: redo takes the history to its end.
    while (redoStep() == UndoResult::done) {
    }
    // Taken only after redo has run out, so it is the state the final redo loop must reach again.
    const std::vector<std::string> last = snapshot().lines;
    while (undoStep() == UndoResult::done) {
    }
    // The seed in the message is enough to repeat a failing run.
    EXPECT_EQ(snapshot().lines, first) << "seed " << seed;
    while (redoStep() == UndoResult::done) {
    }
    EXPECT_EQ(snapshot().lines, last) << "seed " << seed;
  }
}

}  // namespace
