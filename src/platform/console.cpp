#include "platform/console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/console_state.h"
#include "platform/cp437.h"
#include "platform/device_identity.h"
#include "platform/device_names.h"
#include "platform/host_env.h"

ConsoleState consoleState;

namespace {

ConsoleState& con = consoleState;

bool validDescriptor(int fd) { return fd >= 0 && fcntl(fd, F_GETFD) != -1; }

bool terminalHasColour() {
  const char* noColour = std::getenv("NO_COLOR");
  if (noColour && *noColour) return false;
  const char* term = std::getenv("TERM");
  if (!term || !*term) return false;
  static const char* const mono[] = {"dumb", "vt52", "vt100", "vt102", "vt220", "vt320"};
  for (const char* m : mono) {
    if (std::strcmp(term, m) == 0) return false;
  }
  return true;
}

void writeAll(int fd, const char* data, std::size_t size) {
  int stalls = 0;
  while (size > 0 && fd >= 0) {
    ssize_t n = write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && ++stalls < 50) {
      struct pollfd p = {fd, POLLOUT, 0};
      poll(&p, 1, 20);
      continue;
    }
    // The sysop's terminal is gone: stop showing anything, the program goes on.
    if (con.outFd == fd) con.outFd = -1;
    if (con.inFd == fd) con.inFd = -1;
    return;
  }
}

void flushPlain() {
  if (con.plain.empty()) return;
  int fd = con.outFd >= 0 ? con.outFd : (con.plainToStdout ? STDOUT_FILENO : -1);
  if (!con.suspended) writeAll(fd, con.plain.data(), con.plain.size());
  con.plain.clear();
}

void appendPlain(std::uint8_t ch, AnsiEffect effect) {
  if (effect == AnsiEffect::bell) {
    con.plain += '\a';
  } else if (effect == AnsiEffect::control) {
    if (ch == 0x0A) {
      con.plain += con.mode.raw ? "\r\n" : "\n";  // raw mode has no output processing
    } else {
      con.plain += static_cast<char>(ch);
    }
  } else if (effect == AnsiEffect::text) {
    appendCp437Glyph(con.plain, ch);
  }
}

constexpr char ALTERNATE_SCREEN_ON[] = "\x1b[?1049h";
constexpr char ALTERNATE_SCREEN_OFF[] = "\x1b[?1049l";

void becomeFullScreen() {
  if (con.fullScreen) return;
  flushPlain();
  con.fullScreen = true;
  if (con.alternateScreen) writeAll(con.outFd, ALTERNATE_SCREEN_ON, sizeof ALTERNATE_SCREEN_ON - 1);
}

void leaveTerminal() {
  // Only tcsetattr and write, for the fault path.
  if (con.mode.saved && con.outFd >= 0 && con.fullScreen) {
    static const char reset[] = "\x1b[0m\x1b[?25h";
    ssize_t ignored = write(con.outFd, reset, sizeof reset - 1);
    if (con.alternateScreen) ignored = write(con.outFd, ALTERNATE_SCREEN_OFF, sizeof ALTERNATE_SCREEN_OFF - 1);
    (void)ignored;
  }
  terminalLeaveRaw(con.mode);
}

volatile sig_atomic_t sizeChanged = 0;

// The flag costs the render nothing to look at; the pipe wakes a wait that polls it.
void noteSizeChange(int) {
  int saved = errno;
  sizeChanged = 1;
  if (con.sizeSignal[1] >= 0) {
    char b = 1;
    ssize_t ignored = write(con.sizeSignal[1], &b, 1);
    (void)ignored;
  }
  errno = saved;
}

void watchSize() {
  struct sigaction sa {};
  sa.sa_handler = noteSizeChange;
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGWINCH, &sa, nullptr);
}

// After SIGWINCH: the terminal may have lost or moved what it showed (a shrink blanks
// the rows it cut), so it is painted whole again; for a program that owns the terminal,
// one too small for the screen shows only the notice until it grows.
void followSizeChange() {
  if (!sizeChanged) return;
  sizeChanged = 0;
  char buf[64];
  while (con.sizeSignal[0] >= 0 && read(con.sizeSignal[0], buf, sizeof buf) > 0) {
  }
  int cols = 0, rows = 0;
  con.tooSmall = con.tooSmallNotice && consoleTerminalSize(cols, rows) &&
                 (cols < CONSOLE_COLS || rows < CONSOLE_ROWS);
  if (con.tooSmall && con.outFd >= 0) {
    std::string notice = "\x1b[0m\x1b[H\x1b[2J" + con.tooSmallNotice(cols, rows);
    writeAll(con.outFd, notice.data(), notice.size());
  }
  rendererForget(con.renderer);
}

