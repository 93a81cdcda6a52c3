/*
 * Runs real editor programs as child processes, drives them through scripted sessions and prints
 * one table of the measured figures beside their targets. peerBench first has findPrograms fill
 * the programs global, which each part reads, then runs the wanted parts one after the other. A
 * part starts its BenchChild sessions, gathers their figures in small run structs and appends
 * finished rows, which printTable prints once at the end. The byte and echo sessions run side by
 * side, a thread for each, so the rows and the target counters are touched only after those
 * threads are joined. A session that goes wrong clears sessionsOk and so decides the result, while
 * a missed target only shows in the table and its count.
 */
#include "peer_bench.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_child.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- set-up

struct Programs {
  // An empty jstar or nano means that program is not on the PATH. The two are used together or not
  // at all: peerBench runs the peers only when both were found.
  std::string penlark, defaultConfig, jstar, nano;
  std::string config;  // PENLARK.CFG with the factory defaults
};
Programs programs;

// Tries the PATH entries in order and gives the first path that may be executed, or an empty
// string when there is none. With no PATH set it looks in /usr/bin and /bin.
std::string findOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    fs::path p = fs::path(dir) / name;
    if (access(p.c_str(), X_OK) == 0) return p.string();
  }
  return "";
}

// A file that cannot be opened reads as an empty string. findPrograms and savedLines count on that
// instead of testing for the file first.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces what was there. The stream is flushed and closed on return, so a program started next
// sees the data. Binary mode keeps the line ends as the caller wrote them.
void writeFile(const fs::path& p, const std::string& data) {
  std::ofstream out(p, std::ios::binary);
  out << data;
}

// Keeps each progress line whole, since runAll's threads report as they finish.
std::mutex printLock;

void progress(const std::string& text) {
  std::lock_guard<std::mutex> hold(printLock);
  std::printf("  ... %s\n", text.c_str());
  (void)std::fflush(stdout);  // progress for whoever watches: a lost line changes no figure
}

