// penlark_bench: what the caller's line and the sysop's machine pay for editing, each
// figure beside its target; the program ends with 1 when a session went wrong or the
// line store is slow.
//   1. penlark beside joe (jstar) and nano, all run as programs on a pty or a socket
//      (`penlark_bench peers [bytes|echo|idle|doors|clock|syscalls]...` runs only this);
//   2. bytes sent to the caller per edit, next to the cells that changed, and per stop
//      of the spelling check;
//   3. echo delay of a key typed during a full repaint on a 2400 bit/s line
//      (`penlark_bench echo` runs only this);
//   4. a 20000-line message: cursor move, page down near the end, saving;
//   5. the quote window: loading 20000 replied lines, quoting into a 20000-line message;
//   6. importing a long file and searching it; 7. the line store.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "editor/loop/editor_loop.h"
#include "editor/loop/editor_reset.h"
#include "editor/loop/saving.h"
#include "editor/message/editor_state.h"
#include "editor/message/line_store.h"
#include "editor/message/quote_state.h"
#include "editor/terminal/key_input.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/screen_paint.h"
#include "editor/terminal/session_clock.h"
#include "editor/terminal/session_state.h"
#include "editor/terminal/status_line.h"
#include "line_store_bench.h"
#include "peer_bench.h"
#include "platform/caller_line.h"
#include "platform/line_device.h"
#include "platform/heap.h"
#include "platform/host_env.h"
#include "quote_bench.h"
#include "tools_bench.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// The caller at the far end of the real line. Keys are queued with the time they
// arrive; written bytes leave at bytesPerSecond (0: at once), and the time each byte
// has fully left is recorded.
class BenchLine : public LineDevice {
 public:
  double bytesPerSecond = 0;
  Clock::time_point start = Clock::now();
  std::deque<std::pair<double, std::uint8_t>> keys;  // arrival time, byte
  std::vector<std::pair<std::uint8_t, double>> sent;  // byte, time it has left
  double lineFree = 0;

  double now() const { return secondsSince(start); }
  void type(const std::string& bytes, double at = -1) {
    if (at < 0) at = now();
    for (unsigned char c : bytes) keys.emplace_back(at, c);
  }
  std::size_t queued() const {
    double t = now();
    std::size_t n = 0;
    for (auto it = sent.rbegin(); it != sent.rend() && it->second > t; ++it) ++n;
    return n;
  }
  // Every key typed has been read by the editor.
  bool allRead() const { return keys.empty() && lineBytesWaiting() == 0; }

  // When rows 1 and 2 (title and status, which the refresh sends first) were out
  // after the latest repaint began: 0 = repaint not seen yet, 1 = rows still going.
  int topRows = 0;
  double topRowsOutAt = 0;

  bool open(int) override { return true; }
  void setSpeed(std::uint32_t) override {}
  long write(const std::uint8_t* bytes, std::size_t count) override {
    for (std::size_t i = 0; i < count; ++i) {
      double t = now();
      if (bytesPerSecond > 0) {
        lineFree = std::max(lineFree, t) + 1.0 / bytesPerSecond;
        t = lineFree;
      }
      bool topSent = std::memcmp(screen.sentScreen, screen.desiredScreen, 2 * SCREEN_COLS) == 0;
      if (topRows == 0 && !topSent) topRows = 1;
      if (topRows == 1 && topSent) {
        topRows = 2;
        topRowsOutAt = sent.empty() ? t : sent.back().second;
      }
      sent.emplace_back(bytes[i], t);
    }
    return static_cast<long>(count);
  }
  // One key a read, once it has arrived.
  long read(std::uint8_t* into, std::size_t room) override {
    if (room == 0 || keys.empty() || keys.front().first > now()) return 0;
    into[0] = keys.front().second;
    keys.pop_front();
    return 1;
  }
  std::size_t unsent() override { return bytesPerSecond == 0 ? 0 : queued(); }
  long long millisUntilSent() override {
    const double left = lineFree - now();
    return bytesPerSecond == 0 || left <= 0 ? 0 : static_cast<long long>(left * 1000) + 1;
  }
  bool carrier() override { return true; }
  long long millisUntilInput() override {
    if (keys.empty()) return -1;
    const double left = keys.front().first - now();
    return left > 0 ? static_cast<long long>(left * 1000) + 1 : 0;
  }
};

BenchLine line;

// ^L (F4) ends a pass of the main loop without changing anything.
constexpr char END_PASS[] = "\x0c";