void keyboardGone() {
  con.inFd = -1;
  con.decoder = KeyDecoder{};
}

}  // namespace

void consoleOpen() {
  if (con.opened) return;
  con.opened = true;
  const char* setting = std::getenv("PLKCONSOLE");
  if (setting && *setting) {
    con.fromSetting = true;
    int fd = -1;
    if (std::strcmp(setting, "none") == 0) {
      // no sysop's terminal
    } else if (parseDescriptorName(setting, fd)) {
      if (validDescriptor(fd)) con.inFd = con.outFd = fd;
    } else {
      fd = open(setting, O_RDWR | O_NOCTTY | O_CLOEXEC);
      if (fd >= 0) {
        con.inFd = con.outFd = fd;
        con.ownsFd = true;
        // A terminal kept for the door has nothing reading it between calls: what was
        // typed there meanwhile is nobody's key, least of all this caller's.
        if (isatty(fd)) tcflush(fd, TCIFLUSH);
      }
    }
  } else if (!anyPortOnStdio()) {
    // A caller's line on standard input and output makes the controlling terminal
    // the caller's own; only PLKCONSOLE can then name the sysop's.
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
      con.inFd = STDIN_FILENO;
      con.outFd = STDOUT_FILENO;
    } else {
      int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
      if (fd >= 0) {
        con.inFd = con.outFd = fd;
        con.ownsFd = true;
      } else {
        con.plainToStdout = validDescriptor(STDOUT_FILENO);
      }
    }
  }
  con.videoMode = (con.outFd < 0 || terminalHasColour()) ? 3 : 7;
  con.renderer.colour = con.videoMode == 3;
  if (con.inFd >= 0) terminalEnterRaw(con.mode, con.inFd, false);
  // A change of size wakes the wait through the pipe, so the screen is painted at once.
  if (con.outFd >= 0 && isatty(con.outFd)) {
    if (con.sizeSignal[0] < 0 && pipe2(con.sizeSignal, O_NONBLOCK | O_CLOEXEC) != 0) con.sizeSignal[0] = con.sizeSignal[1] = -1;
    watchSize();
  }
}

void consoleOwnTerminal(ConsoleSizeNotice tooSmall) {
  consoleOpen();
  con.alternateScreen = true;
  con.tooSmallNotice = tooSmall;
  if (con.sizeSignal[0] < 0 && pipe2(con.sizeSignal, O_NONBLOCK | O_CLOEXEC) == 0) watchSize();
}

void consoleRestoreTerminal() { leaveTerminal(); }

void consoleClose() {
  if (!con.opened || con.exited) return;
  consoleRender();
  leaveTerminal();
  con.exited = true;
}

void consoleSuspend() {
  if (!con.opened || con.suspended) return;
  consoleRender();
  if (con.fullScreen && con.outFd >= 0) writeAll(con.outFd, "\x1b[0m\x1b[?25h", 10);
  terminalLeaveRaw(con.mode);
  con.ansiAtSuspend = con.ansi;
  con.cursorAtSuspend.col = con.screen.col;
  con.cursorAtSuspend.row = con.screen.row;
  con.cursorAtSuspend.pendingWrap = con.screen.pendingWrap;
  con.cursorAtSuspend.cursorHidden = con.screen.cursorHidden;
  con.suspended = true;
}

void consoleResume() {
  if (!con.opened || !con.suspended) return;
  con.suspended = false;
  terminalReenterRaw(con.mode);
  con.decoder = KeyDecoder{};
  con.ansi = con.ansiAtSuspend;
  con.screen.col = con.cursorAtSuspend.col;
  con.screen.row = con.cursorAtSuspend.row;
  con.screen.pendingWrap = con.cursorAtSuspend.pendingWrap;
  con.screen.cursorHidden = con.cursorAtSuspend.cursorHidden;
  // Someone else drew there: nothing the terminal shows, nor its cursor or rendition,
  // is known any more, so it is all painted again.
  rendererForget(con.renderer);
  consoleRender();
}

