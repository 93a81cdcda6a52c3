// penlark's command line: four numbers for a caller, one file name for local editing,
// nothing for the demonstration.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/terminal/session_state.h"

enum class SessionMode { Demo, LocalFile, Caller };

// The longest file name local-file mode takes; a longer one is refused, never cut, so
// the file saved is always the file loaded.
constexpr std::size_t LOCAL_FILE_NAME_MAX = 32;

// A number as the command line writes it: leading blanks, then an optional sign and
// decimal digits, or "$" and hexadecimal digits; nothing after them and no overflow of
// 32 bits. False (value untouched) for anything else.
bool parseParameter(std::string_view text, std::int32_t& value);

// The four parameters with the default of each one missing or invalid.
SessionParams parseSessionParams(const std::vector<std::string>& args);

struct ModeChoice {
  SessionMode mode = SessionMode::Demo;
  SessionParams params;
  std::uint16_t refreshBudget = 2000;
  std::string localFileName;  // local-file mode only
  bool fileNameTooLong = false;
};

// Changed cells per refresh burst for a caller at this speed (2000 without a link).
std::uint16_t refreshBudgetFor(std::int32_t baudRate);

// The mode and its values from the parameters, before the demonstration's own values
// (set once its notice has been answered).
ModeChoice chooseMode(const std::vector<std::string>& args);

// `penlark --help` (-h) or `penlark --version` (-V) alone asks for a text on standard
// output instead of a session; a file of such a name is still edited as ./-h.
enum class InfoRequest { none, help, version };
InfoRequest infoRequest(const std::vector<std::string>& args);
// The text the request prints; empty for none.
std::string infoText(InfoRequest request);

// What a BBS package may put before (or instead of) the four numbers, each option
// followed by its value ("--msg FILE" or "--msg=FILE").
// The speed of a caller's line the options name without a speed.
constexpr std::int32_t DOOR_OPTION_DEFAULT_SPEED = 38400;

enum class TelnetChoice { unset, yes, no };
struct DoorOptions {
  std::string messageFile;  // --msg: the message to edit and save back
  std::string nodeDir;      // --node: changed into before anything is read
  int socket = -1;          // --socket: the caller's line is this open descriptor
  TelnetChoice telnet = TelnetChoice::unset;  // --telnet yes|no
  bool hasMinutes = false, hasSpeed = false;
  std::int32_t minutes = 0, speed = 0;
  std::int32_t cols = 0, rows = 0;  // --cols, --rows: the caller's terminal, 0 when not given
  std::string dropFile;     // --drop: as PLKDROPFILE
  std::vector<std::string> positional;  // what is left: the four numbers or a file name
  // Any option at all: the BBS started the door, never the demonstration.
  bool given = false;
};

// Splits the options from the positional parameters; all after "--" are positional.
// False with the reason in `problem` for an option without its value, with a value it
// cannot take, or unknown (anything else starting with "-" but a number or "-" alone).
bool parseDoorOptions(const std::vector<std::string>& args, DoorOptions& options, std::string& problem);

// Whether a telnet socket line speaks telnet: --telnet, else PLKTELNET ("yes"/"no"),
// else yes. False with the reason for a PLKTELNET that is neither.
bool telnetWanted(TelnetChoice option, std::string_view environment, bool& wanted, std::string& problem);

// Options win over the positional numbers: the speed, the minutes and the link.
void applyDoorOptions(const DoorOptions& options, ModeChoice& choice);

// The demonstration's session values.
void applyDemoValues(SessionState& s);
// Puts a choice into the session state (mode flags, parameters, budget, file name).
void applyModeChoice(const ModeChoice& choice, SessionState& s);
