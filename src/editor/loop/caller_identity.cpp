#include "editor/loop/caller_identity.h"

#include <cstdint>

#include "config/config_record.h"
#include "editor/message/text_helpers.h"
#include "editor/terminal/link.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/session_state.h"
#include "editor/terminal/status_line.h"
#include "platform/dos_file.h"
#include "platform/fault.h"
#include "platform/host_env.h"
#include "platform/program_files.h"

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool letterOrDigit(char c) { return letter(c) || digit(c); }

// The longest date a board writes before the time ("22-Dec-2026", "2026-12-22").
constexpr std::size_t DATE_MAX = 11;

// The length of what a board may set before the time of a line: a one-character mark
// ("> ", "*") and a date of letters and digits in parts ("22-Dec", "12/22/26",
// "22.12.2026"), each with the blanks after it. A date needs a blank after it, so the
// time itself is never taken for one.
std::size_t leadLength(std::string_view s) {
  std::size_t i = 0;
  if (!s.empty() && s[0] > ' ' && s[0] < 0x7F && !letterOrDigit(s[0])) {
    ++i;
    while (i < s.size() && blank(s[i])) ++i;
  }
  const std::size_t date = i;
  bool digits = false, parts = false;
  for (; i < s.size() && i - date <= DATE_MAX; ++i) {
    const char c = s[i];
    if (c == '-' || c == '/' || c == '.') {
      if (i == date || !letterOrDigit(s[i - 1])) return date;
      parts = true;
    } else if (letterOrDigit(c)) {
      digits = digits || digit(c);
    } else {
      break;
    }
  }
  if (!digits || !parts || i - date > DATE_MAX || !letterOrDigit(s[i - 1]) || i >= s.size() || !blank(s[i]))
    return date;
  while (i < s.size() && blank(s[i])) ++i;
  return i;
}

// The length of the time a logon line begins with, 0 when it begins otherwise.
std::size_t timeLength(std::string_view s) {
  // Two digits at most are taken, so in 123:00 the third digit stands where the colon must be and
  // the result is 0.
  std::size_t i = 0;
  while (i < s.size() && i < 2 && digit(s[i])) ++i;
  if (i == 0) return 0;
  for (int field = 0; field < 2; ++field) {
    // The first round is the minutes, which must be there; the second is the seconds, whose
    // absence just ends the time. So 9:05 gives 4 and 12:00:59 gives 8.
    if (i + 2 >= s.size() || s[i] != ':' || !digit(s[i + 1]) || !digit(s[i + 2])) return field == 0 ? 0 : i;
    i += 3;
  }
  return i;
}

std::size_t findIgnoringCase(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return std::string_view::npos;
  int at = searchForward(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<int>(text.size()),
                         reinterpret_cast<const std::uint8_t*>(pattern.data()), static_cast<int>(pattern.size()));
  return at < 0 ? std::string_view::npos : static_cast<std::size_t>(at);
}

// Whether text, trimmed, is two blank-separated words.
bool twoWords(std::string_view text) {
  int words = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!blank(text[i]) && (i == 0 || blank(text[i - 1]))) ++words;
  return words == 2;
}

// The log's lines from the newest back, read in blocks from the end; a line longer
// than a logon line can be comes back cut, still too long to be one.
class LogLinesBackward {
 public:
  explicit LogLinesBackward(DosFile& log) : log_(log) {
    // A log whose size cannot be had counts as empty.
    if (dosFileSize(log_, position_) != DOS_OK) position_ = 0;
  }

  bool previous(std::string& line) {
    for (;;) {
      // A break at the front of what is held ends the line that follows it.
      std::size_t cut = held_.find_last_of("\r\n");
      // The break is dropped with the line, one character at a time, so a CR LF pair yields an
      // extra empty line. It does no harm, as an empty line has no time and is no logon line.
      if (cut != std::string::npos) {
        line.assign(held_, cut + 1, std::string::npos);
        held_.resize(cut);
        return true;
      }
      if (position_ == 0) {
        if (done_) return false;
        done_ = true;  // the file's first line
        line = held_;
        held_.clear();
        return true;
      }
      // After a failed read the held text is not handed out, since the start of its line is
      // unknown.
      if (!readBlockBefore()) return false;
    }
  }

 private:
  bool readBlockBefore() {
    // A log of 10000 bytes is read from 5904, then from 1808, then from 0.
    std::int64_t start = position_ > LOG_BLOCK_SIZE ? position_ - LOG_BLOCK_SIZE : 0;
    std::uint8_t buf[LOG_BLOCK_SIZE];
    std::size_t want = static_cast<std::size_t>(position_ - start), got = 0;
    if (dosSeek(log_, start) != DOS_OK || dosRead(log_, buf, want, got) != DOS_OK || got != want) return false;
    position_ = start;
    held_.insert(0, reinterpret_cast<const char*>(buf), got);
    // Of a line with no start yet only enough is kept to tell that it is too long for
    // a logon line.
    if (held_.size() > LOGON_LINE_MAX && held_.find_first_of("\r\n") == std::string::npos)
      held_.resize(LOGON_LINE_MAX + 1);
    return true;
  }

