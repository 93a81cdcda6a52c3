// For the unit tests of the prompts, the file commands and search and replace: a caller
// on line (ToolsTest) with an empty message on a fresh heap, helpers to set and read
// the message, and a scratch directory as the node's current directory.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/message/editor_state.h"
#include "editor/message/line_store.h"
#include "editor/message/message_lines_test_support.h"
#include "editor/tools/message_files.h"
#include "editor/tools/prompt_input.h"
#include "editor/tools/search_replace.h"
#include "editor/tools/tools_test_support.h"
#include "platform/heap.h"
#include "platform/temp_dir.h"

class FilesTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    heapInit(HEAP_DEFAULT_SIZE);
    initLineStores();
    session.callerName = "Jane Doe";
  }

  // Keys the caller has typed ahead: all there at once.
  void keys(std::string_view bytes) { caller.type(bytes); }
  bool allKeysRead() const { return caller.keys.empty(); }

  // Row 2 as the caller had it in front of them at the last key they pressed.
  std::string rowAtLastKey(int r) const {
    return caller.screenAtKey.empty() ? std::string() : imageRow(caller.screenAtKey.back(), r);
  }

  // Whether the text was on the caller's screen at any key, or is there now.
  bool everShown(std::string_view text) const {
    for (const std::string& image : caller.screenAtKey)
      if (image.find(text) != std::string::npos) return true;
    for (int r = 1; r <= SCREEN_ROWS; ++r)
      if (screenRow(r).find(text) != std::string::npos) return true;
    return false;
  }

  static void writeFile(const std::string& name, const std::string& bytes) { TempDir::write(name, bytes); }
  static std::string readFile(const std::string& name) { return TempDir::read(name); }

  TempDir dir;  // the node's current directory for the test
};
