// penlark's start-up: configuration, command line, mode and link, then the session.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/config_record.h"
#include "platform/pstring.h"

constexpr char CONFIG_FILE_NAME[] = "PENLARK.CFG";
constexpr char PROGRAM_NAME[] = "Penlark";
constexpr char TITLE_PREFIX[] = "Penlark 1.20 - ";

// "Penlark 1.20 - " + board name, a blank and network address, with the trailing
// blanks of that part removed; cut to 80 characters.
PString<80> buildTitleText(const ConfigRecord& record);

// Finds, reads and checks PENLARK.CFG into `config`; ends the program
// with the configuration messages when it is missing or bad.
void loadConfiguration();

// The door's whole run: start-up, the session, and the exit path once the session
// ends. Returns the exit code for main.
int runPenlark(const std::vector<std::string>& args);
