/*
 * Writes known bytes to files in the test's directory, brings them into the message through
 * importLines, importFile or the command dispatcher, and compares the resulting lines, line ends,
 * screen row and output files with what is expected. The code under test shares global state:
 * messageStore holds the text, session the privilege, fileState the pending error, and editor the
 * cursor. Keys must be queued before the call that reads them, because prompts and notices wait
 * for input inside that call. Imports insert into the message instead of replacing it, so a test
 * that reads twice and wants only the second text clears the store in between.
 */
#include "editor/tools/message_files.h"

#include <filesystem>

#include "editor/tools/files_test_support.h"
#include "platform/file_size_limit.h"

namespace {

// Calls importLines directly on an opened reader, so no name line is checked and no notice or key
// is involved; the tests of importFile further down cover those.
class ImportTest : public FilesTest {
 protected:
  // Imports the bytes as a file after line `after`; returns what importLines met.
  ImportReport import(const std::string& bytes, std::int32_t& after, std::int32_t maxLines = 20000) {
    writeFile("IN.TXT", bytes);
    DosTextReader reader;
    EXPECT_EQ(reader.open("IN.TXT"), DOS_OK);
    ImportReport report = importLines(reader, after, maxLines);
    reader.close();
    return report;
  }
};

// One file content with the lines it must become and the two flags the import must report. A case
// expects either flag only when a byte was really changed.
struct ImportCase {
  const char* name;
  std::string bytes;
  MessageLines expected;
  bool controlsRemoved, tabsExpanded;
};

class ImportRulesTest : public ImportTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportRulesTest, LinesComeInAsTheRulesSay) {
  const ImportCase& c = GetParam();
  std::int32_t after = 0;
  ImportReport report = import(c.bytes, after);
  EXPECT_EQ(message(), c.expected);
  EXPECT_EQ(after, static_cast<std::int32_t>(c.expected.size()));
  EXPECT_EQ(report.controlsRemoved, c.controlsRemoved);
  EXPECT_EQ(report.tabsExpanded, c.tabsExpanded);
  EXPECT_FALSE(report.tooLong);
}

// A single word of 250 + 12 + 35 = 297 characters. The marker covers characters 251 to 262, across
// the 255 limit of a String255, so a cut there would show in the comparison.
const std::string kLong300 = std::string(250, 'x') + "TAIL-IS-KEPT" + std::string(35, 'y');