  DosFile& log_;
  std::int64_t position_ = 0;
  // Text not yet handed out; its front always joins the file at position_, which is why an
  // overlong piece is shortened at its end.
  std::string held_;
  // Without this flag an empty held_ at the file's start would give empty lines for ever.
  bool done_ = false;
};

}  // namespace

bool logonLineName(std::string_view line, std::string_view marker, String255& name) {
  if (line.size() > LOGON_LINE_MAX) return false;
  line.remove_prefix(leadLength(line));
  const std::size_t time = timeLength(line);
  if (time == 0 || time >= line.size() || !blank(line[time])) return false;
  const std::string_view rest = line.substr(time);
  const std::size_t m = findIgnoringCase(rest, marker);
  if (m == std::string_view::npos) return false;
  std::string_view span = rest.substr(0, m);
  while (!span.empty() && blank(span.front())) span.remove_prefix(1);
  while (!span.empty() && blank(span.back())) span.remove_suffix(1);
  if (span.size() >= NAME_SPAN_LIMIT || !twoWords(span)) return false;
  name = span;
  return true;
}

std::string logMarker() {
  std::string marker = environmentValue("PLKLOGMARKER");
  // An empty marker would never be found by findIgnoringCase, so every caller would stay unknown.
  if (marker.empty()) marker = DEFAULT_LOG_MARKER;
  if (marker.size() > LOG_MARKER_MAX) marker.resize(LOG_MARKER_MAX);
  return marker;
}

void readCallerName() {
  if (session.localFileMode) {
    String255 name = "File: ";
    name.append(session.localFileName);
    session.callerName = name;
    return;
  }
  // Set before anything can fail, so each early return and a log without a logon line leave this
  // name.
  session.callerName = UNKNOWN_CALLER;
  if (config.logFilePath.empty()) return;
  DosFile log;
  if (dosOpen(config.logFilePath.view(), DosOpenMode::Read, log) != DOS_OK) return;
  const std::string marker = logMarker();
  LogLinesBackward lines(log);
  std::string line;
  String255 name;
  while (lines.previous(line)) {
    if (logonLineName(line, marker, name)) {
      session.callerName = name;
      break;
    }
  }
  dosClose(log);
}

bool sameUserName(std::string_view line, std::string_view name) {
  // Without the check for an empty name, a blank line in the list would match it.
  return !name.empty() && equalsIgnoringCase(trimmed(line, BLANKS_AND_TABS), name);
}

bool listedAsPrivileged(std::string_view name) {
  // The node's own list, else the one the system directory shares with every node.
  String255 path;
  if (!findNodeFile("PENLARK.PRV", path)) return false;
  DosTextReader prv;
  if (prv.open(path.view()) != DOS_OK) return false;
  bool listed = false;
  String255 line;
  while (!listed && prv.readLine(line)) listed = sameUserName(line.view(), name);
  DosError err = prv.error();
  prv.close();
  if (err != DOS_OK) runtimeError(err);
  return listed;
}

void readPrivileged() {
  if (session.demoMode) {
    session.callerName = "Demo Mode";
    session.privileged = true;
    return;
  }
  if (session.localFileMode) {
    session.privileged = true;
    return;
  }
  session.privileged = listedAsPrivileged(session.callerName.view());
}

void showBanner() {
  // Returning here also leaves localKeyboard and localEcho as they were.
  if (session.demoMode || config.localDisplay || session.params.baudRate == 0) return;
  clearScreen();
  sendLocalString(session.titleText.view());
  sendLocalNewLine();
  sendLocalString(HELP_PROMPT);
  sendLocalNewLine();
  sendLocalNewLine();
  sendLocalString("User name : ");
  sendLocalString(session.callerName.view());
  sendLocalNewLine();
  sendLocalString("Baud rate : ");
  sendLocalNumber(static_cast<std::uint32_t>(session.params.baudRate));
  sendLocalNewLine();
  if (session.privileged) sendLocalString("(Priv)");
  session.localKeyboard = false;
  session.localEcho = false;
}

bool callerFilesKept() {
  // Both modes are tested by their flags because the names they set, such as Demo Mode, differ
  // from UNKNOWN_CALLER and would pass as a real caller's.
  return !session.demoMode && !session.localFileMode && session.callerName.view() != UNKNOWN_CALLER;
}
