/*
 * Turns the small text files a BBS leaves into a DropFileInfo and lays that over the mode chosen
 * from the command line. loadDropFile picks a file, passing over a stale one, and hands it to
 * tryFile, which reads the bytes with readSmallFile and gives them to the parser for that kind.
 * Both parsers split the text with splitInfoLines, check the line count before they index, and
 * assign info only once their checks have passed. applyDropFile comes afterwards and touches no
 * file: it needs a filled info and a ModeChoice already made.
 */
#include "editor/loop/drop_file.h"

#include <vector>

#include "editor/message/text_helpers.h"
#include "platform/dos_file.h"
#include "platform/host_env.h"

namespace {

constexpr std::uint8_t DOS_EOF = 0x1A;

}  // namespace

// The lines are views into text, so the bytes behind it must outlive them. Empty lines in the
// middle are kept, because the parsers find fields by position; a final line end adds no extra
// line.
bool splitInfoLines(std::string_view text, std::vector<std::string_view>& lines, std::string& problem) {
  std::size_t end = text.find(static_cast<char>(DOS_EOF));
  if (end != std::string_view::npos) text = text.substr(0, end);
  // Checked after the cut, so bytes behind the end mark do not matter. The unsigned byte lets code
  // page letters from 0x80 up pass; as a signed char they would be negative and fall below 0x20.
  for (char c : text) {
    auto b = static_cast<std::uint8_t>(c);
    if (b < 0x20 && b != '\r' && b != '\n' && b != '\t') {
      problem = "not a text file";
      return false;
    }
  }
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return true;
}

namespace {

std::string_view trim(std::string_view s) { return trimmed(s, BLANKS_AND_TABS); }

// A whole non-negative decimal number up to `max`.
bool number(std::string_view s, std::int64_t max, std::int64_t& value) {
  s = trim(s);
  // Ten digits at most keep the sum far inside 64 bits; 4294967296 gets through here and is
  // refused by max below. value is written only on success.
  if (s.empty() || s.size() > 10) return false;
  std::int64_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n > max) return false;
  value = n;
  return true;
}

// lineNumber counts from 1 and must exist: enoughLines has to have passed first.
bool field(const std::vector<std::string_view>& lines, std::size_t lineNumber, std::int64_t max,
           std::int64_t& value, std::string& problem, const char* what) {
  if (number(lines[lineNumber - 1], max, value)) return true;
  problem = std::string("line ") + std::to_string(lineNumber) + " (" + what + ") is not a number in range";
  return false;
}

constexpr std::int64_t INT32_LIMIT = 0x7FFFFFFF;
constexpr std::int64_t HANDLE_LIMIT = 65535;
constexpr std::size_t NAME_MAX = 60;

std::string name(std::string_view s) { return std::string(trim(s).substr(0, NAME_MAX)); }

constexpr std::int64_t SECONDS_PER_MINUTE = 60;

// Line 4, the BBS's name and version: "WWIV 5.9.0" and the like.
bool writtenByWwiv(std::string_view bbsName) {
  bbsName = trim(bbsName);
  if (bbsName.size() < 4) return false;
  std::string first(bbsName.substr(0, 4));
  for (char& c : first) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  // The word must end after four letters: "wwiv 5.9.0" counts, "WWIVnet" and "My WWIV Board" do
  // not.
  return first == "WWIV" && (bbsName.size() == 4 || bbsName[4] == ' ');
}

bool enoughLines(const std::vector<std::string_view>& lines, std::size_t needed, std::string& problem) {
  if (lines.size() >= needed) return true;
  problem = "only " + std::to_string(lines.size()) + " lines";
  return false;
}

}  // namespace

