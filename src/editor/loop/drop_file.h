// The drop files in which BBS packages describe the caller to a door: DOOR32.SYS (the
// line, the speed, the name, the minutes left, the emulation) and DOOR.SYS (the name
// and the minutes left). Parsing knows no files; loading finds one in the node
// directory or at PLKDROPFILE.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/loop/command_line.h"
#include "platform/link_codec.h"

// DOOR32.SYS's comm type. 0, "local", is what BBSes write for a door they run on a pty
// or pipe that carries the caller: the caller is on standard input and output whatever
// handle the file names (WWIV names its own socket there).
enum class DropCommType : std::uint8_t { Stdio = 0, Serial = 1, Telnet = 2 };

// DOOR32.SYS's emulation that names a UTF-8 terminal.
constexpr int DROP_EMULATION_UTF8 = 5;
// The speed of a remote line whose drop file gives none (0).
constexpr std::int32_t DROP_FILE_DEFAULT_SPEED = 38400;
// Larger files are not drop files.
constexpr std::size_t DROP_FILE_MAX_BYTES = 16384;

struct DropFileInfo {
  bool hasLink = false;  // DOOR32.SYS: the comm type and handle
  DropCommType comm = DropCommType::Stdio;
  int handle = -1;
  bool hasSpeed = false;
  std::int32_t baudRate = 0;
  std::string callerName;  // empty: the file names nobody
  std::string realName;    // DOOR32.SYS's real name beside the alias in callerName
  std::string file;        // the name it was read under
  bool hasMinutes = false;
  std::int32_t minutesLeft = 0;
  int emulation = -1;      // -1: not given
};

// A file the BBS left, read whole; Failed ("too large", "cannot be read (error 5)")
// with the reason in `problem`.
enum class ReadResult { Missing, Read, Failed };
ReadResult readSmallFile(std::string_view dosName, std::string& bytes, std::string& problem, std::size_t limit);

// The lines of a BBS's small text file without their ends (CR LF or LF); a DOS
// end-of-file mark ends the text. False ("not a text file") for control bytes.
bool splitInfoLines(std::string_view text, std::vector<std::string_view>& lines, std::string& problem);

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
// namedFile (--drop) takes the place of PLKDROPFILE.
DropFileResult loadDropFile(DropFileInfo& info, std::string& problem, std::string_view namedFile = {});

// The line a drop file names for the caller's port, as a port setting would (empty:
// none), and the charset its emulation means.
struct DropFileLine {
  std::string device;
  LinkCharset charset = LinkCharset::Cp437;
};

// Comm type 0, with any handle: the caller is on standard input and output. A drop file
// never makes a call without a caller's line.
bool callerOnStdio(const DropFileInfo& info);

// What a drop file adds to the command line's choice: a call started without
// parameters becomes the drop file's caller; parameters given on the command line win.
// telnet: whether the door speaks telnet on a telnet socket (false where the BBS
// already does on the socket it passes).
DropFileLine applyDropFile(const DropFileInfo& info, std::size_t argCount, ModeChoice& choice,
                           bool telnet = true);
