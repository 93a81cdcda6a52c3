#include "installer/config_load.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "config/config_file.h"
#include "installer/colour_codes.h"
#include "platform/console.h"
#include "platform/program_files.h"
#include "platform/program_exit.h"
#include "platform/tui/tui_screen.h"

InstallerSettings settings;

namespace {

constexpr char OLD_MARKER[] = "PLKINST100";
constexpr std::size_t MARKER_SIZE = 10;
constexpr std::size_t SEARCH_BUFFER = 4096;
constexpr std::size_t SEARCH_STEP = SEARCH_BUFFER - MARKER_SIZE;

const char* const BAD_SIGNATURE =
    "Bad configuration file. Delete it and run PLKINST again to build a new\r\nconfiguration file.\r\n";

// Saves at start-up; a failure is told and remembered, never passed over.
void saveDuringLoad(LoadReport& report) {
  DosError e = saveConfig();
  if (e != DOS_OK) {
    report.text += "\r\n" + cannotWriteText(e) + "\r\n";
    settings.fileBehind = true;
  }
}

// The factory defaults, written at once so that penlark finds a file it accepts.
void startFromDefaults(LoadReport& report) {
  report.text += std::string(CONFIG_FILE) + " not found. Using default values...";
  settings.liveConfig = defaultConfig;
  saveDuringLoad(report);
  report.text += "\r\nPress any key.";
  report.waitForKey = true;
}

// A current record cut short: the door refuses it, so it is written whole before the
// menu, from what it holds or from the defaults, as the sysop chooses.
void completeCutRecord(LoadReport& report, std::size_t count, KeepPartQuestion keepPart) {
  if (count <= offsetof(ConfigRecord, bbsName)) {
    // Nothing past the signature: no setting to keep.
    report.text += std::string(CONFIG_FILE) + (count == 0 ? " is empty" : " holds no settings") +
                   ", and penlark cannot use it. Using default values...";
    settings.liveConfig = defaultConfig;
    saveDuringLoad(report);
    report.text += "\r\nPress any key.";
    report.waitForKey = true;
    return;
  }
  report.text += std::string(CONFIG_FILE) + " holds only " + std::to_string(count) + " of the " +
                 std::to_string(CONFIG_SIZE) + " bytes of a configuration, and penlark cannot use it.\r\n";
  if (!keepPart(report.text)) settings.liveConfig = defaultConfig;
  report.text.clear();  // shown with the question
  saveDuringLoad(report);
  if (settings.fileBehind) {
    report.text += "\r\nPress any key.";
    report.waitForKey = true;
  }
}

// The version check of a record that is not the current version; false when the
// program must end.
bool versionCheck(LoadReport& report) {
  switch (checkVersion(settings.liveConfig)) {
    case VersionVerdict::current:
      return true;
    case VersionVerdict::newer:
      report.text += "Configuration file is newer than PLKINST. use the new PLKINST\r\nprogram.\r\n";
      report.exitCode = 1;
      return false;
    case VersionVerdict::bad:
      report.text += "Bad configuration file. Delete " + std::string(CONFIG_FILE) +
                     " and run PLKINST again\r\nTo build a new one\r\n";
      report.exitCode = 1;
      return false;
    case VersionVerdict::upgrade:
      break;
  }
  report.text += std::string("Automatic connfiguration upgrade to version ") + INSTALLER_VERSION + "\r\n";
  upgradeRecord(settings.liveConfig);
  saveDuringLoad(report);
  report.text += "\r\nPress any key\r\n";
  report.waitForKey = true;
  return true;
}

std::size_t searchPiece(const std::uint8_t* buf, std::size_t n) {
  const std::uint8_t* end = buf + n;
  const std::uint8_t* hit = std::search(buf, end, OLD_MARKER, OLD_MARKER + MARKER_SIZE);
  return hit == end ? SIZE_MAX : static_cast<std::size_t>(hit - buf);
}

}  // namespace

