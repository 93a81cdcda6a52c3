// PENLARK.CFG as the door reads it: any file of that name is refused or accepted, and
// an accepted one, however its length bytes lie, paints the screen from its fields.
#include "config/config_file.h"
#include "editor/terminal/session_state.h"
#include "editor/loop/startup.h"
#include "editor/terminal/screen.h"
#include "editor/terminal/screen_paint.h"
#include "editor/terminal/status_line.h"
#include "fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzSessionReset();
  fuzzWriteFile("PENLARK.CFG", data, size);
  ConfigRecord record = makeDefaultConfig();
  ConfigReadResult read = readConfigFile("PENLARK.CFG", record);
  if (!editorAcceptsConfig(read, record)) return 0;
  useConfig(record);
  session.titleText = buildTitleText(config);
  paintFrame();
  showHelpPrompt();
  drawTextArea();
  return 0;
}
