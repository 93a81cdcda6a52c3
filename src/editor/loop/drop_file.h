// The drop files in which BBS packages describe the caller to a door: DOOR32.SYS (the
// line, the speed, the name, the minutes left, the emulation) and DOOR.SYS (the name
// and the minutes left). Parsing knows no files; loading finds one in the node
// directory or at PLKDROPFILE.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/loop/command_line.h"
#include "platform/link_codec.h"

enum class DropCommType : std::uint8_t { Local = 0, Serial = 1, Telnet = 2 };

// DOOR32.SYS's emulation that names a UTF-8 terminal.
constexpr int DROP_EMULATION_UTF8 = 5;
// The speed of a remote line whose drop file gives none (0).
constexpr std::int32_t DROP_FILE_DEFAULT_SPEED = 38400;
// Larger files are not drop files.
constexpr std::size_t DROP_FILE_MAX_BYTES = 16384;

struct DropFileInfo {
  bool hasLink = false;  // DOOR32.SYS: the comm type and handle
  DropCommType comm = DropCommType::Local;
  int handle = -1;
  bool hasSpeed = false;
  std::int32_t baudRate = 0;
  std::string callerName;  // empty: the file names nobody
  bool hasMinutes = false;
  std::int32_t minutesLeft = 0;
  int emulation = -1;      // -1: not given
};

// False with the reason in `problem` for a file that is short, binary or holds a number
// out of range; `info` is then untouched.
bool parseDoor32Sys(std::string_view text, DropFileInfo& info, std::string& problem);
bool parseDoorSys(std::string_view text, DropFileInfo& info, std::string& problem);

enum class DropFileResult { None, Read, Bad };

// A drop file in the node directory may be one the BBS wrote for a door of an earlier
// call. It is this call's only when it is at most this old...
constexpr std::int64_t DROP_FILE_MAX_AGE_SECONDS = 5 * 60;
// ...and none of the files the BBS writes just before it starts an editor is newer than
// it by more than this.
constexpr std::int64_t DROP_FILE_EDITOR_FILE_SLACK_SECONDS = 60;
constexpr const char* BBS_EDITOR_FILES[] = {"MSGINF", "EDITOR.INF", "MSGTMP", "INPUT.MSG"};

// Why the drop file of that name in the current directory belongs to an earlier call
// ("5 minutes old"); empty when it may be this call's.
std::string staleDropFile(std::string_view dosName);

// The drop file of this call: the file named by PLKDROPFILE (either kind, by its name,
// whatever its age), else DOOR32.SYS, else DOOR.SYS in the current directory when it
// is not stale. Bad: `problem` says what, beginning with the file's name; a stale
// file is named there too, and the other kind is still looked for.
DropFileResult loadDropFile(DropFileInfo& info, std::string& problem);

// The line a drop file names for the caller's port, as a port setting would (empty:
// none), and the charset its emulation means.
struct DropFileLine {
  std::string device;
  LinkCharset charset = LinkCharset::Cp437;
};

// What a drop file adds to the command line's choice: a call started without
// parameters becomes the drop file's caller; parameters given on the command line win.
DropFileLine applyDropFile(const DropFileInfo& info, std::size_t argCount, ModeChoice& choice);