VersionVerdict checkVersion(const ConfigRecord& record) {
  auto cmp = [&](const char* v) { return std::memcmp(record.signature + 7, v, 3); };
  if (cmp(CONFIG_VERSION) == 0) return VersionVerdict::current;
  if (cmp("102") > 0 && cmp("999") < 0) return VersionVerdict::newer;
  if (cmp("100") >= 0 && cmp("102") <= 0) return VersionVerdict::upgrade;
  return VersionVerdict::bad;
}

void upgradeRecord(ConfigRecord& r) {
  std::memcpy(r.signature + 7, CONFIG_VERSION, 3);
  PString<32>* lines[] = {&r.xmodemCmdLine, &r.ymodemCmdLine, &r.zmodemCmdLine};
  const PString<32>* defaults[] = {&defaultConfig.xmodemCmdLine, &defaultConfig.ymodemCmdLine,
                                   &defaultConfig.zmodemCmdLine};
  for (int i = 0; i < 3; ++i) {
    if (lines[i]->length() > 3) {
      lines[i]->append(" *f");
    } else {
      *lines[i] = *defaults[i];
    }
  }
  r.closeFossil = 1;
  if (r.logFilePath.empty()) r.logFilePath = "SYSTEM.LOG";
}

std::int64_t findOldRecord(DosFile& file) {
  std::int64_t size = 0;
  if (dosFileSize(file, size) != DOS_OK) return 0;
  std::uint8_t* buf = new (std::nothrow) std::uint8_t[SEARCH_BUFFER];
  if (!buf) return 0;
  std::int64_t pos = std::max<std::int64_t>(0, size - static_cast<std::int64_t>(SEARCH_BUFFER));
  std::size_t n = 0;
  std::int64_t found = 0;
  if (dosSeek(file, pos) == DOS_OK && dosRead(file, buf, SEARCH_BUFFER, n) == DOS_OK) {
    std::size_t at = searchPiece(buf, n);
    if (at != SIZE_MAX) found = pos + static_cast<std::int64_t>(at);
    while (found == 0 && pos > 0 && at == SIZE_MAX) {
      // The first bytes searched follow the next piece, so a marker across the seam is
      // found. The last piece is only what lies before pos: a piece that overlapped the
      // bytes already searched would put them out of order at the seam.
      std::memcpy(buf + SEARCH_STEP, buf, MARKER_SIZE);
      std::int64_t next = std::max<std::int64_t>(0, pos - static_cast<std::int64_t>(SEARCH_STEP));
      std::size_t want = static_cast<std::size_t>(pos - next);
      if (dosSeek(file, next) != DOS_OK || dosRead(file, buf, want, n) != DOS_OK) break;
      std::memmove(buf + n, buf + SEARCH_STEP, MARKER_SIZE);
      at = searchPiece(buf, n + MARKER_SIZE);
      pos = next;
      if (at != SIZE_MAX) found = pos + static_cast<std::int64_t>(at);
    }
  }
  delete[] buf;
  return found;
}

bool findOldConfig() {
  settings.liveConfig = defaultConfig;
  DosFile f;
  if (dosOpen(OLD_CONFIG_FILE, DosOpenMode::Read, f) != DOS_OK) return false;
  std::int64_t at = findOldRecord(f);
  // What the file holds of the record; the bytes it lacks keep their defaults.
  ConfigRecord copy = defaultConfig;
  std::size_t n = 0;
  bool found = at > 0 && dosSeek(f, at) == DOS_OK && dosRead(f, recordBytes(copy), CONFIG_SIZE, n) == DOS_OK;
  dosClose(f);
  if (found) std::memcpy(recordBytes(settings.liveConfig), recordBytes(copy), n);
  return found;
}

std::string configFileToEdit() {
  if (dosFileExists(CONFIG_FILE) || dosFileExists(OLD_CONFIG_FILE)) return CONFIG_FILE;
  String255 path;
  if (findProgramFile(CONFIG_FILE, path)) return std::string(path.view());
  return CONFIG_FILE;
}