// Tab stops lie 8 columns apart: in "a\tb" the tab fills columns 2 to 8 and b lands in column 9,
// while after "abcdefg" it fills column 8 alone and looks like a plain blank, yet still sets the
// flag. Literals are split after \x0c and \x1b because a following b or c would be read as another
// hex digit. The case with a NUL passes its length, 7, or the string would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportRulesTest,
    ::testing::Values(
        ImportCase{"CrLf", "one\r\ntwo\r\n", {{"one", hard}, {"two", hard}}, false, false},
        ImportCase{"LfOnly", "one\ntwo\n", {{"one", hard}, {"two", hard}}, false, false},
        ImportCase{"CrOnly", "one\rtwo\r", {{"one", hard}, {"two", hard}}, false, false},
        ImportCase{"NoFinalLineEnd", "one\r\ntwo", {{"one", hard}, {"two", hard}}, false, false},
        ImportCase{"EmptyLinesKept", "a\r\n\r\nb\r\n", {{"a", hard}, {"", hard}, {"b", hard}}, false, false},
        ImportCase{"TabExpanded", "a\tb\r\n", {{"a       b", hard}}, false, true},
        ImportCase{"TabFillingOneColumnIsStillReported", "abcdefg\tb\r\n", {{"abcdefg b", hard}}, false, true},
        ImportCase{"FormFeedBecomesBlank", "a\x0c" "b\r\n", {{"a b", hard}}, true, false},
        ImportCase{"NulAndEscapeBecomeBlanks", std::string("a\0b\x1b" "c\r\n", 7), {{"a b c", hard}}, true, false},
        ImportCase{"HighBytesKept", "caf\x82 \xb0\xdb\r\n", {{"caf\x82 \xb0\xdb", hard}}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Each word takes six characters with its blank, so twelve fill 71 columns and a thirteenth would
// need 77, one more than allowed. Forty words therefore wrap to four lines, and "next" is the
// fifth.
TEST_F(ImportTest, LongLineIsWrappedWithSoftEndsAndAHardLast) {
  std::string line;
  for (int i = 0; i < 40; ++i) line += "word" + std::to_string(i % 10) + " ";  // 240 characters
  line.pop_back();
  std::int32_t after = 0;
  import(line + "\r\nnext\r\n", after);
  MessageLines got = message();
  // An assertion that stops the test, because the loop and got.back() below rely on there being
  // lines.
  ASSERT_GE(got.size(), 4u);
  std::string joined;
  for (std::size_t i = 0; i + 1 < got.size(); ++i) {
    EXPECT_LE(got[i].first.size(), 76u);
    // With five lines the loop runs i from 0 to 3; for i = 3 the sum 5 is no longer below the
    // size, so the last piece of the paragraph must end hard and the ones before it soft.
    EXPECT_EQ(got[i].second, i + 2 < got.size() ? soft : hard) << i;
    joined += got[i].first + (got[i].second == soft ? " " : "");
  }
  EXPECT_EQ(joined, line);  // wrapped, nothing cut
  EXPECT_EQ(got.back(), (std::pair<std::string, LineEnd>{"next", hard}));
  EXPECT_EQ(after, static_cast<std::int32_t>(got.size()));
}

// The words of the message, its wrapped lines joined at their soft ends.
std::vector<std::string> wordsOf(const MessageLines& lines) {
  // The blank goes after each line whatever its end, so a word broken across two lines would come
  // out as two words. Runs of blanks count as one separator, which makes the result independent of
  // where lines wrap.
  std::string all;
  for (const auto& [text, kind] : lines) all += text + " ";
  std::vector<std::string> words;
  std::size_t at = 0;
  while ((at = all.find_first_not_of(' ', at)) != std::string::npos) {
    // The joined text ends in a blank whenever it holds anything, so a word that was found has a
    // blank behind it and this search cannot fail.
    std::size_t end = all.find(' ', at);
    words.push_back(all.substr(at, end - at));
    at = end;
  }
  return words;
}

TEST_F(ImportTest, LinesBeyond255ComeInWhole) {
  std::string words, blankAt255, tabbed;
  for (int i = 0; i < 70; ++i) words += "word" + std::to_string(i) + " ";  // some 520 characters
  for (int i = 0; i < 120; ++i) blankAt255 += "ab ";  // byte 255 is a blank: pieces meet there
  // These are only 230 bytes in the file; the line passes 255 once each tab is expanded, as every
  // word then takes 8 columns and the sixty reach 480.
  for (int i = 0; i < 60; ++i) tabbed += "t" + std::to_string(i) + "\t";
  for (const std::string& line : {words, blankAt255, tabbed, kLong300 + " end"}) {
    clearStore(messageStore);
    std::int32_t after = 0;
    import(line + "\r\nafter\r\n", after);
    MessageLines got = message();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), (std::pair<std::string, LineEnd>{"after", hard}));
    EXPECT_EQ(after, static_cast<std::int32_t>(got.size()));
    got.pop_back();
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_LE(got[i].first.size(), 76u);
      // A line may also be ended by force inside a word longer than 76 columns, so the check asks
      // for a wrapped end of either sort and not for a soft one.
      EXPECT_EQ(wrapped(got[i].second), i + 1 < got.size()) << i;
    }
    // The lines are joined with nothing between them, since the breaks fall inside the word. Three
    // full lines take 228 of its 297 characters; the other 69 and " end" make 73, so the blank
    // stays within the last line.
    if (line == kLong300 + " end") {
      std::string joined;
      for (const auto& [text, kind] : got) joined += text;
      EXPECT_EQ(joined, kLong300 + " end");  // the word longer than a line is broken, not cut
    } else {
      // Tabs become single blanks here though the import widens them; only the words are compared,
      // so the difference in width does not matter.
      std::string expected = line;
      for (char& c : expected)
        if (c == '\t') c = ' ';
      EXPECT_EQ(wordsOf(got), wordsOf({{expected, hard}})) << line.substr(0, 20);
    }
  }
}

