/*
 * Builds the factory configuration record and maps a colour index to its string inside a record,
 * with both colors() overloads going through one template switch.
 */
#include "config/config_record.h"

#include <cstring>

ConfigRecord makeDefaultConfig() {
  ConfigRecord r{};  // capacity, reserved and spare bytes are zero
  // Copies exactly ten bytes, without the terminating NUL; they must equal CONFIG_TAG followed by
  // CONFIG_VERSION, or editorAcceptsConfig refuses a file written from these defaults.
  std::memcpy(r.signature, "PLKINST103", 10);
  r.quoteLineChar = 0xC4;
  const std::uint8_t frame[6] = {0xDA, 0xC0, 0xBF, 0xD9, 0xC4, 0xB3};
  std::memcpy(r.frameChars, frame, sizeof frame);
  r.localDisplay = 1;
  r.highChars = 0;
  r.autoLoadLocalEditor = 0;
  r.localEditorPath = "EDIT.EXE";
  r.localEditorCmdLine = "MSGTMP.";
  r.colorTitle = "0;1;36";
  r.colorStatus = "0;1;4";
  r.colorTimeWarning = "0;1;5;4";
  r.colorPositionMarker = "0;1;5";
  r.colorMessage = "0";
  r.colorLocalStatus = "0;7";
  r.quietMode = 0;
  r.localIdleCheck = 1;
  r.uploadAllowed = UPLOAD_ALL_USERS;
  r.zmodemAutoUpload = UPLOAD_ALL_USERS;
  r.xmodemPath = "DSZ.EXE";
  r.xmodemCmdLine = "port *P speed *S rx *F";
  r.ymodemPath = "DSZ.EXE";
  r.ymodemCmdLine = "port *P speed *S ry *F";
  r.zmodemPath = "DSZ.EXE";
  r.zmodemCmdLine = "port *P speed *S rz *F";
  r.swapDrive = ' ';
  r.quotePrefix = QUOTE_PREFIX_AUTO;
  r.taglinesAtSave = TAGLINES_OFF;
  r.closeFossil = 1;
  r.logFilePath = "SYSTEM.LOG";
  return r;
}

// Set by a function call at start-up, so a global initialised in another source file may run first
// and should call makeDefaultConfig() itself.
const ConfigRecord defaultConfig = makeDefaultConfig();

namespace {

// The six fields are separate members of the file's layout, so they are named one by one.
template <class Record>
auto& colourField(Record& record, int k) {
  switch (k) {
    case COLOUR_TITLE: return record.colorTitle;
    case COLOUR_STATUS: return record.colorStatus;
    case COLOUR_TIME_WARNING: return record.colorTimeWarning;
    case COLOUR_MARKER: return record.colorPositionMarker;
    case COLOUR_MESSAGE: return record.colorMessage;
    // Takes COLOUR_LOCAL_STATUS and also any index out of range: 0 or 7 yields this string too,
    // not an error.
    default: return record.colorLocalStatus;
  }
}

}  // namespace

const ColourString& colors(const ConfigRecord& record, int k) { return colourField(record, k); }

// The reference points into the record, so assigning through it changes that record in place.
ColourString& colors(ConfigRecord& record, int k) { return colourField(record, k); }
