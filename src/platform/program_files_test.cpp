/*
 * Exercises the file search against real files in a temporary directory, changing PLKPATH to steer
 * it from one place to the next. The fixture puts a help file in a subdirectory and restores the
 * variable afterwards, so one test's setting does not reach another. Several tests also check the
 * path text handed back, not just whether a file was found.
 */
#include "platform/program_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <utility>

#include "platform/temp_dir.h"

class ProgramFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("PLKPATH");
    saved_ = old ? old : "";
    // Tells an unset variable from one set to nothing, which the saved text alone cannot.
    had_ = old != nullptr;
    mkdir("files", 0700);
    TempDir::write("files/PENLARK.HLP", "help");
  }
  void TearDown() override {
    if (had_) setenv("PLKPATH", saved_.c_str(), 1); else unsetenv("PLKPATH");
  }
  TempDir dir_;
  std::string saved_;
  bool had_ = false;
};

TEST_F(ProgramFiles, CurrentDirectoryComesFirst) {
  // The name differs in case from the one asked for, yet it matches, and the path returned keeps
  // the spelling asked for.
  TempDir::write("penlark.hlp", "here");
  setenv("PLKPATH", "files", 1);
  String255 path;
  EXPECT_TRUE(findProgramFile("PENLARK.HLP", path));
  EXPECT_EQ("PENLARK.HLP", path.view());
}

TEST_F(ProgramFiles, PlkpathWithOrWithoutTrailingSeparator) {
  for (const char* p : {"files", "files\\", "files/"}) {
    setenv("PLKPATH", p, 1);
    String255 path;
    EXPECT_TRUE(findProgramFile("PENLARK.HLP", path)) << p;
    EXPECT_TRUE(fileExists(path.view())) << path.view();
  }
  setenv("PLKPATH", "files", 1);
  String255 path;
  findProgramFile("PENLARK.HLP", path);
  EXPECT_EQ("files\\PENLARK.HLP", path.view());
}

TEST_F(ProgramFiles, BareDriveGetsNoBackslash) {
  // Drive E stands for the subdirectory here, so the joined "E:PENLARK.HLP" can name a real file.
  setenv("PLKDRIVE_E", (dir_.path() + "/files").c_str(), 1);
  setenv("PLKPATH", "E:", 1);
  String255 path;
  EXPECT_TRUE(findProgramFile("PENLARK.HLP", path));
  EXPECT_EQ("E:PENLARK.HLP", path.view());
  unsetenv("PLKDRIVE_E");
}

TEST_F(ProgramFiles, NotFoundEndsBesideTheProgram) {
  unsetenv("PLKPATH");
  String255 path;
  EXPECT_FALSE(findProgramFile("NOSUCH.FIL", path));
  // The last path tried is in the data directory beside the running program's.
  EXPECT_EQ('/', path.at(1));
  EXPECT_TRUE(path.view().ends_with("/NOSUCH.FIL"));
}

TEST_F(ProgramFiles, DirectoryOfTheNameIsNotAFile) {
  mkdir("PENLARK.CFG", 0700);
  unsetenv("PLKPATH");
  String255 path;
  EXPECT_FALSE(findProgramFile("PENLARK.CFG", path));
}

TEST_F(ProgramFiles, OverlongPathIsSkippedNotCut) {
  // Cut to 255 bytes this path would name files/PENLARK.HLP's neighbour, or anything.
  std::string longDir = "files/" + std::string(240, 'd') + "/";
  // The 6 + 240 + 1 characters of the directory and the 11 of the name make 258, three over the
  // capacity.
  setenv("PLKPATH", longDir.c_str(), 1);
  String255 path;
  EXPECT_FALSE(findProgramFile("PENLARK.HLP", path));
}

TEST(InstalledDataDirectory, BesideTheBinDirectory) {
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/local/bin/penlark", "/usr/local/share/penlark/"},
      {"/opt/penlark/bin/penlark", "/opt/penlark/share/penlark/"},
      {"/penlark", "/share/penlark/"},
      {"penlark", "share/penlark/"},
  };
  // The bare name has an empty directory part, so its result is relative.
  for (const auto& [program, want] : cases) EXPECT_EQ(want, installedDataDirectory(program)) << program;
}