bool parseDoor32Sys(std::string_view text, DropFileInfo& info, std::string& problem) {
  std::vector<std::string_view> lines;
  if (!splitInfoLines(text, lines, problem) || !enoughLines(lines, 10, problem)) return false;
  std::int64_t comm = 0, handle = 0, speed = 0, minutes = 0, emulation = 0;
  // A local call may name no handle at all as -1.
  const bool noHandle = trim(lines[1]) == "-1";
  if (!field(lines, 1, 2, comm, problem, "comm type") ||
      (!noHandle && !field(lines, 2, HANDLE_LIMIT, handle, problem, "handle")) ||
      !field(lines, 3, INT32_LIMIT, speed, problem, "speed") ||
      !field(lines, 9, INT32_LIMIT, minutes, problem, "minutes left") ||
      !field(lines, 10, 99, emulation, problem, "emulation"))
    return false;
  DropFileInfo d;
  d.hasLink = true;
  d.comm = static_cast<DropCommType>(comm);
  d.handle = noHandle ? -1 : static_cast<int>(handle);
  d.realName = name(lines[5]);
  d.hasSpeed = speed > 0;  // a speed of 0 says nothing
  d.baudRate = static_cast<std::int32_t>(speed);
  d.callerName = name(lines[6]);  // the alias
  if (d.callerName.empty()) d.callerName = name(lines[5]);
  d.hasMinutes = true;
  // WWIV writes the seconds left where the minutes belong; its file names it on line 4.
  if (writtenByWwiv(lines[3])) minutes /= SECONDS_PER_MINUTE;
  // Fits, as field() held it to INT32_LIMIT. WWIV's 5880 seconds are 98 minutes by now, and 59
  // seconds are 0.
  d.minutesLeft = static_cast<std::int32_t>(minutes);
  d.emulation = static_cast<int>(emulation);
  info = d;
  return true;
}

bool parseDoorSys(std::string_view text, DropFileInfo& info, std::string& problem) {
  std::vector<std::string_view> lines;
  if (!splitInfoLines(text, lines, problem) || !enoughLines(lines, 19, problem)) return false;
  std::string_view port = trim(lines[0]);
  if (port.size() < 4 || port.substr(0, 3) != "COM") {
    problem = "line 1 is not a COM port";
    return false;
  }
  std::int64_t minutes = 0;
  if (!field(lines, 19, INT32_LIMIT, minutes, problem, "minutes left")) return false;
  // hasLink and hasSpeed stay false, so applyDropFile takes neither a line nor a speed from this
  // kind.
  DropFileInfo d;
  d.callerName = name(lines[9]);
  d.hasMinutes = true;
  d.minutesLeft = static_cast<std::int32_t>(minutes);
  info = d;
  return true;
}

ReadResult readSmallFile(std::string_view dosName, std::string& bytes, std::string& problem, std::size_t limit) {
  DosFile file;
  DosError err = dosOpen(dosName, DosOpenMode::Read, file);
  if (err == DOS_FILE_NOT_FOUND || err == DOS_PATH_NOT_FOUND) return ReadResult::Missing;
  if (err != DOS_OK) {
    problem = "cannot be read (error " + std::to_string(err) + ")";
    return ReadResult::Failed;
  }
  char buf[4096];
  for (;;) {
    std::size_t got = 0;
    err = dosRead(file, buf, sizeof buf, got);
    if (err != DOS_OK) {
      problem = "cannot be read (error " + std::to_string(err) + ")";
      return ReadResult::Failed;
    }
    if (got == 0) break;
    bytes.append(buf, got);
    // Tested after each block, so no more than one block beyond the limit is ever held; a file of
    // exactly limit bytes passes.
    if (bytes.size() > limit) {
      problem = "too large";
      return ReadResult::Failed;
    }
  }
  return ReadResult::Read;
}

namespace {

bool namedDoor32(std::string_view path) {
  std::size_t slash = path.find_last_of("/\\");
  std::string base(path.substr(slash == std::string_view::npos ? 0 : slash + 1));
  for (char& c : base) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return base == "DOOR32.SYS";
}

DropFileResult tryFile(const std::string& dosName, bool door32, DropFileInfo& info, std::string& problem) {
  std::string bytes, why;
  ReadResult r = readSmallFile(dosName, bytes, why, DROP_FILE_MAX_BYTES);
  if (r == ReadResult::Missing) return DropFileResult::None;
  // A failed read stops here, so a partly read file never reaches a parser, and why holds the
  // reason of the step that failed.
  bool ok = r == ReadResult::Read &&
            (door32 ? parseDoor32Sys(bytes, info, why) : parseDoorSys(bytes, info, why));
  if (ok) {
    // Set after parsing, because the parser replaces the whole of info.
    info.file = dosName;
    return DropFileResult::Read;
  }
  problem = dosName + " ignored: " + why;
  return DropFileResult::Bad;
}

constexpr std::int64_t NANOSECONDS = 1000000000;

}  // namespace