TEST_F(ImportTest, ALongParagraphWrittenOutComesBackAsItWas) {
  std::string paragraph;
  for (int i = 0; i < 60; ++i) paragraph += "paragraph" + std::to_string(i) + " ";
  paragraph.pop_back();
  std::int32_t after = 0;
  import(paragraph + "\r\nsecond\r\n", after);
  const MessageLines written = message();
  ASSERT_GT(written.size(), 5u);
  // The export joins the wrapped lines into one line of 709 characters, so reading it back goes
  // through the long-line path again. The final comparison includes the line ends, so the breaks
  // must fall at the same places.
  writeFile("OUT.TXT", exportText());
  clearStore(messageStore);
  after = 0;
  DosTextReader reader;
  ASSERT_EQ(reader.open("OUT.TXT"), DOS_OK);
  importLines(reader, after, 20000);
  reader.close();
  EXPECT_EQ(message(), written);
}

TEST_F(ImportTest, BinaryBytesNeverMakeAnOverlongOrControlLine) {
  std::string bytes;
  // The factor is odd, so any 256 successive values of i give each byte value once, in a scattered
  // order. The largest product is about 554 million and fits an int.
  for (int i = 0; i < 70000; ++i) {
    char c = static_cast<char>((i * 7919) % 256);
    bytes.push_back(c == '\x1a' ? 'z' : c);  // 1Ah would end the text early
  }
  std::int32_t after = 0;
  import(bytes, after);
  EXPECT_GT(after, 100);
  for (const auto& [text, kind] : message()) {
    EXPECT_LE(text.size(), 76u);
    // The cast is needed where char is signed: bytes from 80h up would otherwise be negative and
    // fail the comparison.
    for (char c : text) EXPECT_GE(static_cast<unsigned char>(c), 0x20);
  }
}

TEST_F(ImportTest, GoesInBeforeTheCursorLine) {
  setMessage({{"first", hard}, {"cursor", hard}});
  // The count names the line to insert after, so 1 puts the new lines at 2 and 3 and pushes the
  // cursor line to 4.
  std::int32_t after = 1;
  import("x\r\ny\r\n", after);
  EXPECT_EQ(after, 3);
  EXPECT_EQ(message(), (MessageLines{{"first", hard}, {"x", hard}, {"y", hard}, {"cursor", hard}}));
}

TEST_F(ImportTest, StopsJustBeforeTheLineLimit) {
  std::string bytes;
  for (int i = 0; i < 10; ++i) bytes += "l" + std::to_string(i) + "\r\n";
  std::int32_t after = 19994;  // cursor five lines before line 20000
  ImportReport report = import(bytes, after);
  EXPECT_TRUE(report.tooLong);
  EXPECT_EQ(after, 19999);
  EXPECT_EQ(lineCount(messageStore), 19999);
  String255 text;
  LineEnd kind;
  fetchLine(19995, text, kind);
  EXPECT_EQ(text.str(), "l0");
  fetchLine(19999, text, kind);
  EXPECT_EQ(text.str(), "l4");
}

// The two lines take 19998 and 19999, the last number allowed. The report turns to too long only
// when a line is left over, not when the last place is filled.
TEST_F(ImportTest, ExactlyFillingUpToTheLimitIsNotTooLong) {
  std::int32_t after = 19997;
  ImportReport report = import("a\r\nb\r\n", after);
  EXPECT_FALSE(report.tooLong);
  EXPECT_EQ(after, 19999);
}

TEST_F(ImportTest, TensOfThousandsOfLinesStopAt20000) {
  std::string bytes;
  for (int i = 0; i < 30000; ++i) bytes += "line " + std::to_string(i) + "\n";
  std::int32_t after = 0;
  ImportReport report = import(bytes, after);
  EXPECT_TRUE(report.tooLong);
  EXPECT_EQ(after, 19999);
  EXPECT_EQ(lineCount(messageStore), 19999);
}

