// The editor's session: what start-up learns from PENLARK.CFG and the command line,
// the mode, the console flags and who is calling. Set at start-up, read everywhere.
#pragma once

#include <cstdint>

#include "config/colour_sgr.h"
#include "config/config_record.h"
#include "platform/pstring.h"

// Where an upload by an external protocol arrives, in the node directory.
constexpr char UPLOAD_FILE[] = "PENLARK.DSZ";
// A file import stopped short of its end, and an upload too large for the message.
constexpr char FILE_TOO_LONG[] = "File too long: lines discarded";

struct SessionParams {
  std::int32_t port = 1;          // serial port, 1 = first; the line is given port - 1
  std::int32_t baudRate = 1200;   // 0: no remote caller, the link is not opened
  std::int32_t minutesLeft = 30;
  std::int32_t idleLimit = 60;    // seconds; 0 = no idle limit
};

struct SessionState {
  SessionParams params;
  bool demoMode = false;
  bool localFileMode = false;
  PString<32> localFileName;
  std::uint16_t refreshBudget = 2000;  // changed cells per refresh burst
  PString<80> titleText;

  // Console flags: where output goes and which keyboards are read.
  bool linkOpen = false;       // the caller's port answered
  bool remoteInput = false;    // the caller's bytes are read as keys (Alt-U toggles it)
  bool remoteOutput = false;   // characters are transmitted to the caller
  bool localEcho = false;      // output is mirrored on the local screen
  bool localKeyboard = false;  // the sysop's keys are read

  PString<60> callerName;
  bool privileged = false;
};

extern SessionState session;
extern ConfigRecord config;  // PENLARK.CFG as read at start-up
// config's colours as the caller's line gets them.
extern StandardColours configColours;
// Takes a configuration: the record and its colours together.
void useConfig(const ConfigRecord& record);
