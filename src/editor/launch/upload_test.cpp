#include "editor/launch/upload.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "editor/launch/direct_launcher.h"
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
    programRunner = ProgramRunnerState{};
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
  bool allKeysRead() const { return link.bursts.empty() && link.input.empty(); }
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
  rename("RECV.SH", "helpers/plkrecv");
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

TEST_F(UploadTest, AZmodemStartTakesBackItsAsterisks) {
  // In insert mode the line the start sequence began is deleted, then the text goes
  // in above where it was.
  setMessage({{"Hello", hard}, {"**", hard}});
  editor.currentLine = 2;
  editor.insertMode = true;
  TempDir::write("RECEIVE", "uploaded\r\n");
  upload(CMD_ZMODEM_AUTOSTART);
  EXPECT_EQ((MessageLines{{"uploaded", hard}, {"Hello", hard}}), message());
  EXPECT_TRUE(allKeysRead());  // no question
}

TEST_F(UploadTest, NothingRunsInTheDemonstration) {
  session.demoMode = true;
  keys("\r");
  upload(CMD_UPLOAD_XMODEM);
  EXPECT_FALSE(ran());
  EXPECT_TRUE(allKeysRead());  // the question is still asked
}

}  // namespace
