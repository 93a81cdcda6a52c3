// A scratch directory for tests, made current for the test's lifetime and removed with
// everything in it afterwards.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/plk-test-XXXXXX";
    path_ = mkdtemp(tmpl) ? tmpl : "";
    char* old = getcwd(nullptr, 0);
    old_ = old ? old : "/";
    std::free(old);
    if (!path_.empty() && chdir(path_.c_str()) != 0) path_.clear();
  }
  ~TempDir() {
    if (chdir(old_.c_str()) != 0) { /* nothing better to do in a destructor */ }
    std::error_code ec;
    if (!path_.empty()) {
      // Give back permissions a test took away, so the removal succeeds.
      for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
        chmod(e.path().c_str(), 0700);
      std::filesystem::remove_all(path_, ec);
    }
  }
  const std::string& path() const { return path_; }

  static void write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  // Whether a whole-or-nothing save left its new file behind (dosReplaceFile's ".plk-").
  static bool holdsTempFile() {
    for (auto& e : std::filesystem::directory_iterator("."))
      if (e.path().filename().string().rfind(".plk-", 0) == 0) return true;
    return false;
  }
  // Sets a file's time to `secondsAgo` before now, as a file of an earlier call.
  static bool age(const std::string& name, int secondsAgo) {
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= secondsAgo;
    times[1] = times[0];
    return utimensat(AT_FDCWD, name.c_str(), times, 0) == 0;
  }
  static std::string read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_, old_;
};
