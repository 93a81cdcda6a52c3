// Reading a text file into the message and writing the message to one, and the
// dispatcher of the search and file commands. A privileged user names the files; every
// other caller works with PENLARK.TMP in the current directory, which carries the
// caller's name on its first line and is read back only by that caller.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/terminal/key_input.h"
#include "platform/dos_file.h"

constexpr char EXCHANGE_FILE[] = "PENLARK.TMP";
constexpr int IMPORT_TAB_SIZE = 8;
constexpr int IMPORT_NOTICE_AFTER = 20;  // lines read before the loading notice shows
constexpr std::size_t IMPORT_MEMORY_RESERVE = 500;

constexpr char LOADING_NOTICE[] = "   Loading file. Please wait.                ";
constexpr char CONTROLS_REMOVED[] = "Control chars removed";
constexpr char TABS_EXPANDED[] = "Tabs expanded to spaces";
constexpr char OVERWRITE_QUESTION[] = "File exists. overwrite? (Y/N) ";
constexpr char MESSAGE_STORED[] = "Message stored.";

struct FileState {
  // The first file error since it was last read; 0 when none (read by reportFileError).
  DosError pendingError = DOS_OK;
};
extern FileState fileState;

// Keeps the first error until reportFileError takes it.
void noteFileError(DosError error);

// What an import met, for the notices shown after it.
struct ImportReport {
  bool tooLong = false;          // memory or the line limit stopped it
  bool controlsRemoved = false;
  bool tabsExpanded = false;
  std::int32_t linesRead = 0;
};

// Inserts the lines of an open reader after lineNumber (in/out: on return the last line
// inserted), wrapping long lines at 76 columns; nothing goes at maxLines or above.
ImportReport importLines(DosTextReader& reader, std::int32_t& lineNumber, std::int32_t maxLines);

// Reads a text file into the message after lineNumber (in/out, as importLines).
// wholeFile: the file is to be written back (the local file), so a 1Ah byte before its
// last one is text, shown as a blank with the notice of removed controls.
void importFile(std::string_view fileName, std::int32_t& lineNumber, std::int32_t maxLines,
                bool wholeFile = false);

// The message in the export format: one line per paragraph, soft ends as one blank and
// forced ones (a word longer than the line) as nothing, so that reading it back wraps
// the same text again.
std::string exportText();
// Writes the message to the file; true when "Message stored." was shown.
bool exportMessage(std::string_view fileName);

// Takes and clears the pending file error; shows its text and waits for a key when there
// was one, and returns true then.
bool reportFileError();
// The text reportFileError shows for an error code.
std::string fileErrorText(DosError error);

// Search and file commands of the main loop: CMD_FIND, CMD_REPLACE, CMD_READ_FILE,
// CMD_WRITE_FILE and CMD_SAVE_AS (the save of local-file mode). True when the message
// was written to a file ("Message stored." was shown).
bool fileAndSearchCommand(EditCommand command);

// For a new message: the remembered prompt texts are emptied.
void forgetPromptTexts();
// Local-file mode at the start of a message: the file is offered at the save prompt and
// loaded into the empty message.
void loadLocalFile();