// A directory of its own for each run, removed with it.
struct TempDir {
  // Empty when no directory could be made; the destructor then removes nothing.
  fs::path path;
  TempDir() {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/plk-bench-XXXXXX";
    if (mkdtemp(pattern)) path = pattern;
  }
  ~TempDir() {
    // The error_code form reports a failed removal here instead of throwing out of a destructor.
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// Looks for penlark and plk_default_config beside the running benchmark, wherever it was started
// from, and for the peers on the PATH. The factory configuration is generated once and kept in
// memory, and each session then writes its own copy. Missing peers do not make this fail.
bool findPrograms() {
  char self[4096];
  // readlink adds no terminator, so one byte of the buffer is held back for the zero written
  // below.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return false;
  self[n] = 0;
  fs::path bin = fs::path(self).parent_path();
  programs.penlark = (bin / "penlark").string();
  programs.defaultConfig = (bin / "plk_default_config").string();
  programs.jstar = findOnPath("jstar");
  programs.nano = findOnPath("nano");
  TempDir t;
  fs::path cfg = t.path / "PENLARK.CFG";
  std::string cmd = programs.defaultConfig + " " + cfg.string();
  if (std::system(cmd.c_str()) != 0) return false;
  programs.config = readFile(cfg);
  return !programs.config.empty() && access(programs.penlark.c_str(), X_OK) == 0;
}

// ---------------------------------------------------------------- the texts

// Prose of lines short enough that no editor wraps them, even with a word or a few
// keys added; no line holds a character of ECHO_KEYS.
std::vector<std::string> prose(int lines, std::size_t longest, unsigned seed) {
  static const char* words[] = {"the",    "caller", "writes", "a",     "message", "to",     "board",  "about",
                                "modems", "and",    "night",  "lines", "slow",    "screens", "quietly", "every",
                                "word",   "goes",   "out",    "over",  "wire",    "while",  "sysop",  "sleeps"};
  // The same arguments give the same lines on each call. bytesPart relies on it: it generates a
  // text once for the session and again for lowerBound instead of passing it along.
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof words / sizeof *words - 1);
  // With longest 64 the wanted lengths run from 42 to 64, with 48 from 32 to 48.
  std::uniform_int_distribution<std::size_t> length(longest * 2 / 3, longest);
  std::vector<std::string> out;
  for (int i = 0; i < lines; ++i) {
    std::size_t want = length(rng);
    std::string line;
    for (;;) {
      std::string w = words[pick(rng)];
      // The 1 is the space that would go before the word. With want 10, "the" and then "caller"
      // make 3 + 1 + 6 = 10 and still fit; the next word ends the line. No word has more than 7
      // letters, so at the lengths used here no line comes out empty, and none ends in a space.
      if (line.size() + w.size() + (line.empty() ? 0 : 1) > want) break;
      if (!line.empty()) line += ' ';
      line += w;
    }
    out.push_back(line);
  }
  return out;
}

// The end follows the last line too, so an empty list gives an empty string and not a lone line
// end.
std::string joined(const std::vector<std::string>& lines, const char* end) {
  std::string s;
  for (const std::string& l : lines) s += l + end;
  return s;
}

// Keys no prose line holds, so the first of each seen after it was typed is its echo.
constexpr char ECHO_KEYS[] = "#@$%&+=~|{}<>";

// ---------------------------------------------------------------- the editors

enum class Editor { PenlarkAnsi, PenlarkCterm, PenlarkXterm, PenlarkPty, Jstar, Nano };

const char* editorName(Editor e) {
  switch (e) {
    case Editor::PenlarkAnsi: return "penlark, ANSI-BBS terminal, socket";
    case Editor::PenlarkCterm: return "penlark, CTerm (its answer simulated), socket";
    case Editor::PenlarkXterm: return "penlark, xterm, socket";
    case Editor::PenlarkPty: return "penlark, xterm, pty link";
    case Editor::Jstar: return "joe (jstar)";
    case Editor::Nano: return "nano";
  }
  return "";
}

bool isPenlark(Editor e) { return e != Editor::Jstar && e != Editor::Nano; }

struct Keys {
  const char* up;
  const char* pageUp;
  const char* pageDown;
  // Together these must save the text and end the program, because runBytes and runEcho wait for
  // its exit after the last one. They are kept apart so that the editor can settle between them.
  std::vector<std::string> save;  // one key after the other
};

Keys keysOf(Editor e) {
  if (e == Editor::Nano) return {"\x1b[A", "\x1b[5~", "\x1b[6~", {"\x13", "\x18"}};  // ^S, ^X
  if (e == Editor::Jstar) return {"\x1b[A", "\x12", "\x03", {"\x0b", "x"}};          // ^R ^C, ^K X
  return {"\x1b[A", "\x12", "\x03", {"\x0b", "s"}};                                  // ^R ^C, ^K S
}

constexpr const char* MESSAGE_FILE = "message.txt";
// Penlark writes its text here in its working directory; the peers write back to MESSAGE_FILE,
// which they get as an argument.
constexpr const char* PENLARK_SAVED = "MSGTMP";
constexpr const char* PENLARK_IMPORT = "PENLARK.TMP";
// Two lines of one space each. Penlark's saved file has to end with them, and savedLines takes
// them off before comparing.
constexpr const char* PENLARK_TRAILER = " \r\n \r\n";

// Starts an editor in dir on its link; the line runs at baud (pty speed, door argument).
bool startEditor(BenchChild& child, Editor e, const fs::path& dir, int baud) {
  SpawnPlan how;
  how.cwd = dir.string();
  // Only the pty's speed is picked from these two; the door gets the number itself as an argument,
  // on a socket as well.
  how.speed = baud == 2400 ? B2400 : B38400;
  how.env = {"HOME=" + dir.string(), "LANG=C.UTF-8", "TERM=xterm"};
  if (isPenlark(e)) {
    writeFile(dir / "PENLARK.CFG", programs.config);
    // The 30 is the minutes the status row counts down from, and the last argument is the
    // inactivity limit (see socketDoor).
    how.argv = {programs.penlark, "1", std::to_string(baud), "30", "0"};
    how.env.push_back("PLKCONSOLE=none");
    how.env.push_back(e == Editor::PenlarkPty ? "PLKPORT1=stdio" : "PLKPORT1=fd:3");
    // The ANSI and CTerm editors start with the same plan. What sets them apart is the answer sent
    // below, which the ANSI caller never gives.
    if (e == Editor::PenlarkXterm || e == Editor::PenlarkPty) how.env.push_back("PLKTERM=xterm");
    // The bench's callers are code page 437 terminals: no charset question to wait out.
    how.env.push_back("PLKCHARSET=cp437");
    how.link = e == Editor::PenlarkPty ? LinkKind::Pty : LinkKind::Socket;
  } else {
    how.argv = {e == Editor::Jstar ? programs.jstar : programs.nano, MESSAGE_FILE};
  }
  if (!child.start(how)) return false;
  // A CTerm caller answers the start-up question as SyncTERM does: who it is, then
  // where its cursor went.
  if (e == Editor::PenlarkCterm) {
    // The answer goes out only once the cursor position request has been seen, so it cannot arrive
    // before the door has asked.
    if (child.waitFor("\x1b[6n", 0, 10) < 0) return false;
    child.send("\x1b[=67;84;101;114;109;1.316c\x1b[1;1R");
  }
  // "Help" in the output is the sign that the door has drawn its first screen; each part that
  // waits for a door to come up looks for it.
  if (isPenlark(e) && child.waitFor("Help", 0, 10) < 0) return false;
  // On a slowed line, ready means a second without output, so the start-up picture is not still
  // queued ahead of the first measured key. The caller must therefore set bytesPerSecond before
  // calling, as runEcho does. quiet gives no result, so this path reports success even if its 60
  // seconds ran out.
  if (child.bytesPerSecond > 0) {
    child.quiet(1.0, 60);
    return true;
  }
  return child.settle(10);
}

// What an editor wrote, as lines without their ends; nullopt when it is not in the
// form the editor writes.
std::optional<std::vector<std::string>> savedLines(Editor e, const fs::path& dir) {
  // A missing file reads as empty text. For penlark that lacks the trailer and gives nullopt; for
  // a peer it gives an empty list, which then differs from the wanted text.
  std::string text = readFile(dir / (isPenlark(e) ? PENLARK_SAVED : MESSAGE_FILE));
  const std::string end = isPenlark(e) ? "\r\n" : "\n";
  if (isPenlark(e)) {
    std::string trailer = PENLARK_TRAILER;
    if (text.size() < trailer.size() || text.compare(text.size() - trailer.size(), trailer.size(), trailer) != 0)
      return std::nullopt;
    text.resize(text.size() - trailer.size());
    // The last line may run straight into the trailer, so it gets its end back here or the loop
    // below would reject it. "a\r\nb \r\n \r\n" loses its 6 trailer bytes, becomes "a\r\nb", gets
    // "\r\n" again and yields the lines a and b.
    if (!text.empty() && text.compare(text.size() - end.size(), end.size(), end) != 0) text += end;
  }
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t next = text.find(end, at);
    // Text after the last line end means the file is not in the editor's form, so no part of it is
    // passed on.
    if (next == std::string::npos) return std::nullopt;
    lines.push_back(text.substr(at, next - at));
    at = next + end.size();
  }
  // nano ends the file with a line end after the line the cursor left empty as well.
  if (e == Editor::Nano && !lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// ---------------------------------------------------------------- bytes of a session

std::string firstDifference(const std::optional<std::vector<std::string>>& saved, const std::vector<std::string>& want) {
  if (!saved) return " (not in the editor's own form)";
  // Runs to the end of the longer list, so a missing or an extra line is reported as well, with
  // "(none)" for the side that has run out. Lines are numbered from 1 in the message.
  for (std::size_t i = 0; i < want.size() || i < saved->size(); ++i) {
    std::string a = i < saved->size() ? (*saved)[i] : "(none)", b = i < want.size() ? want[i] : "(none)";
    if (a != b) {
      std::string at = " (line " + std::to_string(i + 1);
      at += ": \"" + a;
      at += "\", typed \"" + b;
      return at + "\")";
    }
  }
  return "";
}

// One typing session and its outcome. bytes is set only when the program ended with 0 and the
// saved text matched, so a figure never comes from a session that lost or changed text.
struct ByteRun {
  Editor editor;
  int lines;
  long bytes = -1;  // -1: the session went wrong
  std::string fault;
};

constexpr int VIEW_ROWS = 22;  // rows 3-24, or a peer's screen less its status rows
// 20 lines, so two rows of the old page stay in view after a page up or down.
constexpr int PAGE_STEP = VIEW_ROWS - 2;

// The least a perfect writer could send for the session: one byte per typed
// character, two per Enter, three per cursor key, and the text of every line a
// scroll or a page brings into view (the view moving as little as it must).
long lowerBound(const std::vector<std::string>& text, int ups, const std::string& word) {
  long bound = 0;
  const int n = static_cast<int>(text.size());
  for (const std::string& l : text) bound += static_cast<long>(l.size()) + 2;  // + Enter
  bound += 3L * ups + static_cast<long>(word.size());
  // Lines before the first or past the last count as nothing, so the loops below need not clip the
  // view to the message.
  auto length = [&](int line) { return line >= 1 && line <= n ? static_cast<long>(text[line - 1].size()) : 0L; };
  // After the last Enter the cursor stands on the empty line below the text, with the view
  // scrolled just far enough to show it on its bottom row.
  int line = n + 1;
  int top = std::max(1, line - VIEW_ROWS + 1);
  for (int i = 0; i < ups; ++i) {
    --line;
    // The assignment inside the call moves the view up to the cursor's line and at the same time
    // gives the line whose text has to be sent.
    if (line < top) bound += length(top = line);
  }
  // Adds the lines of the new view that the old one did not show. top changes only after the loop,
  // since the test compares with the old view.
  auto page = [&](int newTop) {
    for (int l = newTop; l < newTop + VIEW_ROWS; ++l)
      if (l < top || l >= top + VIEW_ROWS) bound += length(l);
    top = newTop;
  };
  page(std::max(1, top - PAGE_STEP));
  page(top + PAGE_STEP);
  return bound;
}

// Types the text, moves up, inserts the word, pages up and down and saves, then checks the file
// before accepting the byte count. lowerBound models the same script, so a step added here needs
// its counterpart there. ups must lie between 1 and the number of lines, because the word's line
// is looked up from it.
void runBytes(ByteRun& run, const std::vector<std::string>& text, int ups, const std::string& word) {
  // Declared before the child, so the directory is removed only after the child's destructor has
  // run.
  TempDir dir;
  BenchChild child;
  if (!startEditor(child, run.editor, dir.path, 38400)) {
    run.fault = "did not start";
    return;
  }
  // Output up to here is the start-up picture and is not part of the count.
  const std::size_t start = child.out.size();
  const Keys keys = keysOf(run.editor);
  std::vector<std::string> script;
  for (const std::string& l : text) {
    // Each character is sent on its own and waited for, so the editor refreshes after each edit
    // and cannot merge several into one repaint.
    for (char c : l) script.push_back(std::string(1, c));
    script.push_back("\r");
  }
  for (int i = 0; i < ups; ++i) script.push_back(keys.up);
  for (char c : word) script.push_back(std::string(1, c));
  script.push_back(keys.pageUp);
  script.push_back(keys.pageDown);
  for (const std::string& k : keys.save) script.push_back(k);
  for (std::size_t i = 0; i < script.size(); ++i) {
    child.send(script[i]);
    // The last key ends the program, so it is not followed by a settle; waitExit below pumps the
    // remaining output, which still counts.
    if (i + 1 < script.size() && !child.settle(10)) {
      run.fault = "stopped answering";
      return;
    }
  }
  int code = child.waitExit(10);
  long bytes = static_cast<long>(child.out.size() - start);
  std::vector<std::string> want = text;
  want[static_cast<std::size_t>(static_cast<int>(text.size()) + 1 - ups - 1)].insert(0, word);
  auto saved = savedLines(run.editor, dir.path);
  if (code != 0) run.fault = "exit code " + std::to_string(code);
  else if (!saved || *saved != want) run.fault = "saved text differs" + firstDifference(saved, want);
  else run.bytes = bytes;
}

// ---------------------------------------------------------------- echo at 2400 bit/s

struct EchoRun {
  Editor editor;
  double afterPage = -1, writing = -1;  // worst echo, seconds; -1 none measured
  std::string fault;
};

// Long enough that the page-downs from the top stay well inside the text.
constexpr int ECHO_LINES = 400;
constexpr int PAGE_TRIALS = 3;
constexpr int WRITING_KEYS = 16;
// Keys are sent on this schedule whether or not the earlier ones have been echoed.
constexpr double KEY_GAP = 0.125;       // 8 keys a second
constexpr double AFTER_PAGE = 0.05;     // the key follows the page-down this soon

// Loads a long message, then times keys typed right behind a page-down and keys typed at a steady
// pace, both on a line drained at 240 bytes a second. Afterwards the saved file has to hold the
// loaded text plus exactly the typed keys, so a quick echo of a lost key does not pass.
void runEcho(EchoRun& run) {
  TempDir dir;
  const std::vector<std::string> text = prose(ECHO_LINES, 48, 400);
  // Penlark gets the text as an import file and the peers open theirs directly. The line "Unknown"
  // at the top of the import is not message text: the check at the end compares with the prose
  // alone.
  if (isPenlark(run.editor)) writeFile(dir.path / PENLARK_IMPORT, "Unknown\r\n" + joined(text, "\r\n"));
  else writeFile(dir.path / MESSAGE_FILE, joined(text, "\n"));
  BenchChild child;
  // Set before the start because startEditor chooses its way of waiting by it.
  child.bytesPerSecond = 240;  // 2400 bit/s, 10 bits a byte
  if (!startEditor(child, run.editor, dir.path, 2400)) {
    run.fault = "did not start";
    return;
  }
  const Keys keys = keysOf(run.editor);
  if (isPenlark(run.editor)) {
    child.send("\x0bi");  // ^K I reads the caller's own PENLARK.TMP
    child.settle(10);
    child.send("\x11r");  // ^Q R: to the first line
  }
  // The line has to be empty before the first trial, or its key would also wait behind output from
  // loading the message.
  child.quiet(1.0, 60);
  std::string typed;
  // Seconds from sending the key until its first appearance has fully left the line, or -1 if it
  // never came. Time spent behind queued output counts: with 100 bytes ahead of it at 240 a
  // second, the echo is 101 bytes and so about 0.42 s late. from leaves out whatever was read
  // before the key was sent.
  auto echoOf = [&](char key, std::size_t from, double sentAt) {
    for (std::size_t i = from; i < child.out.size(); ++i)
      if (child.out[i] == static_cast<std::uint8_t>(key)) return child.leftAt[i] - sentAt;
    return -1.0;
  };
  int k = 0;
  for (int trial = 0; trial < PAGE_TRIALS; ++trial) {
    child.send(keys.pageDown);
    // For 50 ms the page-down gets a head start while the line keeps draining, so the key arrives
    // with the repaint under way.
    double until = benchSeconds() + AFTER_PAGE;
    while (benchSeconds() < until) child.pump(1);
    // k runs on through both phases, so a key comes back only after all 13 have been used; k = 13
    // gives '#' again. The - 1 leaves out the string's terminator.
    char key = ECHO_KEYS[k++ % (sizeof ECHO_KEYS - 1)];
    std::size_t from = child.out.size();
    double at = benchSeconds();
    child.send(std::string(1, key));
    typed += key;
    // Lets the page and the echo go out completely, so each trial starts on an empty line.
    child.quiet(1.0, 60);
    double echo = echoOf(key, from, at);
    if (echo < 0) run.fault = "a key was never echoed";
    run.afterPage = std::max(run.afterPage, echo);
  }
  // For each key, how much output had been read and the time when it was sent. The echoes are
  // looked up after the typing, so that waiting for one does not hold up the next key.
  std::vector<std::pair<std::size_t, double>> sends;
  std::string writingKeys;
  double next = benchSeconds();
  for (int i = 0; i < WRITING_KEYS; ++i) {
    while (benchSeconds() < next) child.pump(1);
    char key = ECHO_KEYS[k++ % (sizeof ECHO_KEYS - 1)];
    sends.emplace_back(child.out.size(), benchSeconds());
    child.send(std::string(1, key));
    writingKeys += key;
    // Counted from the planned time and not from now, so a late key does not push back the ones
    // after it.
    next += KEY_GAP;
  }
  typed += writingKeys;
  child.quiet(1.0, 60);
  for (int i = 0; i < WRITING_KEYS; ++i) {
    double echo = echoOf(writingKeys[static_cast<std::size_t>(i)], sends[static_cast<std::size_t>(i)].first,
                         sends[static_cast<std::size_t>(i)].second);
    if (echo < 0) run.fault = "a key was never echoed";
    run.writing = std::max(run.writing, echo);
  }
  for (const std::string& key : keys.save) {
    child.send(key);
    child.settle(30);
  }
  int code = child.waitExit(60);
  auto saved = savedLines(run.editor, dir.path);
  if (code != 0) {
    run.fault = "exit code " + std::to_string(code);
    return;
  }
  // Every typed key is in the text, and without them the text is the one loaded.
  std::string all = saved ? joined(*saved, "\n") : "";
  for (char key : std::string(ECHO_KEYS)) {
    if (std::count(all.begin(), all.end(), key) != std::count(typed.begin(), typed.end(), key))
      run.fault = "saved text lacks typed keys";
  }
  // With the typed keys taken out, the rest has to equal the loaded text exactly; this catches
  // keys that replaced or moved other characters, which counting alone would not.
  std::erase_if(all, [](char c) { return std::string(ECHO_KEYS).find(c) != std::string::npos; });
  if (!saved || all != joined(text, "\n")) run.fault = "saved text differs";
}

// ---------------------------------------------------------------- idle

struct IdleRun {
  // The figures stay -1 when the program did not start or its statistics could not be read; the
  // table shows that as "-".
  std::string name;
  double wakeups = -1, cpuPercent = -1;
};

constexpr double IDLE_WINDOW = 10.0;

// Measures every child at once over the same window, pumping their lines meanwhile.
void measureIdle(std::vector<BenchChild*> children, std::vector<IdleRun*> runs, double window) {
  // children and runs go together by index. Each figure is the difference between two samples
  // divided by the time that really passed: 12 context switches more after 10 s make 1.2 a second.
  std::vector<ProcessStats> before(children.size()), after(children.size());
  for (std::size_t i = 0; i < children.size(); ++i) readProcessStats(children[i]->pid(), before[i]);
  double t0 = benchSeconds();
  while (benchSeconds() - t0 < window)
    for (BenchChild* c : children) c->pump(children.size() > 8 ? 0 : 20);
  // The last round of pumping can run past the window, so the measured time is the divisor and not
  // the one asked for.
  double wall = benchSeconds() - t0;
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (!readProcessStats(children[i]->pid(), after[i])) continue;
    runs[i]->wakeups = static_cast<double>(after[i].wakeups - before[i].wakeups) / wall;
    runs[i]->cpuPercent = 100.0 * (after[i].cpuSeconds - before[i].cpuSeconds) / wall;
  }
}

// A door on a socket in its own node directory, with no sysop's terminal: how a BBS
// runs one on a telnet node.
SpawnPlan socketDoor(const fs::path& node, int idleLimit) {
  // Only builds the plan and writes the configuration. The node directory has to exist already and
  // must outlive the door.
  writeFile(node / "PENLARK.CFG", programs.config);
  SpawnPlan how;
  how.cwd = node.string();
  how.link = LinkKind::Socket;
  how.argv = {programs.penlark, "1", "38400", "30", std::to_string(idleLimit)};
  how.env = {"PLKPORT1=fd:3", "PLKCONSOLE=none", "TERM=xterm"};
  return how;
}

// doors counts those that drew their first screen, and doorsPart compares it with the number asked
// for.
struct ManyDoors {
  int doors = 0;
  double cpuPercent = -1;
  double largestMiB = -1, meanMiB = -1;
};

// Starts the doors, waits for their screens, then takes processor time and memory over one shared
// window. The processor figure is the sum for all doors as a share of one core, not an average for
// each.
ManyDoors manyIdleDoors(int count) {
  ManyDoors result;
  TempDir root;
  std::vector<std::unique_ptr<BenchChild>> doors;
  for (int i = 0; i < count; ++i) {
    fs::path node = root.path / ("node" + std::to_string(i + 1));
    fs::create_directory(node);
    auto door = std::make_unique<BenchChild>();
    // The first door that fails to start ends the loop. The count then falls short, and doorsPart
    // marks both targets as missed.
    if (!door->start(socketDoor(node, 0))) break;
    doors.push_back(std::move(door));
  }
  for (auto& d : doors)
    if (d->waitFor("Help", 0, 20) >= 0) ++result.doors;
  progress(std::to_string(result.doors) + " doors are up; measuring them idle");
  // Leaves the doors a second to finish their start-up work, so that it does not count as idle
  // time.
  usleep(1000000);
  std::vector<ProcessStats> before(doors.size()), after(doors.size());
  for (std::size_t i = 0; i < doors.size(); ++i) readProcessStats(doors[i]->pid(), before[i]);
  double t0 = benchSeconds();
  // The bench sleeps through the window instead of pumping the links as measureIdle does.
  usleep(static_cast<useconds_t>(IDLE_WINDOW * 1e6));
  double wall = benchSeconds() - t0;
  double cpu = 0, largest = 0, total = 0;
  for (std::size_t i = 0; i < doors.size(); ++i) {
    if (!readProcessStats(doors[i]->pid(), after[i])) continue;
    cpu += after[i].cpuSeconds - before[i].cpuSeconds;
    const double mib = static_cast<double>(after[i].rssKiB) / 1024.0;
    largest = std::max(largest, mib);
    total += mib;
  }
  result.cpuPercent = 100.0 * cpu / wall;
  result.largestMiB = largest;
  result.meanMiB = doors.empty() ? -1 : total / static_cast<double>(doors.size());
  for (auto& d : doors) d->stop();
  return result;
}

// ---------------------------------------------------------------- the clock

double wallSeconds() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Sleeps until `fraction` of a second past a whole second of the wall clock.
void alignToSecond(double fraction) {
  // Takes the next such moment, at most a second away. At 100.7 with fraction 0.2 the target 100.2
  // has passed, so it becomes 101.2 and the sleep lasts 0.5 s.
  double w = wallSeconds();
  double target = static_cast<double>(static_cast<long long>(w)) + fraction;
  if (target <= w) target += 1;
  usleep(static_cast<useconds_t>((target - w) * 1e6));
}

struct ClockRun {
  // -99 stands for an event that was not seen. It lies far from zero because a small negative
  // value is a real result, an event that came early.
  double warningLate = -99, limitLate = -99, minuteLate = -99;  // seconds after due
  std::string fault;
};

// With 27 the warning falls due at 2 idle seconds, and the whole run takes about half a minute.
constexpr int CLOCK_IDLE_LIMIT = 27;  // the warning is due 25 s before the limit

// How late the inactivity warning and the inactivity limit come after the key that
// started the count. clockSeconds counts whole seconds, so idle > n first holds at the
// whole second n + 1 after the key's second.
void idleWarningAndLimit(ClockRun& run) {
  TempDir dir;
  BenchChild door;
  if (!door.start(socketDoor(dir.path, CLOCK_IDLE_LIMIT)) || door.waitFor("Help", 0, 10) < 0) {
    run.fault = "did not start";
    return;
  }
  door.settle(5);
  // A little way into a second, so that the key's arrival falls in the same whole second that was
  // read here.
  alignToSecond(0.2);
  // Both clocks are read together, so that a due time reckoned in wall seconds can be turned into
  // the steady time that leftAt uses.
  double wall = wallSeconds(), steady = benchSeconds();
  std::size_t from = door.out.size();
  door.send("\x0c");  // ^L, a key that changes nothing
  // For a key at wall time 1000.2, idle > 2 first holds at 1003, so the warning is due 2.8 s after
  // the steady reading; the limit of 27 is due at 1028, 27.8 s after it.
  auto dueAt = [&](int idle) { return steady + (static_cast<double>(static_cast<long long>(wall)) + idle + 1 - wall); };
  long warn = door.waitFor("User inactivity", from, 10);
  if (warn >= 0) run.warningLate = door.leftAt[static_cast<std::size_t>(warn)] - dueAt(CLOCK_IDLE_LIMIT - 25);
  long limit = door.waitFor("Idle time limit exceeded", from, CLOCK_IDLE_LIMIT + 5);
  if (limit >= 0) run.limitLate = door.leftAt[static_cast<std::size_t>(limit)] - dueAt(CLOCK_IDLE_LIMIT);
  // The door has to end by itself with code 2. Another code, or a door still running after 5 s,
  // fails the session even if both messages came on time.
  if (door.waitExit(5) != 2) run.fault = "the idle limit did not end the call with 2";
}

// How late the status row's minutes go from 30 to 29: a minute after the start's
// second.
void minuteOnTime(ClockRun& run) {
  TempDir dir;
  BenchChild door;
  SpawnPlan how = socketDoor(dir.path, 0);
  // Starting just after a whole second leaves the door about 0.95 s to come up within that same
  // second.
  alignToSecond(0.05);
  double wall = wallSeconds(), steady = benchSeconds();
  if (!door.start(how) || door.waitFor("Help", 0, 10) < 0) {
    run.fault = "did not start";
    return;
  }
  // Once the next second has begun, the bench cannot tell in which one the door started its count,
  // and the due time would be a second uncertain. The run is given up then.
  if (wallSeconds() - static_cast<double>(static_cast<long long>(wall)) >= 1) {
    run.fault = "start-up took too long to know its second";
    return;
  }
  door.settle(5);
  // Taken after the first picture has settled, so digits in it are not mistaken for the new
  // minute.
  std::size_t from = door.out.size();
  // A door started at wall time 1000.05 is due to change at 1060, which is 59.95 s after the
  // steady reading.
  double due = steady + (static_cast<double>(static_cast<long long>(wall)) + 60 - wall);
  long changed = door.waitFor("29", from, 75);
  if (changed >= 0) run.minuteLate = door.leftAt[static_cast<std::size_t>(changed)] - due;
  else run.fault = "the minutes never changed";
}

// ---------------------------------------------------------------- the table

struct Row {
  // Cells are finished text; an empty one is printed as blank space.
  std::string measure;
  std::string penlark, joe, nano, bound;
  std::string target, result;
};
// Filled without a lock, since rows are added only on the thread that runs peerBench, after the
// sessions' own threads have been joined.
std::vector<Row> rows;
int targets = 0, missed = 0;

// Inserts from the right, so the positions still to come are not shifted: 1234567 becomes 1234,567
// and then 1,234,567. n must not be negative, as the sign would count as a digit.
std::string thousands(long n) {
  std::string s = std::to_string(n);
  for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<std::size_t>(i), ",");
  return s;
}

