// The configuration record: the one 532-byte block of PENLARK.CFG, the whole contract
// between plkinst (which writes it) and penlark (which reads it at start-up). The
// struct is the file layout byte for byte, so it is read and written as one block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pstring.h"

constexpr std::size_t CONFIG_SIZE = 532;
constexpr char CONFIG_VERSION[] = "103";
constexpr char CONFIG_TAG[] = "PLKINST";  // the signature is the tag and three version digits
// The release of both programs, as --version prints it.
constexpr char PROGRAM_VERSION[] = "1.20";

// Who may upload message text by external protocol; any other value refuses.
enum UploadPermission : std::uint8_t {
  UPLOAD_ALL_USERS = 0,
  UPLOAD_PRIVILEGED_ONLY = 1,
  UPLOAD_NONE = 2,
};

// Colour indexes into the six SGR strings, in record order.
enum ColourIndex : std::uint8_t {
  COLOUR_TITLE = 1,
  COLOUR_STATUS = 2,
  COLOUR_TIME_WARNING = 3,
  COLOUR_MARKER = 4,
  COLOUR_MESSAGE = 5,
  COLOUR_LOCAL_STATUS = 6,
};

// What the quote window puts before each line it quotes. Zero is the factory value,
// and what files of earlier versions hold where the sysop chose nothing (or "None",
// which was zero then): the initials wherever the BBS or the replied message names the
// author, the lines as they are where nobody is named. A value not listed reads as zero.
enum QuotePrefix : std::uint8_t {
  QUOTE_PREFIX_AUTO = 0,
  QUOTE_PREFIX_INITIALS = 1,  // the author's initials (" JD> "), else the quote string
  QUOTE_PREFIX_STRING = 2,    // the quote string " > " always
  QUOTE_PREFIX_NONE = 3,      // the lines as they are, whoever wrote them
};

// Whether the door writes a tagline to the BBS's tagline file at save. Files of earlier
// versions hold 1 in this byte, the factory value, so only 2 means on.
enum TaglinesAtSave : std::uint8_t {
  TAGLINES_OFF = 1,
  TAGLINES_ON = 2,
};

using ColourString = PString<11>;

struct ConfigRecord {
  char signature[10];
  std::uint8_t reserved1[4];
  PString<50> bbsName;
  PString<15> netAddress;
  std::uint8_t quoteLineChar;
  std::uint8_t frameChars[6];  // upper-left, lower-left, upper-right, lower-right, horizontal, vertical
  std::uint8_t localDisplay;
  std::uint8_t highChars;
  std::uint8_t autoLoadLocalEditor;
  PString<32> localEditorPath;
  PString<32> localEditorCmdLine;
  ColourString colorTitle;
  ColourString colorStatus;
  ColourString colorTimeWarning;
  ColourString colorPositionMarker;
  ColourString colorMessage;
  ColourString colorLocalStatus;
  std::uint8_t quietMode;
  std::uint8_t localIdleCheck;
  std::uint8_t uploadAllowed;     // UploadPermission
  std::uint8_t zmodemAutoUpload;  // UploadPermission
  PString<32> xmodemPath;
  PString<32> xmodemCmdLine;
  PString<32> ymodemPath;
  PString<32> ymodemCmdLine;
  PString<32> zmodemPath;
  PString<32> zmodemCmdLine;
  std::uint8_t swapDrive;
  std::uint8_t quotePrefix;     // QuotePrefix: what the quote window puts before a quoted line
  std::uint8_t taglinesAtSave;  // TaglinesAtSave: TAGLINES_ON writes one at save, any other value none
  std::uint8_t closeFossil;
  PString<32> logFilePath;
  std::uint8_t spare[64];
};

static_assert(sizeof(ConfigRecord) == CONFIG_SIZE);
static_assert(alignof(ConfigRecord) == 1);
static_assert(offsetof(ConfigRecord, signature) == 0);
static_assert(offsetof(ConfigRecord, reserved1) == 10);
static_assert(offsetof(ConfigRecord, bbsName) == 14);
static_assert(offsetof(ConfigRecord, netAddress) == 65);
static_assert(offsetof(ConfigRecord, quoteLineChar) == 81);
static_assert(offsetof(ConfigRecord, frameChars) == 82);
static_assert(offsetof(ConfigRecord, localDisplay) == 88);
static_assert(offsetof(ConfigRecord, highChars) == 89);
static_assert(offsetof(ConfigRecord, autoLoadLocalEditor) == 90);
static_assert(offsetof(ConfigRecord, localEditorPath) == 91);
static_assert(offsetof(ConfigRecord, localEditorCmdLine) == 124);
static_assert(offsetof(ConfigRecord, colorTitle) == 157);
static_assert(offsetof(ConfigRecord, colorStatus) == 169);
static_assert(offsetof(ConfigRecord, colorTimeWarning) == 181);
static_assert(offsetof(ConfigRecord, colorPositionMarker) == 193);
static_assert(offsetof(ConfigRecord, colorMessage) == 205);
static_assert(offsetof(ConfigRecord, colorLocalStatus) == 217);
static_assert(offsetof(ConfigRecord, quietMode) == 229);
static_assert(offsetof(ConfigRecord, localIdleCheck) == 230);
static_assert(offsetof(ConfigRecord, uploadAllowed) == 231);
static_assert(offsetof(ConfigRecord, zmodemAutoUpload) == 232);
static_assert(offsetof(ConfigRecord, xmodemPath) == 233);
static_assert(offsetof(ConfigRecord, xmodemCmdLine) == 266);
static_assert(offsetof(ConfigRecord, ymodemPath) == 299);
static_assert(offsetof(ConfigRecord, ymodemCmdLine) == 332);
static_assert(offsetof(ConfigRecord, zmodemPath) == 365);
static_assert(offsetof(ConfigRecord, zmodemCmdLine) == 398);
static_assert(offsetof(ConfigRecord, swapDrive) == 431);
static_assert(offsetof(ConfigRecord, quotePrefix) == 432);
static_assert(offsetof(ConfigRecord, taglinesAtSave) == 433);
static_assert(offsetof(ConfigRecord, closeFossil) == 434);
static_assert(offsetof(ConfigRecord, logFilePath) == 435);
static_assert(offsetof(ConfigRecord, spare) == 468);

// The factory defaults: what plkinst creates and what "Restore defaults" starts from.
ConfigRecord makeDefaultConfig();
extern const ConfigRecord defaultConfig;

// Colour string k (a ColourIndex, 1 <= k <= 6).
const ColourString& colors(const ConfigRecord& record, int k);
ColourString& colors(ConfigRecord& record, int k);

// The record as raw bytes, for one-block reads and writes.
inline std::uint8_t* recordBytes(ConfigRecord& r) { return reinterpret_cast<std::uint8_t*>(&r); }
inline const std::uint8_t* recordBytes(const ConfigRecord& r) {
  return reinterpret_cast<const std::uint8_t*>(&r);
}