namespace {

// While another program holds the terminal, what the editor writes for the sysop (the
// shell's banner, the swap notices) goes straight to it, as a PC's screen shows it,
// and the terminal itself interprets the sequences.
void passThrough(std::uint8_t ch, AnsiEffect effect) {
  if (effect == AnsiEffect::text)
    appendCp437Glyph(con.plain, ch);
  else
    con.plain += static_cast<char>(ch);
}

void writeOne(std::uint8_t ch) {
  AnsiEffect effect = ansiWrite(con.ansi, con.screen, ch);
  if (con.suspended) {
    passThrough(ch, effect);
    return;
  }
  if (effect == AnsiEffect::bell) con.bell = true;
  if (!con.fullScreen) {
    if (con.ansi.fullScreen) {
      con.bell = false;
      becomeFullScreen();
    } else {
      appendPlain(ch, effect);
      con.bell = false;
      if (ch == 0x0A || con.exited) flushPlain();
    }
  }
  if (con.exited) consoleRender();
}

void flushPassThrough() {
  if (!con.suspended || con.plain.empty()) return;
  writeAll(con.outFd, con.plain.data(), con.plain.size());
  con.plain.clear();
}

}  // namespace

void consoleWrite(std::uint8_t ch) {
  consoleOpen();
  writeOne(ch);
  flushPassThrough();
}

void consoleWriteText(std::string_view text) {
  consoleOpen();
  for (char c : text) writeOne(static_cast<std::uint8_t>(c));
  flushPassThrough();
}

namespace {

std::size_t keysQueued() { return con.keys.size() - con.keyHead; }

// Decodes bytes into the key queue; a key that does not fit is dropped whole, as a full
// PC keyboard buffer drops it.
void queueKeyBytes(const std::uint8_t* bytes, std::size_t count) {
  if (con.keyHead > 0) {
    con.keys.erase(0, con.keyHead);
    con.keyHead = 0;
  }
  std::string key;
  for (std::size_t i = 0; i < count; ++i) {
    key.clear();
    decodeKeyByte(con.decoder, bytes[i], key);
    if (con.keys.size() + key.size() > CONSOLE_KEY_BUFFER) continue;
    con.keys += key;
    con.keysArrived += key.size();
  }
}

}  // namespace

void consolePumpInput() {
  // Only as much is read as the queue has room for: the rest waits in the terminal's
  // own buffer, and a keyboard that never stops giving bytes cannot fill the memory.
  // The keyboard is asked when the wait saw it ready, or a while after it last had
  // nothing: a key costs no look at a keyboard that has none.
  const long long now = monotonicMillis();
  const bool due = con.keyboardReady || now - con.keyboardLookedAt >= CONSOLE_LOOK_AGAIN_MS;
  if (con.inFd >= 0 && !con.suspended && due) {
    con.keyboardReady = false;
    con.keyboardLookedAt = now;
    struct pollfd p = {con.inFd, POLLIN, 0};
    while (keysQueued() < CONSOLE_KEY_BUFFER && poll(&p, 1, 0) > 0) {
      if (!(p.revents & POLLIN)) {
        keyboardGone();  // hung up or broken: never poll it again
        break;
      }
      std::uint8_t buf[CONSOLE_KEY_BUFFER];
      ssize_t n = read(con.inFd, buf, CONSOLE_KEY_BUFFER - keysQueued());
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) break;
      if (n <= 0) {
        keyboardGone();
        break;
      }
      queueKeyBytes(buf, static_cast<std::size_t>(n));
      if (keyDecoderWaiting(con.decoder)) con.escapeDeadline = monotonicMillis() + KEY_ESCAPE_WAIT_MS;
    }
    // A full queue left the rest in the terminal: the next look reads on.
    if (keysQueued() >= CONSOLE_KEY_BUFFER) con.keyboardReady = true;
  }
  if (keyDecoderWaiting(con.decoder) && monotonicMillis() >= con.escapeDeadline) {
    std::size_t before = con.keys.size();
    keyDecoderTimeout(con.decoder, con.keys);
    con.keysArrived += con.keys.size() - before;
  }
}

int consoleEscapeWaitMillis() {
  if (!keyDecoderWaiting(con.decoder)) return -1;
  long long left = con.escapeDeadline - monotonicMillis();
  return left < 0 ? 0 : static_cast<int>(left);
}