std::string fixed(double v, int decimals, const char* unit = "") {
  // Values below -1, such as the -9 that bytesPart uses for an unknown ratio, are shown as a dash.
  if (v < -1) return "-";
  char buf[32];
  // A figure of a few digits and a short unit always fit the buffer.
  (void)std::snprintf(buf, sizeof buf, "%.*f%s", decimals, v, unit);
  return buf;
}

// Counts the target as it formats it, so it must be called exactly once for each row that has a
// target, and not at all for rows without one.
std::string verdict(bool met, const std::string& figure) {
  ++targets;
  if (!met) ++missed;
  return figure + (met ? "  met" : "  MISSED");
}

void printTable() {
  std::printf("\n%-40s %15s %9s %9s %8s  %-28s %s\n", "measure", "penlark", "joe", "nano", "bound", "target", "result");
  for (const Row& r : rows)
    std::printf("%-40s %15s %9s %9s %8s  %-28s %s\n", r.measure.c_str(), r.penlark.c_str(), r.joe.c_str(),
                r.nano.c_str(), r.bound.c_str(), r.target.c_str(), r.result.c_str());
}

// Gives each run a thread of its own and returns when all have ended. The threads hold references
// into runs, so the vector must not grow meanwhile, and body may write only to the run it is
// given. Run needs a fault member, which the progress line reports.
template <typename Run>
void runAll(std::vector<Run>& runs, const std::function<void(Run&)>& body, const std::function<std::string(const Run&)>& name) {
  std::vector<std::thread> threads;
  threads.reserve(runs.size());
  for (Run& r : runs)
    threads.emplace_back([&r, &body, &name] {
      double t = benchSeconds();
      body(r);
      progress(name(r) + (r.fault.empty() ? "" : " FAILED: " + r.fault) + " (" + fixed(benchSeconds() - t, 1, " s") + ")");
    });
  for (std::thread& t : threads) t.join();
}