void colorsToAttrs() {
  for (int k = 1; k <= 6; ++k) {
    std::uint8_t a = parseColor(colors(settings.liveConfig, k).view());
    if (k == COLOUR_TIME_WARNING || k == COLOUR_MARKER) a &= 0x7F;
    settings.colorAttr[k] = a;
  }
}

void attrsToColors() {
  for (int k = 1; k <= 6; ++k) {
    std::uint8_t a = settings.colorAttr[k];
    if (k == COLOUR_TIME_WARNING || k == COLOUR_MARKER) a |= 0x80;
    colors(settings.liveConfig, k) = formatColor(a);
  }
}

std::string cannotWriteText(DosError e) {
  return "Cannot write " + std::string(CONFIG_FILE) + " (DOS error " + std::to_string(e) + ").";
}

DosError saveConfig() {
  DosError e = writeConfigFile(settings.configPath, settings.liveConfig);
  if (e == DOS_OK) settings.fileBehind = false;
  return e;
}

LoadReport loadConfigFiles(KeepPartQuestion keepPart) {
  LoadReport report;
  settings = InstallerSettings{};
  settings.configPath = configFileToEdit();
  settings.liveConfig = defaultConfig;
  ConfigReadResult read = readConfigFile(settings.configPath, settings.liveConfig);
  bool missing = read.error == DOS_FILE_NOT_FOUND || read.error == DOS_PATH_NOT_FOUND;
  if (!missing) {
    if (read.error != DOS_OK && read.error != DOS_READ_FAULT) {
      // There but not to be opened (a directory, no permission): told, never replaced
      // by the defaults.
      report.text += std::string(CONFIG_FILE) + " cannot be read (DOS error " + std::to_string(read.error) +
                     ").\r\n";
      report.exitCode = 1;
      return report;
    }
    if (read.error != DOS_OK || std::memcmp(settings.liveConfig.signature, CONFIG_TAG, 7) != 0) {
      report.text += BAD_SIGNATURE;
      report.exitCode = 1;
      return report;
    }
    bool current = checkVersion(settings.liveConfig) == VersionVerdict::current;
    if (!versionCheck(report)) return report;
    if (current && !editorAcceptsConfig(read, settings.liveConfig)) completeCutRecord(report, read.count, keepPart);
  } else if (!dosFileExists(OLD_CONFIG_FILE)) {
    startFromDefaults(report);
  } else if (!findOldConfig()) {
    // Left as it is: whatever it holds (a renamed PENLARK.CFG, say) is not lost.
    report.text += std::string(OLD_CONFIG_FILE) + " holds no settings of the previous version; it is left as it is.\r\n";
    startFromDefaults(report);
  } else {
    if (!versionCheck(report)) return report;
    // The old settings are gone only once the new file holds them.
    if (!settings.fileBehind) dosDelete(OLD_CONFIG_FILE);
  }
  colorsToAttrs();
  attrsToColors();
  settings.savedConfig = settings.liveConfig;
  return report;
}

namespace {

bool askKeepPart(const std::string& textSoFar) {
  consoleWriteText(textSoFar + "Keep the settings it holds, the rest from the defaults? (Y/N) ");
  for (;;) {
    std::uint8_t ch = static_cast<std::uint8_t>(std::toupper(tuiReadChar()));
    if (ch == 'Y' || ch == 'N') {
      consoleWriteText(std::string(1, static_cast<char>(ch)) + "\r\n");
      return ch == 'Y';
    }
  }
}

}  // namespace

void loadConfig() {
  LoadReport report = loadConfigFiles(askKeepPart);
  consoleWriteText(report.text);
  if (report.exitCode >= 0) endProgram(report.exitCode);
  if (report.waitForKey) tuiReadKeyWord();
}
