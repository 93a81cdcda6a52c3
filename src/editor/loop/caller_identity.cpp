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

namespace {

// Words of the logon line are separated by blanks; a line end separates them as well,
// so a name at the start of a line never takes in the end of the line before.
bool separates(std::uint8_t b) { return b == ' ' || b == '\r' || b == '\n'; }

int lastSeparatorBefore(const std::uint8_t* buf, int offset) {
  for (int i = offset - 1; i >= 0; --i)
    if (separates(buf[i])) return i;
  return -1;
}

// The name before the marker at offset m, when it fits within NAME_SPAN_LIMIT bytes.
bool nameBefore(const std::uint8_t* buf, int m, String255& name) {
  int b1 = lastSeparatorBefore(buf, m);
  int b2 = b1 < 0 ? -1 : lastSeparatorBefore(buf, b1);
  if (m - b2 >= NAME_SPAN_LIMIT) return false;
  name.assign(buf + b2 + 1, static_cast<std::size_t>(m - b2));
  trimBoth(name);
  return true;
}

}  // namespace

std::string logMarker() {
  std::string marker = environmentValue("PLKLOGMARKER");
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
  session.callerName = UNKNOWN_CALLER;
  if (config.logFilePath.empty()) return;
  DosFile log;
  if (dosOpen(config.logFilePath.view(), DosOpenMode::Read, log) != DOS_OK) return;
  std::int64_t size = 0;
  if (dosFileSize(log, size) != DOS_OK) size = 0;

  const std::string marker = logMarker();
  const auto* pattern = reinterpret_cast<const std::uint8_t*>(marker.data());
  const int markerLength = static_cast<int>(marker.size());
  std::uint8_t buf[LOG_BLOCK_SIZE];

  // Markers are looked for among those that start before `end`, newest first. A
  // block that reaches the start of the file is read from its first byte: nothing can
  // lie before it, so a logon line there is judged like any other (a new BBS's log is
  // short, and its first caller is still named).
  std::int64_t end = size;
  for (;;) {
    std::int64_t p = end - LOG_BLOCK_SIZE;
    if (p < 0) p = 0;
    std::size_t got = 0;
    if (dosSeek(log, p) != DOS_OK || dosRead(log, buf, LOG_BLOCK_SIZE, got) != DOS_OK) break;
    int length = static_cast<int>(got);
    if (end - p < length) length = static_cast<int>(end - p);

    bool nextBlock = false;
    int m = searchBackward(buf, length, pattern, markerLength);
    while (m >= 0) {
      if (m < NAME_SPAN_LIMIT && p > 0) {
        // The name may begin before this block: read again with the block ending
        // at this marker, so the marker itself is found whole.
        end = p + m + markerLength;
        nextBlock = true;
        break;
      }
      String255 name;
      if (nameBefore(buf, m, name)) {
        session.callerName = name;
        dosClose(log);
        return;
      }
      // No usable name before the newest marker: an older logon line may have one.
      m = searchBackward(buf, m + markerLength - 1, pattern, markerLength);
    }
    if (!nextBlock) {
      if (p <= 0) break;
      end = p + markerLength - 1;  // only markers that start before this block
    }
  }
  dosClose(log);
}

bool sameUserName(std::string_view line, std::string_view name) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  if (name.empty() || line.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (upCaseAscii(static_cast<std::uint8_t>(line[i])) != upCaseAscii(static_cast<std::uint8_t>(name[i])))
      return false;
  return true;
}

bool listedAsPrivileged(std::string_view name) {
  DosTextReader prv;
  if (prv.open("PENLARK.PRV") != DOS_OK) return false;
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