// Cleared by the parts when a session fails, and returned by peerBench.
bool sessionsOk = true;

const char* shortName(Editor e) {
  switch (e) {
    case Editor::PenlarkAnsi: return "ANSI-BBS, socket";
    case Editor::PenlarkCterm: return "CTerm, socket";
    case Editor::PenlarkXterm: return "xterm, socket";
    case Editor::PenlarkPty: return "xterm, pty link";
    default: return editorName(e);
  }
}

void bytesPart(bool peers) {
  const int sizes[] = {20, 40, 200};
  const std::string word = "quite ";
  const std::vector<Editor> penlarks = {Editor::PenlarkAnsi, Editor::PenlarkCterm, Editor::PenlarkXterm,
                                        Editor::PenlarkPty};
  std::vector<Editor> editors = penlarks;
  if (peers) editors.insert(editors.end(), {Editor::Jstar, Editor::Nano});
  std::vector<ByteRun> runs;
  for (int n : sizes)
    for (Editor e : editors) runs.push_back({e, n, -1, ""});
  progress("writing sessions of 20, 40 and 200 lines, " + std::to_string(runs.size()) + " at once");
  runAll<ByteRun>(
      runs, [&](ByteRun& r) { runBytes(r, prose(r.lines, 64, static_cast<unsigned>(r.lines)), r.lines / 2 + 5, word); },
      [](const ByteRun& r) { return std::string(editorName(r.editor)) + ", " + std::to_string(r.lines) + " lines"; });

  // Gives null for an editor that was not run, as the peers are when they are not installed. The
  // pointers stay valid because runs no longer changes size.
  auto find = [&](Editor e, int n) -> const ByteRun* {
    for (const ByteRun& r : runs)
      if (r.editor == e && r.lines == n) return &r;
    return nullptr;
  };
  auto text = [](const ByteRun* r) { return !r ? std::string("-") : r->bytes < 0 ? "failed" : thousands(r->bytes); };
  for (const ByteRun& r : runs) sessionsOk &= r.bytes >= 0;
  for (int n : sizes) {
    // The text, the cursor-ups and the word have to be the ones given to runBytes above, or the
    // bound would belong to another session. The cursor-ups are 15, 25 and 105 for the three
    // sizes.
    long bound = lowerBound(prose(n, 64, static_cast<unsigned>(n)), n / 2 + 5, word);
    const ByteRun* joe = find(Editor::Jstar, n);
    const ByteRun* nano = find(Editor::Nano, n);
    // The smaller count of the peers whose session succeeded; -1 when there is none.
    long best = -1;
    for (const ByteRun* p : {joe, nano})
      if (p && p->bytes > 0 && (best < 0 || p->bytes < best)) best = p->bytes;
    for (Editor e : penlarks) {
      const ByteRun* r = find(e, n);
      Row row{"bytes, " + std::to_string(n) + " lines, " + shortName(e), text(r), text(joe), text(nano),
              thousands(bound), "", ""};
      // -9 marks a ratio that cannot be formed. It prints as a dash and fails the toPeer > 0 tests
      // below, so without a peer's figure the target counts as missed. 4,500 bytes against a best
      // peer's 10,000 give 0.45.
      double toPeer = best > 0 && r && r->bytes > 0 ? static_cast<double>(r->bytes) / static_cast<double>(best) : -9;
      double toBound = r && r->bytes > 0 ? static_cast<double>(r->bytes) / static_cast<double>(bound) : -9;
      std::string figures = fixed(toPeer, 2, " x peer") + ", " + fixed(toBound, 2, " x bound");
      // These rows bypass verdict, so they do not enter the count of targets.
      if (n == 20) {
        row.target = "(none at 20 lines)";
        row.result = figures;
      } else if (e == Editor::PenlarkPty) {
        // The door paces its bursts on a pty and sleeps between them as if it were
        // done, so some keys go before it is: the count is low, not a target's figure.
        row.target = "(keys partly typed ahead)";
        row.result = figures;
      } else if (e == Editor::PenlarkXterm) {
        row.target = "<= 0.5 x peer, 1.25 x bound";
        // toPeer > 0 already means that penlark's own session succeeded, so toBound is a real
        // ratio here and not the -9 that would pass as small.
        row.result = verdict(toPeer > 0 && toPeer <= 0.5 && toBound <= 1.25, figures);
      } else if (e == Editor::PenlarkCterm) {
        // An ANSI-BBS terminal that scrolls: its LF is not known to keep the column.
        row.target = "<= 0.5 x best peer";
        row.result = verdict(toPeer > 0 && toPeer <= 0.5, figures);
      } else {
        row.target = "<= 0.7 x best peer";
        row.result = verdict(toPeer > 0 && toPeer <= 0.7, figures);
      }
      rows.push_back(row);
    }
  }
}