bool consoleKeyWaiting() {
  consoleOpen();
  if (con.keyHead < con.keys.size()) return true;
  consolePumpInput();
  return con.keyHead < con.keys.size();
}

bool consoleWaitForKey() {
  consoleOpen();
  for (;;) {
    followSizeChange();
    if (!con.tooSmall) {
      if (consoleKeyWaiting()) return true;
    } else {
      consolePumpInput();
      con.keys.clear();
      con.keyHead = 0;
    }
    if (con.inFd < 0) return false;
    consoleRender();
    struct pollfd p[2] = {{con.inFd, POLLIN, 0}, {con.sizeSignal[0], POLLIN, 0}};
    poll(p, con.sizeSignal[0] >= 0 ? 2 : 1, consoleEscapeWaitMillis());
  }
}

std::uint8_t consoleReadKey() {
  while (!consoleWaitForKey()) {
    // No keyboard: nothing can ever come, but the program must not spin.
    consoleRender();
    int wait = consoleEscapeWaitMillis();
    poll(nullptr, 0, wait >= 0 ? wait : 1000);
  }
  std::uint8_t key = static_cast<std::uint8_t>(con.keys[con.keyHead++]);
  if (con.keyHead == con.keys.size()) {
    con.keys.clear();
    con.keyHead = 0;
  }
  return key;
}

int consoleInputDescriptor() {
  consoleOpen();
  return con.suspended ? -1 : con.inFd;
}

int consoleVideoMode() {
  consoleOpen();
  return con.videoMode;
}

void consoleSetVideoEnabled(bool on) { con.videoEnabled = on; }

std::uint8_t* consoleTextScreen() {
  consoleOpen();
  becomeFullScreen();  // whoever writes video memory draws full-screen
  return con.screen.cells;
}

void consoleCursor(int& col, int& row) {
  col = con.screen.col;
  row = con.screen.row;
}

void consoleSetCursor(int col, int row) {
  con.screen.col = col < 1 ? 1 : col > CONSOLE_COLS ? CONSOLE_COLS : col;
  con.screen.row = row < 1 ? 1 : row > CONSOLE_ROWS ? CONSOLE_ROWS : row;
  con.screen.pendingWrap = false;
}

void consoleSetCursorVisible(bool visible) { con.screen.cursorHidden = !visible; }

bool consoleTerminalSize(int& cols, int& rows) {
  consoleOpen();
  struct winsize ws {};
  if (con.outFd < 0 || ioctl(con.outFd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0)
    return false;
  cols = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

bool consoleHasTerminal() {
  consoleOpen();
  return con.inFd >= 0 && con.outFd >= 0;
}

void consoleRender() {
  if (!con.opened) return;
  followSizeChange();
  if (!con.fullScreen) {
    flushPlain();
    return;
  }
  if (!con.videoEnabled || con.outFd < 0 || con.suspended || con.tooSmall) return;
  std::string out;
  if (con.bell) out += '\a';
  con.bell = false;
  renderScreen(con.renderer, con.screen, out);
  if (!out.empty()) writeAll(con.outFd, out.data(), out.size());
}

namespace {

ConsoleOrigin consoleOrigin() {
  if (con.inFd < 0 && con.outFd < 0) return ConsoleOrigin::none;
  return con.fromSetting ? ConsoleOrigin::setting : ConsoleOrigin::controllingTerminal;
}

// No key is read from the terminal any more and nothing is shown there.
void letGoOfTerminal() {
  if (con.inFd < 0 && con.outFd < 0) return;
  terminalLeaveRaw(con.mode);
  con.mode = TerminalMode{};
  if (con.ownsFd) close(con.inFd);
  con.ownsFd = false;
  con.inFd = con.outFd = -1;
  con.keys.clear();
  con.keyHead = 0;
  con.decoder = KeyDecoder{};
}

}  // namespace

bool consoleStaysSysops(const LinePlace& line) {
  consoleOpen();
  const bool sysops =
      consoleIsSysops(consoleOrigin(), descriptorIdentity(con.inFd), descriptorIdentity(con.outFd), line);
  if (!sysops) letGoOfTerminal();
  // The plain lines of a door without a terminal must not go down the caller's line.
  if (con.plainToStdout) {
    const DeviceIdentity out = descriptorIdentity(STDOUT_FILENO);
    if (line.onStdio || sameDevice(out, line.in) || sameDevice(out, line.out)) con.plainToStdout = false;
  }
  return sysops;
}
