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

// The demonstration's session values.
void applyDemoValues(SessionState& s);
// Puts a choice into the session state (mode flags, parameters, budget, file name).
void applyModeChoice(const ModeChoice& choice, SessionState& s);