void echoPart(bool peers) {
  std::vector<EchoRun> runs = {{Editor::PenlarkXterm, -1, -1, ""}, {Editor::PenlarkPty, -1, -1, ""}};
  if (peers) runs.insert(runs.end(), {{Editor::Jstar, -1, -1, ""}, {Editor::Nano, -1, -1, ""}});
  progress("echo on a line drained at 2400 bit/s, " + std::to_string(ECHO_LINES) + "-line message, " +
           std::to_string(runs.size()) + " at once");
  runAll<EchoRun>(runs, runEcho, [](const EchoRun& r) { return std::string("echo, ") + editorName(r.editor); });
  // A run with a fault fails the whole benchmark even when it has echo times to show.
  for (const EchoRun& r : runs) sessionsOk &= r.fault.empty();
  auto find = [&](Editor e) -> const EchoRun* {
    for (const EchoRun& r : runs)
      if (r.editor == e) return &r;
    return nullptr;
  };
  auto worst = [](const EchoRun* r, bool page) { return !r ? -1.0 : page ? r->afterPage : r->writing; };
  auto ms = [&](const EchoRun* r, bool page) {
    double v = worst(r, page);
    return !r ? std::string("-") : v < 0 ? std::string("failed") : fixed(v * 1000, 0, " ms");
  };
  for (bool page : {true, false}) {
    for (Editor e : {Editor::PenlarkXterm, Editor::PenlarkPty}) {
      const EchoRun* r = find(e);
      double v = worst(r, page);
      std::string what = page ? "echo after a page-down, " : "echo writing 8 keys/s, ";
      // In 250 ms the line carries 60 bytes at 240 a second, so a key's echo has to leave among
      // about the next 60. An echo that was never measured is -1, which the v >= 0 test turns into
      // a miss.
      rows.push_back({what + (e == Editor::PenlarkPty ? "pty link" : "socket"), ms(r, page),
                      ms(find(Editor::Jstar), page), ms(find(Editor::Nano), page), "", "worst < 250 ms",
                      verdict(v >= 0 && v < 0.25, "")});
    }
  }
}

