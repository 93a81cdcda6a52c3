// The configuration as plkinst holds it: the record being edited, the copy the quit
// compares it with, and the six colours as PC attributes. Loading (with the creation of
// PENLARK.CFG, the take-over from PENLARK.OLD and the upgrade of earlier versions) and
// saving.
#pragma once

#include <cstdint>
#include <string>

#include "config/config_record.h"
#include "platform/dos_file.h"

constexpr char CONFIG_FILE[] = "PENLARK.CFG";
constexpr char OLD_CONFIG_FILE[] = "PENLARK.OLD";
constexpr char INSTALLER_VERSION[] = " 1.20 - ";

struct InstallerSettings {
  ConfigRecord liveConfig = makeDefaultConfig();
  ConfigRecord savedConfig = makeDefaultConfig();
  std::uint8_t colorAttr[7] = {};  // 1 to 6, as colors()
  // PENLARK.CFG on disk is not what savedConfig holds (a write at start-up failed): the
  // quit then offers to save even without a change.
  bool fileBehind = false;
  // The file loaded and saved (configFileToEdit).
  std::string configPath = CONFIG_FILE;
};
extern InstallerSettings settings;

enum class VersionVerdict : std::uint8_t { current, upgrade, newer, bad };
VersionVerdict checkVersion(const ConfigRecord& record);
// Earlier records to the current version: the signature, " *f" on each command line (or
// its default when it is too short to be one), closeFossil on, a log file name.
void upgradeRecord(ConfigRecord& record);

// Offset of the old-record marker in the file, searched from the end in 4096-byte
// pieces; 0 when there is none (or it starts the file, or a read failed).
std::int64_t findOldRecord(DosFile& file);
// liveConfig from PENLARK.OLD: the defaults, overlaid with the old record when found;
// false when the file holds none.
bool findOldConfig();

// The file plkinst edits: the one penlark started in the current directory would read
// (so a node without its own edits the system directory's); the current directory's
// when penlark would find none, or a PENLARK.OLD waits here to be taken over.
std::string configFileToEdit();

void colorsToAttrs();
void attrsToColors();

DosError saveConfig();
// What a failed save says, with its DOS error code.
std::string cannotWriteText(DosError e);

// What loading has to say: the console text, whether a key is to be waited for after
// it, and the exit code when the program must end (-1: go on).
struct LoadReport {
  std::string text;
  bool waitForKey = false;
  int exitCode = -1;
};
// Asked when PENLARK.CFG holds only part of a record, which penlark refuses: true keeps
// the settings it holds (the rest from the defaults), false takes the defaults. It is
// given the text loading has to say so far, to show before the question.
using KeepPartQuestion = bool (*)(const std::string& textSoFar);
// Loading without the console, for the program and for tests.
LoadReport loadConfigFiles(KeepPartQuestion keepPart);
// Loading as the program does it: the text shown, the key waited for, or the end of the
// program with the report's code (endProgram).
void loadConfig();
