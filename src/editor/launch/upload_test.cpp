#include "editor/launch/upload.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "editor/launch/direct_launcher.h"
#include "editor/launch/launch_reset.h"
#include "editor/launch/program_runner.h"
#include "editor/message/line_store.h"
#include "editor/message/message_lines_test_support.h"
#include "editor/terminal/terminal_test_support.h"
#include "platform/heap.h"
#include "platform/temp_dir.h"

namespace {

// The file import as the loop hands it down, reduced to what these tests look at:
// each line of the file inserted after lineNumber.
void importLines(std::string_view fileName, std::int32_t& lineNumber, std::int32_t) {
  std::ifstream in{std::string(fileName)};
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    insertLine(++lineNumber);
    storeLine(String255(line), lineNumber, hard);
  }
}

// A caller on line whose transfer programs are scripts in the node directory: each
// notes its arguments in ARGS and "receives" what RECEIVE holds.
class UploadTest : public TerminalTest {
 protected:
  TempDir dir;

  void SetUp() override {
    TerminalTest::SetUp();
    heapInit(HEAP_DEFAULT_SIZE);
    initLineStores();
    setenv("PLKCONSOLE", "none", 1);
    resetLaunchState();
    initDirectLauncher();
    bindRunProgram(' ');
    session.params.port = 1;
    session.params.baudRate = 2400;
    TempDir::write("RECV.SH",
                   "#!/bin/sh\necho \"$@\" > ARGS\n[ -f RECEIVE ] && cp RECEIVE PENLARK.DSZ\nexit ${STATUS:-0}\n");
    chmod("RECV.SH", 0755);
    config.xmodemPath = "./RECV.SH";
    config.ymodemPath = "./RECV.SH";
    config.zmodemPath = "./RECV.SH";
    unsetenv("STATUS");
  }
  void TearDown() override {
    unsetenv("STATUS");
    unsetenv("PLKCONSOLE");
    TerminalTest::TearDown();
  }
  void keys(const std::string& bytes) { link.type(bytes); }
  bool allKeysRead() { return link.bursts.empty() && link.unread() == 0; }
  bool ran() const { return access("ARGS", F_OK) == 0; }
  void upload(EditCommand command) { uploadCommand(command, importLines); }
};

TEST_F(UploadTest, TheTextGoesInAtTheCursor) {
  MessageLines lines;
  for (int i = 1; i <= 12; ++i) lines.push_back({"line " + std::to_string(i), hard});
  setMessage(lines);
  editor.currentLine = 10;
  TempDir::write("RECEIVE", "first\r\nsecond\r\nthird\r\n");
  keys("\r");
  upload(CMD_UPLOAD_ZMODEM);
  EXPECT_NE(std::string::npos, link.take().find("<Enter> - start Zmodem Upload"));
  EXPECT_EQ("port 1 speed 2400 rz PENLARK.DSZ\n", TempDir::read("ARGS"));
  MessageLines got = message();
  ASSERT_EQ(15u, got.size());
  EXPECT_EQ("line 9", got[8].first);
  EXPECT_EQ("first", got[9].first);
  EXPECT_EQ("third", got[11].first);
  EXPECT_EQ("line 10", got[12].first);
  EXPECT_EQ(11, editor.currentLine);
  EXPECT_TRUE(allKeysRead());
}

// A receiver named without a directory is found where penlark's own files are (here
// PLKPATH; share/penlark of an installed door), though neither the node nor PATH has it.
TEST_F(UploadTest, ABareProgramNameIsFoundWithPenlarksOwnFiles) {
  mkdir("helpers", 0700);
  ASSERT_EQ(0, rename("RECV.SH", "helpers/plkrecv"));
  setenv("PLKPATH", "helpers", 1);
  config.zmodemPath = "plkrecv";
  setMessage({{"kept", hard}});
  editor.currentLine = 1;
  TempDir::write("RECEIVE", "arrived\r\n");
  keys("\r");
  upload(CMD_UPLOAD_ZMODEM);
  unsetenv("PLKPATH");
  EXPECT_EQ("port 1 speed 2400 rz PENLARK.DSZ\n", TempDir::read("ARGS"));
  EXPECT_EQ("arrived", message()[0].first);
}

TEST_F(UploadTest, NothingGoesInWithoutAWholeTransfer) {
  struct Case {
    const char* name;
    const char* answer;    // to the question
    const char* status;    // the program's exit code
    bool receives;
    bool runs;
  } cases[] = {
      {"another key at the question", "x", "0", true, false},
      {"the program fails after part of a file", "\r", "1", true, true},
      {"nothing arrives", "\r", "0", false, true},
  };
  for (const Case& c : cases) {
    setMessage({{"kept", hard}});
    editor.currentLine = 1;
    unlink("ARGS");
    unlink("RECEIVE");
    if (c.receives) TempDir::write("RECEIVE", "part\r\n");
    setenv("STATUS", c.status, 1);
    keys(c.answer);
    upload(CMD_UPLOAD_XMODEM);
    EXPECT_EQ(c.runs, ran()) << c.name;
    EXPECT_EQ((MessageLines{{"kept", hard}}), message()) << c.name;
  }
}

