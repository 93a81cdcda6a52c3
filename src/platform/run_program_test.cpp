#include "platform/run_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/temp_dir.h"

TEST(RunProgram, SplitsAtBlanksOnly) {
  EXPECT_EQ((std::vector<std::string>{"port", "1", "rz", "PENLARK.DSZ"}),
            splitArguments("  port 1\trz  PENLARK.DSZ "));
  // Shell syntax is plain text: nothing here is interpreted.
  EXPECT_EQ((std::vector<std::string>{"a;rm", "-rf", "$HOME", "`x`"}), splitArguments("a;rm -rf $HOME `x`"));
  EXPECT_TRUE(splitArguments("").empty());
}

TEST(RunProgram, ResultsAreDosShaped) {
  TempDir dir;
  TempDir::write("PROG.SH", "#!/bin/sh\n[ \"$1\" = 'a;b' ] && [ \"$2\" = '$X' ] && exit 7\nexit 1\n");
  chmod("PROG.SH", 0755);
  dosExecute("prog.sh", "a;b $X");
  EXPECT_EQ(DOS_OK, dosExec.error);
  EXPECT_EQ(7, dosExec.result);

  TempDir::write("KILLED.SH", "#!/bin/sh\nkill -TERM $$\n");
  chmod("KILLED.SH", 0755);
  dosExecute("KILLED.SH", "");
  EXPECT_EQ(0x100 | SIGTERM, dosExec.result);

  dosExecute("NO-SUCH-PROGRAM.EXE", "x");
  EXPECT_EQ(DOS_FILE_NOT_FOUND, dosExec.error);

  TempDir::write("PLAIN.TXT", "not a program");
  dosExecute(".\\PLAIN.TXT", "");
  EXPECT_EQ(DOS_ACCESS_DENIED, dosExec.error);
}

TEST(RunProgram, CommandComIsTheHostShell) {
  setenv("SHELL", "/bin/sh", 1);
  EXPECT_EQ("/bin/sh", resolveProgram("\\COMMAND.COM"));
  dosExecute("\\command.com", "-c true");
  EXPECT_EQ(DOS_OK, dosExec.error);
  EXPECT_EQ(0, dosExec.result);
  std::string viaPath = resolveProgram("sh");
  EXPECT_TRUE(viaPath.ends_with("/sh")) << viaPath;
}
