// For the tools' unit tests: a caller whose scripted keys are all there at once and
// whose screen image is kept at every key read, and a scratch node directory that is
// the current directory while a test runs.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "editor/terminal/terminal_test_support.h"
#include "editor/tools/tools_reset.h"
#include "platform/host_env.h"

class ScriptedCaller : public FakeCaller {
 public:
  std::deque<unsigned char> keys;
  // The caller's screen image (rows 1-24 joined by newlines) as the wait for each key
  // began: what the caller had in front of them when they pressed it.
  std::vector<std::string> screenAtKey;

  void type(std::string_view bytes) {
    for (char c : bytes) keys.push_back(static_cast<unsigned char>(c));
  }

  // One key a read, as the editor asks for them; the first look after a key (for the
  // next key or for the carrier) is where the wait for the next one begins.
  long read(std::uint8_t* into, std::size_t room) override {
    noteWait();
    if (lastKey_ < 0) lastKey_ = monotonicMillis();
    if (keys.empty()) {
      // Waiting long for a key the script does not hold ends the test binary, so a
      // command that reads too many keys fails instead of hanging.
      if (monotonicMillis() - lastKey_ > 3000) {
        // The abort fails the test whether or not the reason gets out.
        static_cast<void>(std::fprintf(stderr, "key script exhausted: the code under test waits for another key\n"));
        std::abort();
      }
      return 0;
    }
    if (room == 0) return 0;
    waitBegins_ = true;
    into[0] = keys.front();
    keys.pop_front();
    lastKey_ = monotonicMillis();
    return 1;
  }
  bool carrier() override { return true; }

 private:
  bool waitBegins_ = true;
  long long lastKey_ = -1;  // when the last key went, on the test's clock

  void noteWait() {
    if (!waitBegins_) return;
    waitBegins_ = false;
    std::string image;
    for (int row = 0; row < SCREEN_ROWS; ++row)
      image.append(reinterpret_cast<const char*>(screen.desiredScreen[row]), SCREEN_COLS).push_back('\n');
    screenAtKey.push_back(image);
  }
};

// A fresh caller session (TerminalTest) whose keys come from `caller`.
class ToolsTest : public TerminalTest {
 protected:
  ScriptedCaller caller;
  void SetUp() override {
    TerminalTest::SetUp();
    resetToolsState();
    useCaller(caller);
  }
};

class ScratchDirectory {
 public:
  ScratchDirectory() {
    char name[] = "/tmp/plk-tools-XXXXXX";
    if (mkdtemp(name)) dir_ = name;
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    unsetenv("PLKPATH");
  }
  ~ScratchDirectory() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void write(const std::string& name, std::string_view bytes) const {
    std::ofstream(dir_ / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_, old_;
};

// True when a file of this name lies next to the test program, where the program-file
// search would find it even without one in the current directory.
inline bool besideProgram(const std::string& name) {
  std::filesystem::path exe = programPath();
  return !exe.empty() && std::filesystem::exists(exe.parent_path() / name);
}

// Row of the screen image, 1-based.
inline std::string screenRow(int row) {
  return std::string(reinterpret_cast<const char*>(screen.desiredScreen[row - 1]), SCREEN_COLS);
}
inline std::string imageRow(const std::string& image, int row) {
  return image.substr(static_cast<std::size_t>(row - 1) * (SCREEN_COLS + 1), SCREEN_COLS);
}

// The project's data directory, for tests of the shipped files.
inline std::filesystem::path dataDirectory() {
  return std::filesystem::path(__FILE__).parent_path() / "../../../data";
}