TEST_F(UploadTest, WhoMayUpload) {
  setMessage({{"text", hard}});
  TempDir::write("RECEIVE", "sent\r\n");
  config.uploadAllowed = UPLOAD_PRIVILEGED_ONLY;
  session.privileged = false;
  upload(CMD_UPLOAD_YMODEM);  // no question, no key read
  EXPECT_FALSE(ran());
  session.privileged = true;  // the sysop's Alt-P
  keys("\r");
  upload(CMD_UPLOAD_YMODEM);
  EXPECT_TRUE(ran());

  // The automatic start answers to its own setting.
  unlink("ARGS");
  config.zmodemAutoUpload = UPLOAD_NONE;
  upload(CMD_ZMODEM_AUTOSTART);
  EXPECT_FALSE(ran());
}

// The message as a Zmodem start leaves it (the cursor after its asterisks), and what is
// left of it once the start is taken back and the upload has gone in before the line
// the caller was on.
TEST_F(UploadTest, AZmodemStartTakesBackOnlyWhatItTyped) {
  struct Case {
    const char* name;
    MessageLines before;
    std::int32_t line, column;
    bool insert, afterPreamble;
    const char* savedLine;  // the line as the cursor entered it
    MessageLines want;
  } cases[] = {
      {"the stars after the caller's text", {{"x **", hard}}, 1, 5, true, false, "", {{"uploaded", hard}, {"x ", hard}}},
      {"sz's rz and CR at the end of the line", {{"x rz", hard}, {"**", hard}}, 2, 3, true, true, "",
       {{"uploaded", hard}, {"x ", hard}}},
      {"sz's rz and CR inside the line", {{"abrz", hard}, {"**cd", hard}}, 2, 3, true, true, "",
       {{"uploaded", hard}, {"abcd", hard}}},
      {"on an empty line below text", {{"Hello", hard}, {"rz", hard}, {"**", hard}}, 3, 3, true, true, "",
       {{"Hello", hard}, {"uploaded", hard}}},
      {"rz typed by the caller long before", {{"rz", hard}, {"**", hard}}, 2, 3, true, false, "",
       {{"rz", hard}, {"uploaded", hard}}},
      {"overtyping puts back what was under the stars", {{"ab**ef", hard}}, 1, 5, false, false, "abcdef",
       {{"uploaded", hard}, {"abcdef", hard}}},
      {"overtyping at the end of the text", {{"x rz", hard}, {"**", hard}}, 2, 3, false, true, "",
       {{"uploaded", hard}, {"x ", hard}}},
      {"no stars before the cursor", {{"hello", hard}}, 1, 6, true, false, "", {{"uploaded", hard}, {"hello", hard}}},
  };
  TempDir::write("RECEIVE", "uploaded\r\n");
  for (const Case& c : cases) {
    setMessage(c.before);
    editor.currentLine = c.line;
    editor.currentColumn = c.column;
    editor.insertMode = c.insert;
    editor.savedLineText = c.savedLine;
    editor.savedLineNumber = c.line;
    keyInput.uploadAfterPreamble = c.afterPreamble;
    upload(CMD_ZMODEM_AUTOSTART);
    EXPECT_EQ(c.want, message()) << c.name;
    EXPECT_TRUE(allKeysRead()) << c.name;  // no question
  }
}

// The received file is the caller's text, taken in and then gone from the node; one
// larger than the message can hold is refused whole, before anything goes in.
TEST_F(UploadTest, TheFileGoesOnceTakenAndATooLargeOneIsRefused) {
  setMessage({{"kept", hard}});
  editor.currentLine = 1;
  TempDir::write("RECEIVE", "arrived\r\n");
  keys("\r");
  upload(CMD_UPLOAD_ZMODEM);
  EXPECT_EQ((MessageLines{{"arrived", hard}, {"kept", hard}}), message());
  EXPECT_NE(0, access(UPLOAD_FILE, F_OK));

  std::string huge;
  while (huge.size() <= 20000u * 78) huge += std::string(70, 'w') + "\r\n";
  TempDir::write("RECEIVE", huge);
  setMessage({{"kept", hard}});
  editor.currentLine = 1;
  keys("\r");
  keys("x");  // the key that dismisses the notice
  upload(CMD_UPLOAD_ZMODEM);
  EXPECT_NE(std::string::npos, link.take().find("File too long: lines discarded"));
  EXPECT_EQ((MessageLines{{"kept", hard}}), message());
  EXPECT_NE(0, access(UPLOAD_FILE, F_OK));
  EXPECT_TRUE(allKeysRead());
}

TEST_F(UploadTest, NothingRunsInTheDemonstration) {
  session.demoMode = true;
  keys("\r");
  upload(CMD_UPLOAD_XMODEM);
  EXPECT_FALSE(ran());
  EXPECT_TRUE(allKeysRead());  // the question is still asked
}

}  // namespace
