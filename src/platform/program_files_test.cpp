/*
 * Checks where the program's own files are looked for and in which order, against real files in a
 * temporary directory that serves as the current directory. One fixture drives the search through
 * the PLKPATH environment variable and the running test program's own path; another passes made-up
 * places to the variants ending in In, so that each step of the order can be filled separately.
 * The tests between them compare derived paths as plain strings and touch no files.
 */
#include "platform/program_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos_file.h"
#include "platform/temp_dir.h"

// The temporary directory is a member, so it exists before SetUp makes "files" with a relative
// path. The help file lies in that subdirectory and not in the current one, so a test finds it
// there through PLKPATH.
class ProgramFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("PLKPATH");
    // Copied into a string because a later setenv may invalidate the pointer getenv returned. The
    // separate flag tells an unset variable from an empty one, so TearDown can restore either
    // state.
    saved_ = old ? old : "";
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
  TempDir::write("penlark.hlp", "here");
  setenv("PLKPATH", "files", 1);
  String255 path;
  EXPECT_TRUE(findProgramFile("PENLARK.HLP", path));
  // The file on disk is in lower case, yet the path comes back as the name was asked for: the
  // search ignores case but does not rewrite the name.
  EXPECT_EQ("PENLARK.HLP", path.view());
}

TEST_F(ProgramFiles, PlkpathWithOrWithoutTrailingSeparator) {
  for (const char* p : {"files", "files\\", "files/"}) {
    setenv("PLKPATH", p, 1);
    String255 path;
    EXPECT_TRUE(findProgramFile("PENLARK.HLP", path)) << p;
    // The returned path must itself lead to the file, whichever separator joined it.
    EXPECT_TRUE(fileExists(path.view())) << path.view();
  }
  setenv("PLKPATH", "files", 1);
  String255 path;
  findProgramFile("PENLARK.HLP", path);
  // A directory without a separator gets a backslash, the DOS one, even when it is a host
  // directory.
  EXPECT_EQ("files\\PENLARK.HLP", path.view());
}

TEST_F(ProgramFiles, BareDriveGetsNoBackslash) {
  // PLKDRIVE_E maps drive E: to a host directory. "E:" must be joined to the name directly, since
  // a backslash after it would change the path from the drive itself to its root.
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
  // A failed search still leaves a path behind, that of the last candidate tried, and callers may
  // show it.
  EXPECT_TRUE(path.view().ends_with("/NOSUCH.FIL"));
}

TEST_F(ProgramFiles, DirectoryOfTheNameIsNotAFile) {
  // The name matches in the current directory, but a directory does not count as a regular file,
  // so the search goes on and finds nothing.
  mkdir("PENLARK.CFG", 0700);
  unsetenv("PLKPATH");
  String255 path;
  EXPECT_FALSE(findProgramFile("PENLARK.CFG", path));
}

TEST_F(ProgramFiles, OverlongPathIsSkippedNotCut) {
  // Cut to 255 bytes this path would name files/PENLARK.HLP's neighbour, or anything.
  std::string longDir = "files/" + std::string(240, 'd') + "/";
  // The directory is 247 characters long and the name adds 11, giving 258, more than the 255 a
  // String255 holds. The candidate is dropped before it is stored or looked up.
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
  // The last two rows are the edges: a program at the root keeps "/" as its prefix, and a bare
  // name has an empty prefix, so its data directory is relative.
  for (const auto& [program, want] : cases) EXPECT_EQ(want, installedDataDirectory(program)) << program;
}

TEST(InstalledSystemDirectory, UnderThePrefixOrAsConfigured) {
  struct Case {
    const char* program;
    const char* sysconfDir;
    const char* want;
  };
  const Case cases[] = {
      {"/usr/local/bin/penlark", "etc/penlark", "/usr/local/etc/penlark/"},
      {"/opt/penlark/bin/plkinst", "etc/penlark", "/opt/penlark/etc/penlark/"},
      // A /usr installation keeps its configuration in /etc, wherever the program is.
      {"/usr/bin/penlark", "/etc/penlark", "/etc/penlark/"},
      {"/usr/bin/penlark", "/etc/penlark/", "/etc/penlark/"},
      {"/penlark", "etc/penlark", "/etc/penlark/"},
  };
  // The result ends in one separator whether or not the configured directory had it, because file
  // names are appended to it directly.
  for (const Case& c : cases) EXPECT_EQ(c.want, installedSystemDirectory(c.program, c.sysconfDir)) << c.program;
}