std::string staleDropFile(std::string_view dosName) {
  const std::int64_t written = dosFileTime(dosName);
  // No time for the file: not stale, and tryFile then finds out whether it is there.
  if (written < 0) return {};
  // Whole seconds: 300 still passes, 301 gives "5 minutes old". A time in the future makes the age
  // negative and passes.
  const std::int64_t age = (wallClockNanoseconds() - written) / NANOSECONDS;
  if (age > DROP_FILE_MAX_AGE_SECONDS) return std::to_string(age / 60) + " minutes old";
  for (const char* editorFile : BBS_EDITOR_FILES) {
    const std::int64_t t = dosFileTime(editorFile);
    if (t >= 0 && (t - written) / NANOSECONDS > DROP_FILE_EDITOR_FILE_SLACK_SECONDS)
      return std::string("older than ") + editorFile;
  }
  return {};
}

DropFileResult loadDropFile(DropFileInfo& info, std::string& problem, std::string_view namedFile) {
  std::string named(namedFile);
  if (named.empty()) named = environmentValue("PLKDROPFILE");
  if (!named.empty()) {
    DropFileResult r = tryFile(named, namedDoor32(named), info, problem);
    // A file asked for by name must exist, so missing becomes Bad here, while the search below may
    // end in None.
    if (r == DropFileResult::None) problem = named + " ignored: not found";
    return r == DropFileResult::None ? DropFileResult::Bad : r;
  }
  DropFileResult result = DropFileResult::None;
  for (const char* name : {"DOOR32.SYS", "DOOR.SYS"}) {
    const std::string stale = staleDropFile(name);
    if (!stale.empty()) {
      // The text stays in problem even when DOOR.SYS is then read, so a result of Read can come
      // with a problem.
      problem = std::string(name) + " ignored: " + stale;
      result = DropFileResult::Bad;
      continue;
    }
    DropFileResult r = tryFile(name, std::string_view(name) == "DOOR32.SYS", info, problem);
    // Only a missing or stale file lets the search go on: a DOOR32.SYS that does not parse ends
    // it, even beside a good DOOR.SYS.
    if (r != DropFileResult::None) return r;
  }
  return result;
}

bool callerOnStdio(const DropFileInfo& info) { return info.hasLink && info.comm == DropCommType::Stdio; }

DropFileLine applyDropFile(const DropFileInfo& info, std::size_t argCount, ModeChoice& choice, bool telnet) {
  DropFileLine line;
  if (choice.mode == SessionMode::LocalFile) return line;
  // Must be taken before the mode is overwritten on the next line.
  const bool started = choice.mode == SessionMode::Demo;  // the drop file is the whole call
  choice.mode = SessionMode::Caller;
  if (argCount < 2 && info.hasLink) {
    choice.params.baudRate = info.baudRate > 0 ? info.baudRate : DROP_FILE_DEFAULT_SPEED;
  } else if (argCount < 2 && info.hasSpeed) {
    choice.params.baudRate = info.baudRate;
  }
  if (argCount < 3 && info.hasMinutes) choice.params.minutesLeft = info.minutesLeft;
  // Worked out after the speed is settled, and only for a call without parameters; otherwise the
  // budget already in choice stands.
  if (started) choice.refreshBudget = refreshBudgetFor(choice.params.baudRate);
  if (callerOnStdio(info)) {
    line.device = "stdio";
  } else if (info.hasLink) {
    const bool speaksTelnet = info.comm == DropCommType::Telnet && telnet;
    line.device = (speaksTelnet ? "telnet:fd:" : "fd:") + std::to_string(info.handle);
  }
  if (info.emulation == DROP_EMULATION_UTF8) line.charset = LinkCharset::Utf8;
  return line;
}