// The text alone needs 500 times 40 = 20000 bytes against a heap of 4096. The line stores are set
// up again after the heap they use. The last line counted must be readable in full, so a line that
// did not fit may not leave a partial entry.
TEST_F(ImportTest, RunningOutOfMemoryStopsWithLinesBeforeKept) {
  heapInit(4096);
  initLineStores();
  std::string bytes;
  for (int i = 0; i < 500; ++i) bytes += "a line of some forty characters, or so..\r\n";
  std::int32_t after = 0;
  ImportReport report = import(bytes, after);
  EXPECT_TRUE(report.tooLong);
  EXPECT_GT(after, 0);
  EXPECT_EQ(lineCount(messageStore), after);
  String255 text;
  LineEnd kind;
  fetchLine(after, text, kind);
  EXPECT_EQ(text.str(), "a line of some forty characters, or so..");
}

class ImportFileTest : public FilesTest {};

TEST_F(ImportFileTest, ExchangeFileComesBackWithoutTheNameLine) {
  writeFile("PENLARK.TMP", "Jane Doe\r\nkept text\r\n");
  std::int32_t after = 0;
  importFile(EXCHANGE_FILE, after, 20000);
  EXPECT_EQ(message(), (MessageLines{{"kept text", hard}}));
  EXPECT_FALSE(editor.showSoftEnds);
}

TEST_F(ImportFileTest, AnotherCallersOrAMissingExchangeFileGivesNothingSilently) {
  // The name must match exactly: another name, a different case, a longer name that begins with
  // the caller's, and an empty file are all turned away without a message.
  for (const char* content : {"John Smith\r\nsecret\r\n", "jane doe\r\nsecret\r\n", "Jane Doe Jr\r\nx\r\n", ""}) {
    writeFile("PENLARK.TMP", content);
    std::int32_t after = 0;
    importFile(EXCHANGE_FILE, after, 20000);
    EXPECT_EQ(lineCount(messageStore), 0) << content;
    EXPECT_EQ(after, 0);
  }
  std::filesystem::remove("PENLARK.TMP");
  std::int32_t after = 0;
  importFile(EXCHANGE_FILE, after, 20000);
  EXPECT_EQ(lineCount(messageStore), 0);
  // A missing exchange file must not leave an error behind either, or a later reportFileError
  // would show it.
  EXPECT_EQ(fileState.pendingError, DOS_OK);
  EXPECT_FALSE(everShown("File not found"));
  EXPECT_FALSE(everShown("I/O error"));
}

TEST_F(ImportFileTest, PrivilegedMissingFileSaysFileNotFound) {
  session.privileged = true;
  keys("x");
  std::int32_t after = 0;
  importFile("NOSUCH.TXT", after, 20000);
  EXPECT_NE(rowAtLastKey(2).find("File not found"), std::string::npos);
  EXPECT_EQ(lineCount(messageStore), 0);
  EXPECT_TRUE(allKeysRead());  // the key acknowledged the message
  EXPECT_TRUE(editor.showSoftEnds);
}

// A local file not there yet is the new one: the key after the notice is typed.
TEST_F(ImportFileTest, ANewLocalFileSaysFileNotFoundAndKeepsTheKey) {
  session.privileged = true;
  keys("a");
  std::int32_t after = 0;
  importFile("NEWFILE.TXT", after, 20000, true);
  EXPECT_NE(rowAtLastKey(2).find("File not found"), std::string::npos);
  // The error was taken when its notice was shown, yet no key was consumed: the queued a must
  // still arrive as typed text.
  EXPECT_EQ(fileState.pendingError, DOS_OK);
  std::uint8_t key = 0;
  EXPECT_EQ(readCommand(key), CMD_CHARACTER);
  EXPECT_EQ(key, 'a');
}