TEST(ProgramFileCandidates, NodeThenPlkpathThenProgramThenSystemThenShare) {
  struct Case {
    const char* what;
    ProgramFilePlaces places;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"everything known",
       {"/bbs/penlark", "/usr/local/bin/penlark", "/usr/local/etc/penlark/"},
       {"PENLARK.CFG", "/bbs/penlark\\PENLARK.CFG", "/usr/local/bin/PENLARK.CFG", "/usr/local/etc/penlark/PENLARK.CFG",
        "/usr/local/share/penlark/PENLARK.CFG"}},
      {"no PLKPATH",
       {"", "/usr/bin/penlark", "/etc/penlark/"},
       {"PENLARK.CFG", "/usr/bin/PENLARK.CFG", "/etc/penlark/PENLARK.CFG", "/usr/share/penlark/PENLARK.CFG"}},
      {"program unknown", {"E:", "", ""}, {"PENLARK.CFG", "E:PENLARK.CFG"}},
  };
  // Whole lists are compared, so an extra, missing or misplaced candidate fails. With the program
  // and system directory unknown, their three entries are left out rather than tried with an empty
  // directory.
  for (const Case& c : cases) EXPECT_EQ(c.want, programFileCandidates("PENLARK.CFG", c.places)) << c.what;
}

// Each place holds the file in turn, with every later place holding it too: the first
// place that holds it is the one found.
class ProgramFilePrecedence : public ::testing::Test {
 protected:
  void SetUp() override {
    // Parents stand before their children because mkdir makes one level at a time.
    for (const char* d : {"path", "prefix", "prefix/bin", "prefix/etc", "prefix/etc/penlark", "prefix/share",
                          "prefix/share/penlark"})
      mkdir(d, 0700);
    // The system directory is given with its trailing separator, as the search adds none to it;
    // PLKPATH gets its own. The program itself need not exist, as its path serves just to derive
    // directories.
    places_ = {dir_.path() + "/path", dir_.path() + "/prefix/bin/penlark", dir_.path() + "/prefix/etc/penlark/"};
  }
  TempDir dir_;
  ProgramFilePlaces places_;
};

TEST_F(ProgramFilePrecedence, FirstPlaceHoldingTheFileWins) {
  const std::vector<std::pair<const char*, const char*>> places = {
      {"node", "PENLARK.MAC"},
      {"PLKPATH", "path/PENLARK.MAC"},
      {"program's directory", "prefix/bin/PENLARK.MAC"},
      {"system directory", "prefix/etc/penlark/PENLARK.MAC"},
      {"share/penlark", "prefix/share/penlark/PENLARK.MAC"},
  };
  // From the last place to the first, so that each round adds a place before the others.
  for (auto it = places.rbegin(); it != places.rend(); ++it) {
    // Each file holds the name of its place, so the first line read back tells which copy was
    // found.
    TempDir::write(it->second, it->first);
    String255 path;
    ASSERT_TRUE(findProgramFileIn("PENLARK.MAC", places_, path)) << it->first;
    DosTextReader found;
    ASSERT_EQ(DOS_OK, found.open(path.view())) << path.view();
    String255 line;
    found.readLine(line);
    found.close();
    EXPECT_EQ(it->first, line.view()) << path.view();
  }
}

TEST_F(ProgramFilePrecedence, NodeFileIsTheNodesElseTheSystemDirectorys) {
  String255 path;
  // PLKPATH, the program's directory and share/penlark grant nothing.
  for (const char* elsewhere : {"path/PENLARK.PRV", "prefix/bin/PENLARK.PRV", "prefix/share/penlark/PENLARK.PRV"})
    TempDir::write(elsewhere, "Jane Doe\r\n");
  // Three places that the ordinary search would accept already hold the file here, and the node
  // search must still miss it.
  EXPECT_FALSE(findNodeFileIn("PENLARK.PRV", places_, path));
  TempDir::write("prefix/etc/penlark/PENLARK.PRV", "Jane Doe\r\n");
  ASSERT_TRUE(findNodeFileIn("PENLARK.PRV", places_, path));
  EXPECT_EQ(places_.systemDir + "PENLARK.PRV", path.view());
  TempDir::write("penlark.prv", "John Doe\r\n");
  ASSERT_TRUE(findNodeFileIn("PENLARK.PRV", places_, path));
  EXPECT_EQ("PENLARK.PRV", path.view()) << "the node's own wins";
}

TEST_F(ProgramFilePrecedence, DisplayedPathIsAbsoluteAndAsOnDisk) {
  TempDir::write("penlark.cfg", "x");
  // An existing file is shown in its on-disk case. The next one does not exist, so its name keeps
  // the case given, with the backslash turned to "/". A path that is already absolute gets no
  // current directory in front.
  EXPECT_EQ(dir_.path() + "/penlark.cfg", hostPathForDisplay("PENLARK.CFG"));
  EXPECT_EQ(dir_.path() + "/path/PENLARK.CFG", hostPathForDisplay("path\\PENLARK.CFG")) << "not there yet";
  EXPECT_EQ("/etc/penlark/PENLARK.CFG", hostPathForDisplay("/etc/penlark/PENLARK.CFG"));
}