void freshSession(int baud) {
  resetEditorState();
  useConfig(makeDefaultConfig());
  session.params.baudRate = baud;
  session.params.idleLimit = 0;
  session.params.minutesLeft = 600;
  session.linkOpen = session.remoteInput = session.remoteOutput = true;
  session.refreshBudget = static_cast<std::uint16_t>(baud / 100);
  sessionClock.sessionDeadline = clockSeconds() + 600 * 60;
  sessionClock.lastKeyTime = clockSeconds();
  heapInit(64u << 20);
  initLineStores();
  line = BenchLine();
  lineUseDevice(&line);
  LineOptions options;
  options.askTerminal = false;
  lineOpen(0, options);
  newMessage();
}

void loadLines(int count) {
  const std::string words = "the quick brown fox jumps over the lazy dog and keeps running far away ";
  for (int i = 1; i <= count; ++i) {
    std::string text = words.substr(static_cast<std::size_t>(i % 7), 60) + std::to_string(i);
    storeLine(String255(text), i, i % 5 == 0 ? hard : soft);
  }
}

// Refreshes until the screen is up to date, as the key wait would while idle.
void settle() {
  for (int i = 0; i < 100000; ++i) {
    if (screen.waitDrain) {
      screen.waitDrain = false;
      continue;
    }
    const bool done = refreshStep(refreshInputs());
    linePush();
    if (done) return;
  }
}

// Runs passes of the main loop until every queued key has been read.
void runKeys(const std::string& keys) {
  line.type(keys);
  while (!line.allRead()) editorPass();
}

int changedCells(const std::uint8_t (&before)[SCREEN_ROWS][SCREEN_COLS]) {
  int n = 0;
  for (int r = 0; r < SCREEN_ROWS; ++r)
    for (int c = 0; c < SCREEN_COLS; ++c) n += before[r][c] != screen.sentScreen[r][c];
  return n;
}

void bytesPerEdit() {
  struct Case {
    const char* name;
    std::string setup;
    std::string keys;
  };
  const Case cases[] = {
      {"character typed mid-line (overwrite)", "\x16", "x"},
      {"character typed mid-line (insert)", "", "x"},
      {"character typed at the end of a line", "\x11" "D", "x"},
      {"full page repaint (^K R)", "", "\x0bR"},
      {"page down", "", "\x03"},
      {"line deletion (^Y)", "", "\x19"},
  };
  std::printf("\n2. Bytes to the caller per edit, the refresh run in this process\n");
  std::printf("%-40s %14s %10s\n", "edit", "cells to send", "bytes");
  for (const Case& c : cases) {
    freshSession(2400);
    loadLines(60);
    editor.currentLine = 10;
    editor.currentColumn = 30;
    drawTextArea();
    runKeys(c.setup + END_PASS);
    settle();
    std::uint8_t before[SCREEN_ROWS][SCREEN_COLS];
    std::memcpy(before, screen.sentScreen, sizeof before);
    std::size_t sentBefore = line.sent.size();
    runKeys(c.keys + END_PASS);
    settle();
    // A repaint sends every cell again, changed or not.
    bool repaint = c.keys == "\x0bR";
    std::printf("%-40s %14d %10zu\n", c.name, repaint ? SCREEN_ROWS * SCREEN_COLS : changedCells(before),
                line.sent.size() - sentBefore);
  }
}

// What one stop of the spelling check (^Q K) sends: the word's highlight and row 2 with
// the suggestions of Debian's en_US, and the scroll too when the word is below the
// screen. Measured up to the key that answers.
void spellingStops() {
  setenv("PLKDICT", "en_US", 1);
  std::printf("%-40s %14s %10s\n", "spelling check stop (en_US)", "", "bytes");
  for (bool below : {false, true}) {
    freshSession(2400);
    loadLines(60);
    const int stopLine = below ? 40 : 12;
    for (int n = 10; n < stopLine; ++n) storeLine(String255("the cat sat on the mat"), n, hard);
    storeLine(String255("the quick brown fox jumps over teh lazy dog"), stopLine, hard);
    editor.currentLine = 10;
    editor.currentColumn = 1;
    drawTextArea();
    runKeys(END_PASS);
    settle();
    const std::size_t mark = line.sent.size();
    const double answerAt = line.now() + 0.5;
    line.type("\x11K");
    line.type(std::string("\x1b\x1b") + END_PASS, answerAt);
    while (!line.allRead()) editorPass();
    std::size_t bytes = 0;
    for (std::size_t i = mark; i < line.sent.size() && line.sent[i].second < answerAt; ++i) ++bytes;
    std::printf("%-40s %14s %10zu%s\n", below ? "  a word below the screen (scrolls)" : "  a word on the screen", "", bytes,
                below ? "" : "   (target < 240: a second at 2400 bit/s)");
  }
  unsetenv("PLKDICT");
}