TEST_F(ImportFileTest, PrivilegedImportShowsTheNoticesInOrder) {
  session.privileged = true;
  std::string bytes;
  for (int i = 0; i < 30; ++i) bytes += "line\r\n";
  bytes += "a\tb\x0c" "c\r\n";
  writeFile("NOTES.TXT", bytes);
  // The notice of removed controls takes the first key and the tab notice the second, so the row
  // seen at the last key must hold the tab text. The 31 lines also pass the 20 after which the
  // loading notice shows.
  keys("12");  // one key for each notice
  std::int32_t after = 0;
  importFile("NOTES.TXT", after, 20000);
  EXPECT_EQ(after, 31);
  EXPECT_TRUE(allKeysRead());
  EXPECT_NE(rowAtLastKey(2).find(TABS_EXPANDED), std::string::npos);
  // The loading notice went straight to the caller after the 20th line.
  EXPECT_NE(caller.sent().find("Loading file. Please wait."), std::string::npos);
}

// Each writer of the export format gives back the text it was handed: a local file
// read and written again, ^K O to a named file and to PENLARK.TMP, each read back in.
class RoundTripTest : public FilesTest, public ::testing::WithParamInterface<RoundTripText> {
 protected:
  // Reads the file in as the local file, ^K R or the exchange file are read.
  void readBack(const char* name, bool wholeFile = false) {
    clearStore(messageStore);
    std::int32_t after = 0;
    importFile(name, after, 20000, wholeFile);
  }
};

// Compares bytes and not lines: opening and saving an unchanged local file must not alter it.
TEST_P(RoundTripTest, ALocalFileIsWrittenBackAsItWasRead) {
  session.privileged = true;
  writeFile("LOCAL.TXT", GetParam().bytes);
  readBack("LOCAL.TXT", true);
  EXPECT_EQ(exportText(), GetParam().bytes);
}

TEST_P(RoundTripTest, AnExportedFileReadsBackAsTheSameMessage) {
  session.privileged = true;
  writeFile("IN.TXT", GetParam().bytes);
  readBack("IN.TXT");
  const MessageLines written = message();
  keys("x");  // the key that passes "Message stored."
  ASSERT_TRUE(exportMessage("OUT.TXT"));
  EXPECT_EQ(readFile("OUT.TXT"), GetParam().bytes);
  readBack("OUT.TXT");
  EXPECT_EQ(message(), written);
}

TEST_P(RoundTripTest, TheExchangeFileReadsBackAsTheSameMessage) {
  session.privileged = true;
  writeFile("IN.TXT", GetParam().bytes);
  readBack("IN.TXT");
  const MessageLines written = message();
  // Privilege is needed to read IN.TXT by name and is dropped before the export, because the name
  // line is written only for a caller without it.
  session.privileged = false;
  keys("x");
  ASSERT_TRUE(exportMessage(EXCHANGE_FILE));
  EXPECT_EQ(readFile(EXCHANGE_FILE), "Jane Doe\r\n" + GetParam().bytes);
  readBack(EXCHANGE_FILE);
  EXPECT_EQ(message(), written);
}