// Starts all programs first and measures them over the same ten seconds. The run structs are
// declared here because runs points to them, and the rows below read them after the measurement.
void idlePart(bool peers) {
  progress("idle editors, all in one window of " + fixed(IDLE_WINDOW, 0, " s"));
  TempDir dir;
  IdleRun door{"door"}, demo{"demo"}, joe{"joe"}, nano{"nano"};
  std::vector<std::unique_ptr<BenchChild>> children;
  std::vector<IdleRun*> runs;
  // Gives a program its own directory, starts it and lets it settle. The plan is taken by value
  // because the directory and environment are added to it. A program that does not start is left
  // out, and its run keeps the -1 values.
  auto add = [&](SpawnPlan how, IdleRun& run, const char* key) {
    fs::path d = dir.path / run.name;
    fs::create_directory(d);
    writeFile(d / "PENLARK.CFG", programs.config);
    how.cwd = d.string();
    how.env.insert(how.env.end(), {"HOME=" + d.string(), "TERM=xterm", "LANG=C.UTF-8"});
    auto c = std::make_unique<BenchChild>();
    if (!c->start(how)) return;
    c->settle(10);
    if (key) {
      c->send(key);
      c->settle(10);
    }
    // Both lists grow together, because measureIdle matches them by index.
    children.push_back(std::move(c));
    runs.push_back(&run);
  };
  SpawnPlan doorSpec;
  doorSpec.link = LinkKind::Socket;
  doorSpec.consolePty = true;
  doorSpec.argv = {programs.penlark, "1", "38400", "30", "0"};
  doorSpec.env = {"PLKPORT1=fd:3"};
  add(doorSpec, door, nullptr);
  SpawnPlan demoSpec;
  demoSpec.link = LinkKind::None;
  demoSpec.consolePty = true;
  demoSpec.argv = {programs.penlark};
  add(demoSpec, demo, "x");  // past "Press any key."
  if (peers) {
    // Keeps the plan's defaults, a pty link at 38400.
    SpawnPlan joeSpec;
    joeSpec.argv = {programs.jstar, MESSAGE_FILE};
    add(joeSpec, joe, nullptr);
    SpawnPlan nanoSpec;
    nanoSpec.argv = {programs.nano, MESSAGE_FILE};
    add(nanoSpec, nano, nullptr);
  }
  usleep(1000000);
  std::vector<BenchChild*> raw;
  raw.reserve(children.size());
  for (auto& c : children) raw.push_back(c.get());
  measureIdle(raw, runs, IDLE_WINDOW);

  auto row = [&](const char* what, const IdleRun& p, bool wakeups, bool withPeers) {
    auto value = [&](const IdleRun& r) {
      if (r.wakeups < 0) return std::string("-");
      return wakeups ? fixed(r.wakeups, 1, "/s") : fixed(r.cpuPercent, 3, " %");
    };
    double v = wakeups ? p.wakeups : p.cpuPercent;
    // An unmeasured figure is negative and counts as missed. Over the ten-second window, 0.1 % of
    // a core is 10 ms of processor time.
    bool met = v >= 0 && (wakeups ? v <= 2 : v < 0.1);
    rows.push_back({what, value(p), withPeers ? value(joe) : "", withPeers ? value(nano) : "", "",
                    wakeups ? "<= 2 a second" : "< 0.1 % of a core", verdict(met, "")});
  };
  row("idle, door (sysop on a pty): wake-ups", door, true, true);
  row("idle, door (sysop on a pty): processor", door, false, true);
  row("idle, demo mode: wake-ups", demo, true, false);
  row("idle, demo mode: processor", demo, false, false);
}