void printEchoes(const char* what, std::vector<double> echoes) {
  std::sort(echoes.begin(), echoes.end());
  std::printf("%-40s %6zu keys", what, echoes.size());
  if (!echoes.empty())
    std::printf("   median %4.0f ms   worst %4.0f ms", echoes[echoes.size() / 2] * 1000, echoes.back() * 1000);
  std::printf("\n");
}

void echoDuringRepaint() {
  freshSession(2400);
  line.bytesPerSecond = 240;  // 2400 bit/s, 10 bits a byte
  loadLines(60);
  drawTextArea();
  runKeys(END_PASS);
  settle();
  while (line.lineFree > line.now()) usleep(1000);  // the first picture has gone out
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> delay(0.05, 1.5);
  std::vector<double> all, early, later;
  const int keys = 40;
  for (int k = 0; k < keys; ++k) {
    // Ask for a full repaint, type '#' somewhere in it, and rub it out once it shows.
    std::size_t mark = line.sent.size();
    double repaintAt = line.now();
    double keyAt = repaintAt + delay(rng);
    line.topRows = 0;
    line.type("\x0bR", repaintAt);
    line.type("#", keyAt);
    line.type(std::string("\x08") + END_PASS, keyAt + 1.0);
    while (!line.allRead()) editorPass();
    for (std::size_t i = mark; i < line.sent.size(); ++i) {
      if (line.sent[i].first == '#') {
        double echo = line.sent[i].second - keyAt;
        all.push_back(echo);
        (line.topRows == 2 && keyAt >= line.topRowsOutAt ? later : early).push_back(echo);
        break;
      }
    }
  }
  std::printf("\n3. Key typed during a full repaint at 2400 bit/s, the refresh run in this process\n");
  printEchoes("any time", all);
  printEchoes("once the title and status rows are out", later);
  // Rows 1 and 2 go before the cursor's row, so these wait for them too.
  printEchoes("while rows 1 and 2 still go out", early);
}

void largeMessage() {
  freshSession(38400);
  loadLines(MAX_LINES);
  editor.currentLine = 19000;
  editor.topLine = 18990;
  runKeys(END_PASS);
  settle();
  auto timed = [](const std::string& keys) {
    Clock::time_point t = Clock::now();
    runKeys(keys + END_PASS);
    return secondsSince(t) * 1000;
  };
  double down = timed("\x18");
  double pageDown = timed("\x03");
  char dir[] = "/tmp/plk-bench-XXXXXX";
  double save = -1;
  if (mkdtemp(dir)) {
    BbsMessage plain;
    plain.messageFile = std::string(dir) + "/MSGTMP";
    Clock::time_point t = Clock::now();
    writeBbsMessageFile(plain);
    save = secondsSince(t) * 1000;
    unlink(plain.messageFile.c_str());
    rmdir(dir);
  }
  std::printf("\n4. A message of %d lines\n", MAX_LINES);
  std::printf("%-40s %10.2f ms   (target < 50)\n", "cursor down at line 19000", down);
  std::printf("%-40s %10.2f ms   (target < 50)\n", "page down at line 19001", pageDown);
  std::printf("%-40s %10.2f ms   (target < 50)\n", "saving MSGTMP.", save);
}

}  // namespace

int main(int argc, char** argv) {
  std::printf("penlark_bench\n");
  if (argc > 1 && std::strcmp(argv[1], "echo") == 0) {  // only the echo delay
    echoDuringRepaint();
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "bytes") == 0) {  // only the bytes per edit
    bytesPerEdit();
    return 0;
  }
  if (argc > 1 && std::strcmp(argv[1], "store") == 0) return lineStoreBench() ? 0 : 1;
  if (argc > 1 && std::strcmp(argv[1], "peers") == 0)
    return peerBench(std::vector<std::string>(argv + 2, argv + argc)) ? 0 : 1;
  const bool peersOk = peerBench({});
  bytesPerEdit();
  spellingStops();
  echoDuringRepaint();
  largeMessage();
  quoteBench();
  lineUseDevice(nullptr);
  filesAndSearch();
  const bool storeOk = lineStoreBench();
  return peersOk && storeOk ? 0 : 1;
}