INSTANTIATE_TEST_SUITE_P(Texts, RoundTripTest, ::testing::ValuesIn(roundTripTexts()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportFileTest, ALocalFileKeepsItsEndAndA1AhInsideIt) {
  session.privileged = true;
  writeFile("LOCAL.TXT", "text\r\n\x1a");
  std::int32_t after = 0;
  importFile("LOCAL.TXT", after, 20000, true);
  EXPECT_EQ(exportText(), "text\r\n");  // a closing 1Ah is the end of the text
  // A 1Ah inside the file is kept as text (a blank, with the notice), never an end.
  clearStore(messageStore);
  writeFile("LOCAL.TXT", "before\x1a after\r\nnext line\r\n");
  // Passes the notice of removed controls. The closing 1Ah in the first half queued no key, as it
  // ends the text and counts as no removed character.
  keys("x");
  after = 0;
  importFile("LOCAL.TXT", after, 20000, true);
  EXPECT_EQ(exportText(), "before  after\r\nnext line\r\n");
  EXPECT_NE(rowAtLastKey(2).find(CONTROLS_REMOVED), std::string::npos);
}

TEST_F(ImportFileTest, ShortFileShowsNoLoadingNotice) {
  session.privileged = true;
  writeFile("NOTES.TXT", "one\r\ntwo\r\n");
  std::int32_t after = 0;
  importFile("NOTES.TXT", after, 20000);
  EXPECT_EQ(caller.sent().find("Loading file"), std::string::npos);
}

// The caller is not privileged here, so the name line is demanded for the exchange file and not
// for each file such a caller reads.
TEST_F(ImportFileTest, UploadFileNeedsNoNameLine) {
  writeFile("PENLARK.DSZ", "uploaded\r\n");
  std::int32_t after = 0;
  importFile(UPLOAD_FILE, after, 20000);
  EXPECT_EQ(message(), (MessageLines{{"uploaded", hard}}));
}

class ExportTest : public FilesTest {};

TEST_F(ExportTest, OneOutputLinePerParagraph) {
  setMessage({{"one", soft}, {"two", soft}, {"three", hard}, {"", hard}, {"last", soft}});
  // Soft ends become one blank and hard ends CR LF. The last line ends soft, so the output closes
  // with a blank and no line end.
  EXPECT_EQ(exportText(), "one two three\r\n\r\nlast ");
}

TEST_F(ExportTest, ExchangeFileCarriesTheCallersName) {
  setMessage({{"hello", hard}});
  keys("x");
  EXPECT_TRUE(exportMessage(EXCHANGE_FILE));
  EXPECT_EQ(readFile("PENLARK.TMP"), "Jane Doe\r\nhello\r\n");
  EXPECT_NE(rowAtLastKey(2).find(MESSAGE_STORED), std::string::npos);
  EXPECT_TRUE(status.messageBusy);
}

TEST_F(ExportTest, EmptyMessageGivesOnlyTheName) {
  keys("x");
  EXPECT_TRUE(exportMessage(EXCHANGE_FILE));
  EXPECT_EQ(readFile("PENLARK.TMP"), "Jane Doe\r\n");
}

TEST_F(ExportTest, RoundTripThroughTheExchangeFile) {
  // Joined by a blank the two words need 70 + 1 + 10 = 81 columns, more than 76, so the import has
  // to break at the same blank. Shorter words would come back as one line and the comparison would
  // fail.
  MessageLines text{{std::string(70, 'a'), soft}, {std::string(10, 'b'), hard}, {"", hard}, {"cc", hard}};
  setMessage(text);
  keys("x");
  ASSERT_TRUE(exportMessage(EXCHANGE_FILE));
  clearStore(messageStore);
  std::int32_t after = 0;
  importFile(EXCHANGE_FILE, after, 20000);
  EXPECT_EQ(message(), text);
}

TEST_F(ExportTest, PrivilegedIsAskedBeforeOverwriting) {
  session.privileged = true;
  setMessage({{"new", hard}});
  writeFile("OUT.TXT", "old\r\n");
  // The x is neither answer and is passed over; the question stays until N refuses. In the second
  // round y accepts and z passes the stored notice.
  keys("xN");
  EXPECT_FALSE(exportMessage("OUT.TXT"));
  EXPECT_EQ(readFile("OUT.TXT"), "old\r\n");
  EXPECT_TRUE(allKeysRead());

  keys("yz");
  EXPECT_TRUE(exportMessage("OUT.TXT"));
  EXPECT_EQ(readFile("OUT.TXT"), "new\r\n");  // no name line for a privileged user
}

TEST_F(ExportTest, CreateAndWriteErrorsAreReportedWithTheirCode) {
  session.privileged = true;
  setMessage({{"text", hard}});
  keys("x");
  EXPECT_FALSE(exportMessage("NODIR/OUT.TXT"));
  EXPECT_NE(rowAtLastKey(2).find("File not found"), std::string::npos);
  EXPECT_TRUE(allKeysRead());

  writeFile("OUT.TXT", "old\r\n");
  // Two lines of 70 characters with CR LF make 144 bytes, which is over the limit of 100 set
  // below, so the write fails partway.
  setMessage({{std::string(70, 'x'), hard}, {std::string(70, 'y'), hard}});
  keys("yx");  // it exists: overwrite it, then acknowledge the error
  {
    // The inner block ends the limit's lifetime right after the export, before the checks that
    // follow.
    FileSizeLimit limit(100);
    EXPECT_FALSE(exportMessage("OUT.TXT"));
  }
  EXPECT_NE(rowAtLastKey(2).find("I/O error #101"), std::string::npos);
  EXPECT_EQ(fileState.pendingError, DOS_OK);
  EXPECT_EQ(readFile("OUT.TXT"), "old\r\n") << "a failed export leaves the file as it was";
  EXPECT_EQ(message(), (MessageLines{{std::string(70, 'x'), hard}, {std::string(70, 'y'), hard}}));
}

TEST(FileErrorText, CodesAsShown) {
  EXPECT_EQ(fileErrorText(DOS_FILE_NOT_FOUND), "File not found");
  EXPECT_EQ(fileErrorText(DOS_ACCESS_DENIED), "I/O error #5");
  EXPECT_EQ(fileErrorText(DOS_WRITE_FAULT), "I/O error #101");
}

class DispatchTest : public FilesTest {};

TEST_F(DispatchTest, CallerWithoutPrivilegeReadsAndWritesOnlyTheExchangeFile) {
  setMessage({{"my text", hard}});
  keys("x");
  fileAndSearchCommand(CMD_WRITE_FILE);  // no prompt
  EXPECT_EQ(readFile("PENLARK.TMP"), "Jane Doe\r\nmy text\r\n");
  dropPendingCommand();

  setMessage({{"top", hard}, {"cursor", hard}});
  editor.currentLine = 2;
  fileAndSearchCommand(CMD_READ_FILE);
  EXPECT_EQ(message(), (MessageLines{{"top", hard}, {"my text", hard}, {"cursor", hard}}));
  EXPECT_EQ(editor.currentLine, 3);

  EXPECT_FALSE(fileAndSearchCommand(CMD_SAVE_AS));  // nothing for a caller
  EXPECT_TRUE(allKeysRead());
}

TEST_F(DispatchTest, PrivilegedNamesTheFileAtThePrompt) {
  session.privileged = true;
  writeFile("notes.txt", "from file\r\n");
  keys("notes.txt\r");
  fileAndSearchCommand(CMD_READ_FILE);
  EXPECT_EQ(message(), (MessageLines{{"from file", hard}}));
  EXPECT_EQ(promptState.promptFileName.str(), "notes.txt");
  EXPECT_EQ(editor.currentLine, 2);

  // The prompt offers notes.txt from the read before, and typing would insert in front of it; the
  // closing z passes the stored notice.
  keys("\x19out.txt\rz");  // ^Y empties the offered name
  EXPECT_TRUE(fileAndSearchCommand(CMD_SAVE_AS));
  EXPECT_EQ(readFile("out.txt"), "from file\r\n");
}

TEST_F(DispatchTest, FindAndReplaceAskForTheirTexts) {
  setMessage({{"one cat", hard}});
  keys("cat\r");
  fileAndSearchCommand(CMD_FIND);
  EXPECT_EQ(editor.currentColumn, 5);

  // Finding moved the cursor onto the word, so it is set back for the replace to start from the
  // same place. The first Enter accepts the remembered "cat", the second confirms "dog", and the a
  // is left for the replace itself.
  editor.currentColumn = 1;
  keys("\r" "dog\r" "a");  // the search text is offered again
  fileAndSearchCommand(CMD_REPLACE);
  EXPECT_EQ(message(), (MessageLines{{"one dog", hard}}));
}

// Two ESC leave the first prompt. The typed text is still remembered for the next search, but
// neither the second prompt nor the replace may run, so text and cursor stay put.
TEST_F(DispatchTest, CancelledPromptRunsNothing) {
  setMessage({{"one cat", hard}});
  keys("cat\x1b\x1b");
  fileAndSearchCommand(CMD_REPLACE);
  EXPECT_EQ(message(), (MessageLines{{"one cat", hard}}));
  EXPECT_EQ(searchState.searchText.str(), "cat");
  EXPECT_EQ(editor.currentColumn, 1);
}

}  // namespace