void doorsPart() {
  constexpr int DOORS = 256;
  progress(std::to_string(DOORS) + " idle doors in their own node directories");
  ManyDoors many = manyIdleDoors(DOORS);
  std::string n = std::to_string(many.doors);
  // All 256 doors must be up for either target to count as met, since fewer would make the sum
  // look better than it is. 1 % of a core over ten seconds is 0.1 s, or about 0.4 ms for each
  // door.
  rows.push_back({n + " idle doors: processor, in all", fixed(many.cpuPercent, 2, " %"), "", "", "",
                  "< 1 % of one core", verdict(many.doors == DOORS && many.cpuPercent >= 0 && many.cpuPercent < 1, "")});
  rows.push_back({n + " idle doors: resident, most (mean)",
                  fixed(many.largestMiB, 2, " MiB") + " (" + fixed(many.meanMiB, 2) + ")", "", "", "", "< 3 MiB each",
                  verdict(many.doors == DOORS && many.largestMiB >= 0 && many.largestMiB < 3, "")});
}

// ---------------------------------------------------------------- system calls per key

// strace counting the door's system calls from one moment to another; the count is
// read when it is stopped. -1 where strace is missing or may not trace the door.
class SyscallCount {
 public:
  // Returns only after the tracer has attached, or after about 5 s of waiting, so that a key sent
  // next is counted. When strace is absent pid_ stays -1 and stop gives -1.
  explicit SyscallCount(pid_t traced) {
    if (findOnPath("strace").empty()) return;
    static_cast<void>(std::snprintf(file_, sizeof file_, "/tmp/plk-strace-XXXXXX"));  // fits: a fixed text
    // Creates the file and puts its final name into file_, where strace writes its table and stop
    // reads it.
    int fd = mkstemp(file_);
    if (fd < 0) return;
    close(fd);
    pid_ = fork();
    if (pid_ == 0) {
      int devnull = open("/dev/null", O_WRONLY);
      // strace's own messages go nowhere, so they do not break into the benchmark's output.
      if (devnull >= 0) dup2(devnull, 2);
      std::string target = std::to_string(traced);
      execlp("strace", "strace", "-c", "-f", "-o", file_, "-p", target.c_str(), static_cast<char*>(nullptr));
      // Reached only when strace could not be run. _exit leaves out the exit handlers and stdio
      // buffers that the fork copied from the benchmark.
      _exit(127);
    }
    // The count starts once the tracer holds the door.
    for (int i = 0; i < 500 && pid_ > 0 && tracerOf(traced) == 0; ++i) usleep(10000);
  }
  // A count given up halfway, as when the door does not settle, still has its tracer ended and its
  // file removed.
  ~SyscallCount() { stop(); }
  long stop() {
    if (pid_ <= 0) return -1;
    // On an interrupt strace lets go of the door and writes its table. Waiting for its exit before
    // opening the file makes sure the table is complete.
    kill(pid_, SIGINT);
    int status = 0;
    waitpid(pid_, &status, 0);
    // Makes a second call return -1 at once, so the destructor does nothing after an explicit
    // stop.
    pid_ = -1;
    std::ifstream in(file_);
    std::string line;
    long total = -1;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::vector<std::string> words;
      for (std::string w; fields >> w;) words.push_back(w);
      // "100.00  0.000123  2  47  3  total": the calls are the fourth column.
      if (words.size() >= 5 && words.back() == "total") total = std::atol(words[3].c_str());
    }
    static_cast<void>(std::remove(file_));  // a scratch file in /tmp: left over, it harms nothing
    return total;
  }

 private:
  pid_t pid_ = -1;
  char file_[32] = "";
  // The process id of whoever traces pid, as /proc tells it; 0 when nobody does or the process has
  // gone.
  static long tracerOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("TracerPid:", 0) == 0) return std::atol(line.c_str() + 10);
    return 0;
  }
};

