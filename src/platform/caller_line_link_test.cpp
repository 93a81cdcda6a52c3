// The caller's line's modes: telnet and UTF-8 between the device and the buffers.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/caller_line.h"
#include "platform/charset_probe.h"
#include "platform/child_program.h"
#include "platform/event_wait.h"
#include "platform/host_env.h"
#include "platform/line_buffers.h"
#include "platform/line_test_support.h"
#include "platform/run_program.h"
#include "platform/test_case_name.h"

namespace {

using namespace std::string_literals;

// What a netkit-style client answers to our offers, terminal type included.
const std::string CLIENT_ANSWERS =
    "\xFF\xFD\x01\xFF\xFD\x03\xFF\xFD\x00\xFF\xFB\x00\xFF\xFB\x18\xFF\xFA\x18\x00XTERM\xFF\xF0"s;

class LinkModeTest : public ::testing::Test {
 protected:
  int ours = -1;
  int peer = -1;

  // A test about the charset sets its own; the others ask the terminal nothing.
  void SetUp() override {
    lineUseDevice(nullptr);
    setenv("PLKCHARSET", "cp437", 1);
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    ours = sv[0];
    peer = sv[1];
  }
  void TearDown() override {
    lineRestoreDevice();
    removeFakeClock();
    close(ours);
    close(peer);
    lineUseDevice(nullptr);
    lineSetDropFileLink(-1, "", LinkCharset::Cp437);
    unsetenv("PLKPORT1");
    unsetenv("PLKCHARSET");
  }
  void port(const std::string& prefix) { setenv("PLKPORT1", (prefix + "fd:" + std::to_string(ours)).c_str(), 1); }
  void peerSends(const std::string& bytes) {
    ASSERT_EQ(write(peer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::string received() {
    std::string got;
    while (dataReady()) got += static_cast<char>(receive());
    return got;
  }
  std::string sent(const std::string& chars) {
    lineWrite(reinterpret_cast<const std::uint8_t*>(chars.data()), chars.size());
    eventWait(0);
    return readWaiting(peer);
  }
};

TEST_F(LinkModeTest, TelnetOffersAnswersAndKeepsTheProtocolOutOfTheText) {
  port("telnet:");
  peerSends(CLIENT_ANSWERS);  // already there when the door starts: no wait
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(openLine(0));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(readWaiting(peer),
            "\xFF\xFB\x01\xFF\xFB\x03\xFF\xFB\x00\xFF\xFD\x00\xFF\xFD\x18"  // the offers
            "\xFF\xFA\x18\x01\xFF\xF0"s);                                   // "send your type"
  EXPECT_EQ(linkTerminalType(), "XTERM");

  // An IAC IAC and a CR NUL cut by the reads, and a request between the text.
  peerSends("a\xFF");
  EXPECT_EQ(received(), "a");
  peerSends("\xFF" "b\r"s);
  EXPECT_EQ(received(), "\xFF" "b\r");
  peerSends("\0\xFF\xFD\x22" "c\r\n"s);
  EXPECT_EQ(received(), "c\r");
  eventWait(0);  // answers go out with the next pass, as every output does
  EXPECT_EQ(readWaiting(peer), "\xFF\xFC\x22") << "linemode refused";

  EXPECT_EQ(sent("x\xFFy"), "x\xFF\xFFy");
}

TEST_F(LinkModeTest, SilentTelnetPeerIsWaitedForOnlyBriefly) {
  port("telnet:");
  installFakeClock(0);
  ASSERT_TRUE(openLine(0));
  EXPECT_LE(monotonicMillis(), 1000) << "the offers' answers are waited for a second at most";
  EXPECT_EQ(linkTerminalType(), "");
  peerSends("ok");
  EXPECT_EQ(received(), "ok");
}

TEST_F(LinkModeTest, Utf8LineSendsAndReadsTheCodePageAsUtf8) {
  port("");
  setenv("PLKCHARSET", "utf-8", 1);
  ASSERT_TRUE(openLine(0));
  EXPECT_TRUE(linkSpeaksUtf8());
  EXPECT_EQ(sent("\xC9\xCD\x82\x1b[0m"), "\xE2\x95\x94\xE2\x95\x90\xC3\xA9\x1b[0m");
  peerSends("\xC3");
  EXPECT_EQ(received(), "");
  peerSends("\xA9\xE2\x82\xAC\xF0\x9F\x98\x80!");
  EXPECT_EQ(received(), "\x82" "EUR?!") << "what the code page lacks as its nearest ASCII, or '?'";
}

TEST_F(LinkModeTest, Utf8CallerWithoutHighCharactersTypesTheNearestAscii) {
  port("");
  setenv("PLKCHARSET", "utf-8", 1);
  ASSERT_TRUE(openLine(0, false, false));
  peerSends("\xC3\xA0 bient\xC3");
  peerSends("\xB4t \xE2\x80\x94 \xC2\xBD \xE2\x82\xAC");
  EXPECT_EQ(received(), "a bientot - 1/2 EUR");
}

TEST_F(LinkModeTest, PlainLineStaysEightBitClean) {
  port("");
  ASSERT_TRUE(openLine(0));
  EXPECT_EQ(readWaiting(peer), "") << "nothing is offered or asked";
  EXPECT_EQ(sent("\xFF\xC3\r"), "\xFF\xC3\r");
  peerSends("\xFF\xFB\x01\r\0"s);
  EXPECT_EQ(received(), "\xFF\xFB\x01\r\0"s);
}

// The start-up question, as the terminal's answer comes: the charset from the cursor's
// report, CTerm from its device attributes, keys typed meanwhile kept.
struct ProbeCase {
  const char* name;
  const char* charset;  // PLKCHARSET
  bool named;           // the sysop named the terminal: it is not asked what it is
  std::string answer;
  std::string question;  // what the door sends
  bool utf8, cterm;
  std::string typed;
};

class StartupQuestion : public LinkModeTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(StartupQuestion, AsksOnceAndReadsTheAnswers) {
  const ProbeCase& c = GetParam();
  port("");
  setenv("PLKCHARSET", c.charset, 1);
  peerSends(c.answer);
  installFakeClock(0);  // a terminal that does not answer costs the test no time
  ASSERT_TRUE(openLine(0, !c.named));
  EXPECT_LE(monotonicMillis(), CHARSET_PROBE_WAIT_MS);
  EXPECT_EQ(linkSpeaksUtf8(), c.utf8);
  EXPECT_EQ(linkAnswersAsCterm(), c.cterm);
  EXPECT_EQ(readWaiting(peer), c.question);
  EXPECT_EQ(received(), c.typed) << "keys typed meanwhile are kept";
}

const std::string ASK_ALL = "\x1b[c\r\xC3\xA9\x1b[6n\r\x1b[K";
const std::string ASK_CHARSET = "\r\xC3\xA9\x1b[6n\r\x1b[K";
const std::string ASK_TERMINAL = "\x1b[c\x1b[6n";
const std::string CTERM_ANSWER = "\x1b[=67;84;101;114;109;1.316c";

INSTANTIATE_TEST_SUITE_P(
    Answers, StartupQuestion,
    ::testing::Values(ProbeCase{"utf8", "auto", true, "\x1b[12;2R", ASK_CHARSET, true, false, ""},
                      ProbeCase{"cp437", "auto", true, "k\x1b[12;3R", ASK_CHARSET, false, false, "k"},
                      ProbeCase{"typed utf8 kept", "auto", true, "\xC3\xA9\x1b[1;2R", ASK_CHARSET, true, false, "\x82"},
                      ProbeCase{"no answer", "auto", true, "", ASK_CHARSET, false, false, ""},
                      ProbeCase{"cterm, auto", "auto", false, CTERM_ANSWER + "\x1b[1;3R", ASK_ALL, false, true, ""},
                      ProbeCase{"cterm, fixed charset", "cp437", false, CTERM_ANSWER + "\x1b[1;1R", ASK_TERMINAL, false, true, ""},
                      ProbeCase{"cterm on a utf-8 line", "utf-8", false, "\xC3\xA9" + CTERM_ANSWER + "\x1b[1;1R", ASK_TERMINAL,
                                true, true, "\x82"},
                      ProbeCase{"xterm", "auto", false, "\x1b[?1;2c\x1b[1;2R", ASK_ALL, true, false, ""},
                      ProbeCase{"silent terminal", "cp437", false, "", ASK_TERMINAL, false, false, ""},
                      ProbeCase{"an answer not asked for is no key", "auto", true, CTERM_ANSWER + "\x1b[1;2R", ASK_CHARSET, true, true, ""}),
    CaseName{});

// Without PLKCHARSET (or with one the door cannot read) a socket's caller is asked, as
// a BBS's UTF-8 caller is as likely as a code page 437 one; a drop file that names a
// UTF-8 terminal needs no question.
struct DefaultCase {
  const char* name;
  const char* charset;  // PLKCHARSET, null for unset
  LinkCharset dropFile;
  std::string answer;
  std::string question;
  bool utf8;
};

class CharsetByDefault : public LinkModeTest, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(CharsetByDefault, ASocketCallerIsAsked) {
  const DefaultCase& c = GetParam();
  if (c.charset) setenv("PLKCHARSET", c.charset, 1);
  else unsetenv("PLKCHARSET");
  lineSetDropFileLink(0, "", c.dropFile);
  port("");
  peerSends(c.answer);
  installFakeClock(0);
  ASSERT_TRUE(openLine(0));
  EXPECT_LE(monotonicMillis(), CHARSET_PROBE_WAIT_MS) << "one bounded wait";
  EXPECT_EQ(readWaiting(peer), c.question);
  EXPECT_EQ(linkSpeaksUtf8(), c.utf8);
  EXPECT_EQ(received(), "") << "the answer is no key";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CharsetByDefault,
    ::testing::Values(DefaultCase{"utf8 caller", nullptr, LinkCharset::Cp437, "\x1b[1;2R", ASK_CHARSET, true},
                      DefaultCase{"cp437 caller", nullptr, LinkCharset::Cp437, "\x1b[1;3R", ASK_CHARSET, false},
                      DefaultCase{"silent caller", nullptr, LinkCharset::Cp437, "", ASK_CHARSET, false},
                      DefaultCase{"unreadable setting", "latin1", LinkCharset::Cp437, "\x1b[1;2R", ASK_CHARSET, true},
                      DefaultCase{"drop file emulation 5", nullptr, LinkCharset::Utf8, "", "", true},
                      DefaultCase{"setting over the drop file", "cp437", LinkCharset::Utf8, "", "", false}),
    CaseName{});

// A pty, as a BBS relays its caller: asked too, and what the caller typed while the
// question was out is kept, in the charset the answer showed.
TEST_F(LinkModeTest, APtyCallerIsAskedAndKeysTypedMeanwhileAreKept) {
  unsetenv("PLKCHARSET");
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  setenv("PLKPORT1", ptsname(master), 1);
  // The terminal answers once the question is there, with a key typed before it.
  std::thread terminal([&] {
    const std::string question = readUntil(master, "\x1b[6n");
    const std::string answer = "\xC3\xA9\x1b[3;2R";
    if (question.find("\xC3\xA9") != std::string::npos) {
      EXPECT_EQ(write(master, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
    }
  });
  ASSERT_TRUE(openLine(0));
  terminal.join();
  EXPECT_TRUE(linkSpeaksUtf8());
  EXPECT_EQ(received(), "\x82");
  lineRestoreDevice();
  lineUseDevice(nullptr);  // forgets the pty before it closes
  close(master);
}

// The answer cut by the line anywhere: the rest comes after the door has the first part.
TEST_F(LinkModeTest, CtermAnswerCutAnywhereByTheLine) {
  const std::string answer = CTERM_ANSWER + "\x1b[1;1R";
  for (std::size_t cut : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{9}, answer.size() - 7, answer.size() - 6, answer.size() - 1}) {
    lineUseDevice(nullptr);
    port("");
    peerSends(answer.substr(0, cut));
    // The rest comes once the door has read the first part.
    std::thread rest([&] {
      int unread = 1;
      for (int i = 0; i < 5000 && unread > 0; ++i) {
        if (ioctl(peer, TIOCOUTQ, &unread) != 0) break;
        if (unread > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      peerSends(answer.substr(cut));
    });
    ASSERT_TRUE(openLine(0, true));
    rest.join();
    EXPECT_TRUE(linkAnswersAsCterm()) << "cut at " << cut;
    EXPECT_EQ(received(), "") << "cut at " << cut;
    lineRestoreDevice();
    readWaiting(peer);
  }
}

// A caller who sends without pause and never answers the charset question (plain, or
// after answering the telnet offers, or with telnet commands alone): the question ends at
// its deadline, the line counts as 8-bit, and what the door read is a buffer's worth,
// not all the caller sent.
struct FloodCase {
  const char* name;
  const char* prefix;
  std::string first;  // sent before the flood
  std::string flood;  // sent again and again
  bool text;          // the flood is the caller's text, to be held for the editor
};

class CallerFlood : public LinkModeTest, public ::testing::WithParamInterface<FloodCase> {};

TEST_P(CallerFlood, TheCharsetQuestionEndsAtItsDeadlineAndHoldsABufferAtMost) {
  port(GetParam().prefix);
  setenv("PLKCHARSET", "auto", 1);
  peerSends(GetParam().first);
  std::atomic<bool> stop{false};
  std::thread flood([&] {
    const std::string& chunk = GetParam().flood;
    std::string block;
    while (block.size() < 4096) block += chunk;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (!stop && std::chrono::steady_clock::now() < until) {
      struct pollfd p = {peer, POLLOUT, 0};
      if (poll(&p, 1, 10) > 0 && write(peer, block.data(), block.size()) < 0) break;
      readAvailable(peer, 0);  // the flooder reads what the door says, so it never blocks
    }
  });
  installFakeClock(0);
  ASSERT_TRUE(openLine(0));
  const long long took = monotonicMillis();
  stop = true;
  flood.join();
  EXPECT_LE(took, 2000 + CHARSET_PROBE_WAIT_MS) << "the offers' wait and the question's, no more";
  EXPECT_FALSE(linkSpeaksUtf8());
  if (GetParam().text) {
    EXPECT_LE(lineBytesReceived(), 4 * LINE_BUFFER_SIZE);
  }
  EXPECT_LE(lineBytesWaiting(), LINE_BUFFER_SIZE);
  // Each of the editor's looks (its wait, its carrier check) takes a buffer at most, so
  // it gets back to its wait even when what comes leaves nothing to read.
  std::size_t before = lineBytesReceived();
  eventWait(0);
  EXPECT_LE(lineBytesReceived() - before, LINE_BUFFER_SIZE);
  before = lineBytesReceived();
  EXPECT_TRUE(lineCarrier());
  EXPECT_LE(lineBytesReceived() - before, LINE_BUFFER_SIZE);
}

INSTANTIATE_TEST_SUITE_P(
    Callers, CallerFlood,
    ::testing::Values(FloodCase{"plain", "", "", "x", true},
                      FloodCase{"telnet after answering", "telnet:", CLIENT_ANSWERS, "x", true},
                      FloodCase{"telnet commands alone", "telnet:", CLIENT_ANSWERS, "\xFF\xFD\x22\xFF\xF1"s, false}),
    CaseName{});

// A transfer program talks binary to the caller's own program through the telnet
// client: the door undoes the client's IAC doubling on the way in, doubles the
// program's 0FFh on the way out, and leaves CR NUL alone.
TEST_F(LinkModeTest, TransferProgramOnATelnetLineGetsTheBinaryBytes) {
  port("telnet:");
  peerSends(CLIENT_ANSWERS);
  ASSERT_TRUE(openLine(0));
  readWaiting(peer);
  peerSends("a\xFF\xFF" "b\r\0cd"s);
  runChildProgram("head", "-c 7", ChildStdio::callerLink);
  EXPECT_EQ(dosExec.error, DOS_OK);
  EXPECT_EQ(dosExec.result, 0);
  EXPECT_EQ(readUntil(peer, "a\xFF\xFF" "b\r\0cd"s), "a\xFF\xFF" "b\r\0cd"s);
  peerSends("k\r\0"s);
  EXPECT_EQ(received(), "k\r") << "the editor's own reading is as before";
}

TEST_F(LinkModeTest, DropFileNamesTheLineWherePlkportDoesNot) {
  unsetenv("PLKCHARSET");
  lineSetDropFileLink(1, "telnet:fd:" + std::to_string(ours), LinkCharset::Utf8);
  peerSends(CLIENT_ANSWERS);
  ASSERT_TRUE(openLine(0));
  EXPECT_EQ(linkTerminalType(), "XTERM");
  readWaiting(peer);
  EXPECT_EQ(sent("\xFF"), "\xC2\xA0");  // NBSP in UTF-8: no IAC to double
}

}  // namespace