// One key typed on a socket and echoed, from the moment the door waits for it to the
// moment it waits for the next; the sysop's console on a pty as at a BBS.
void syscallsPart() {
  progress("system calls for one echoed key on a socket");
  TempDir dir;
  writeFile(dir.path / "PENLARK.CFG", programs.config);
  SpawnPlan how;
  how.link = LinkKind::Socket;
  how.consolePty = true;
  how.cwd = dir.path.string();
  how.argv = {programs.penlark, "1", "38400", "30", "0"};
  how.env = {"PLKPORT1=fd:3", "HOME=" + dir.path.string(), "TERM=xterm", "LANG=C.UTF-8", "PLKTERM=ansi",
              "PLKCHARSET=cp437"};
  BenchChild door;
  long calls = -1;
  if (door.start(how) && door.waitFor("Help", 0, 10) >= 0 && door.settle(10)) {
    long worst = -1;
    // Each key gets a tracer of its own, and the largest of the three counts is reported.
    for (char key : std::string("abc")) {
      // Has to be constructed before the key is sent. The count then runs until settle finds the
      // door asleep again, and stop ends it.
      SyscallCount count(door.pid());
      door.send(std::string(1, key));
      if (!door.settle(10)) break;
      worst = std::max(worst, count.stop());
    }
    calls = worst;
  }
  rows.push_back({"system calls per echoed key (socket)", calls < 0 ? "-" : std::to_string(calls), "", "", "",
                  "<= 6", verdict(calls >= 0 && calls <= 6, "")});
}

void clockRows(const ClockRun& clock) {
  // The target has two sides: an event that comes early misses it just as one that is a second
  // late does.
  auto late = [&](const char* what, double v) {
    rows.push_back({what, v < -90 ? "never" : fixed(v, 2, " s"), "", "", "", "0 to 1 s after due",
                    verdict(v >= 0 && v < 1, "")});
  };
  late("idle warning, after its due time", clock.warningLate);
  late("idle limit, after its due time", clock.limitLate);
  late("status row's minute, after its due time", clock.minuteLate);
  if (!clock.fault.empty()) {
    std::printf("clock: %s\n", clock.fault.c_str());
    sessionsOk = false;
  }
}

}  // namespace

// Runs the named parts, or all of them when parts is empty; a name that matches none runs nothing.
// It returns false when the programs are not found or a session failed, not when a target was
// missed.
bool peerBench(const std::vector<std::string>& parts) {
  auto wanted = [&](const char* part) { return parts.empty() || std::find(parts.begin(), parts.end(), part) != parts.end(); };
  std::printf("\n1. Penlark beside joe (jstar) and nano, each run as a program on a pty or a socket\n");
  if (!findPrograms()) {
    std::printf("penlark or plk_default_config not found beside penlark_bench\n");
    return false;
  }
  // Both peers are needed; with only one installed, neither is run.
  const bool peers = !programs.jstar.empty() && !programs.nano.empty();
  if (!peers) std::printf("joe or nano is not installed (make bench installs them): their columns stay empty\n");
  (void)std::fflush(stdout);  // as progress() says

  // The clock's events take a minute: they run beside everything else.
  ClockRun clock;
  // Stays empty when the clock part is not wanted, and that also decides below whether there is
  // anything to join and report.
  std::vector<std::thread> clockThreads;
  if (wanted("clock")) {
    clockThreads.emplace_back([&] { minuteOnTime(clock); });
    clockThreads.emplace_back([&] { idleWarningAndLimit(clock); });
  }
  if (wanted("bytes")) bytesPart(peers);
  if (wanted("echo")) echoPart(peers);
  if (wanted("idle")) idlePart(peers);
  if (wanted("doors")) doorsPart();
  if (wanted("syscalls")) syscallsPart();
  if (!clockThreads.empty()) {
    progress("the clock's events (the status row's minute comes a minute after its door started)");
    // The clock's results may be read only after both threads have ended, so clockRows comes after
    // the joins.
    for (std::thread& t : clockThreads) t.join();
    clockRows(clock);
  }
  printTable();
  std::printf("%d of %d targets met\n", targets - missed, targets);
  if (!sessionsOk) std::printf("A session went wrong (see above): its figures are left out.\n");
  (void)std::fflush(stdout);  // as progress() says
  return sessionsOk;
}
