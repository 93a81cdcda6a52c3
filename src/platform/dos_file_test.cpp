/*
 * Runs the DOS file functions and DosTextReader against real files, links, pipes and devices, and
 * checks both the DOS code returned and what is left on disk. The tests that touch files make a
 * TempDir first and then use relative names. Name mapping and errno translation are checked on
 * their own, since opening, replacing and deleting build on them. The reader tests then cover line
 * ends, the 1Ah mark and the state after a failed open.
 */
#include "platform/dos_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/file_size_limit.h"
#include "platform/temp_dir.h"

// A DOS name and the host path expected for it; an empty path stands for a drive that is not
// mapped.
struct HostPathCase {
  const char* dos;
  const char* host;
};
// Test names cannot carry a backslash.
void PrintTo(const HostPathCase& c, std::ostream* os) {
  for (const char* p = c.dos; *p; ++p) *os << (*p == '\\' ? '|' : *p);
}

class DosHostPath : public ::testing::TestWithParam<HostPathCase> {};

TEST_P(DosHostPath, MapsName) {
  // The cases need D mapped and A unmapped, whatever the environment held before.
  setenv("PLKDRIVE_D", "/var/tmp", 1);
  unsetenv("PLKDRIVE_A");
  EXPECT_EQ(GetParam().host, dosHostPath(GetParam().dos)) << GetParam().dos;
}

// The dot rule looks at the last component only: "a.b\" ends in an empty one and keeps its dot,
// and ".." is exempt. "d:PENLARK.SWP" has no separator, so one is put in after the drive's
// directory.
INSTANTIATE_TEST_SUITE_P(
    Cases, DosHostPath,
    ::testing::Values(HostPathCase{"MSGTMP.", "MSGTMP"}, HostPathCase{"PENLARK.CFG", "PENLARK.CFG"},
                      HostPathCase{"dir\\sub\\FILE.TXT", "dir/sub/FILE.TXT"},
                      HostPathCase{"dir\\NAME.", "dir/NAME"}, HostPathCase{"..", ".."},
                      HostPathCase{"a.b\\", "a.b/"}, HostPathCase{"D:\\PENLARK.SWP", "/var/tmp/PENLARK.SWP"},
                      HostPathCase{"d:PENLARK.SWP", "/var/tmp/PENLARK.SWP"},
                      HostPathCase{"A:\\X", ""}));

TEST(DosErrors, ErrnoMapsToDosCodes) {
  EXPECT_EQ(DOS_FILE_NOT_FOUND, dosErrorFromErrno(ENOENT));
  EXPECT_EQ(DOS_PATH_NOT_FOUND, dosErrorFromErrno(ENOTDIR));
  EXPECT_EQ(DOS_TOO_MANY_OPEN, dosErrorFromErrno(EMFILE));
  EXPECT_EQ(DOS_ACCESS_DENIED, dosErrorFromErrno(EROFS));
  EXPECT_EQ(DOS_ACCESS_DENIED, dosErrorFromErrno(EISDIR));
  EXPECT_EQ(DOS_FILE_EXISTS, dosErrorFromErrno(EEXIST));
  EXPECT_EQ(DOS_WRITE_FAULT, dosErrorFromErrno(ENOSPC));
  EXPECT_EQ(DOS_READ_FAULT, dosErrorFromErrno(EIO, true));
  // EXDEV has no case of its own and takes the default.
  EXPECT_EQ(DOS_ACCESS_DENIED, dosErrorFromErrno(EXDEV));
}

TEST(DosFiles, OpenFindsAnyCaseCreateReusesIt) {
  TempDir dir;
  TempDir::write("penlark.hlp", "help");
  DosFile f;
  ASSERT_EQ(DOS_OK, dosOpen("PENLARK.HLP", DosOpenMode::Read, f));
  char buf[8];
  std::size_t got = 0;
  EXPECT_EQ(DOS_OK, dosRead(f, buf, sizeof buf, got));
  // The buffer holds 8 bytes but the file only 4: reaching the end early is DOS_OK, and got tells
  // the length.
  EXPECT_EQ(4u, got);
  EXPECT_EQ(DOS_OK, dosClose(f));
  // The first close released the descriptor, so the second finds no open file.
  EXPECT_EQ(DOS_INVALID_HANDLE, dosClose(f));

  ASSERT_EQ(DOS_OK, dosReplaceFile("Penlark.Hlp", "new!!"));
  EXPECT_EQ("new!!", TempDir::read("penlark.hlp"));
  auto entries = std::distance(std::filesystem::directory_iterator("."), {});
  // A single entry shows that the replacement took over the lower-case name and that the temporary
  // file was renamed, not left beside it.
  EXPECT_EQ(1, entries);

  EXPECT_EQ(DOS_OK, dosDelete("PENLARK.HLP"));
  EXPECT_FALSE(dosFileExists("penlark.hlp"));
  EXPECT_EQ(DOS_FILE_NOT_FOUND, dosDelete("PENLARK.HLP"));
}

TEST(DosFiles, ErrorsComeBackAsDosCodes) {
  TempDir dir;
  DosFile f;
  EXPECT_EQ(DOS_FILE_NOT_FOUND, dosOpen("NONE.TXT", DosOpenMode::Read, f));
  // Both lookups find nothing; dosOpen then checks the directory part of the name to choose
  // between codes 2 and 3.
  EXPECT_EQ(DOS_PATH_NOT_FOUND, dosOpen("NODIR\\NONE.TXT", DosOpenMode::Read, f));
  mkdir("ADIR", 0700);
  EXPECT_EQ(DOS_ACCESS_DENIED, dosOpen("ADIR", DosOpenMode::Read, f));
  EXPECT_EQ(DOS_ACCESS_DENIED, dosReplaceFile("ADIR", "x"));
  EXPECT_FALSE(f.isOpen());
  EXPECT_FALSE(dosFileExists("ADIR"));
  EXPECT_FALSE(dosFileExists("NONE.TXT"));
  // A FIFO is refused at once, never waited on for a writer.
  ASSERT_EQ(0, mkfifo("PIPE", 0600));
  EXPECT_EQ(DOS_ACCESS_DENIED, dosOpen("PIPE", DosOpenMode::Read, f));
  EXPECT_EQ(DOS_ACCESS_DENIED, dosOpen("/dev/null", DosOpenMode::Read, f));
  // Root may read a file whatever its permission bits, so this check would fail there.
  if (geteuid() != 0) {
    TempDir::write("LOCKED", "x");
    chmod("LOCKED", 0);
    EXPECT_EQ(DOS_ACCESS_DENIED, dosOpen("LOCKED", DosOpenMode::Read, f));
  }
}

TEST(DosReplaceFile, WritesANewFileOrReplacesTheOldOneWhole) {
  TempDir dir;
  EXPECT_EQ(DOS_OK, dosReplaceFile("NEW.TXT", "fresh"));
  EXPECT_EQ("fresh", TempDir::read("NEW.TXT"));

  // The existing name of any case is the one replaced, with its permissions.
  TempDir::write("msgtmp", "the old, longer text");
  chmod("msgtmp", 0640);
  EXPECT_EQ(DOS_OK, dosReplaceFile("MSGTMP.", "new"));
  EXPECT_EQ("new", TempDir::read("msgtmp"));
  struct stat st {};
  ASSERT_EQ(0, stat("msgtmp", &st));
  // The temporary file starts out as 0600, so 0640 here proves that the old mode was copied to it
  // before the rename.
  EXPECT_EQ(0640u, st.st_mode & 07777);

  // A link is followed: the file it names changes, the link stays.
  mkdir("real", 0700);
  TempDir::write("real/target", "old");
  ASSERT_EQ(0, symlink("real/target", "LINK"));
  EXPECT_EQ(DOS_OK, dosReplaceFile("LINK", "through the link"));
  // The link is resolved first, so the temporary file is made in "real" and renamed over the
  // target, not over the link.
  EXPECT_EQ("through the link", TempDir::read("real/target"));
  ASSERT_EQ(0, lstat("LINK", &st));
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(DosReplaceFile, AFailureLeavesTheOldFileAndNoTemporaryOne) {
  TempDir dir;
  TempDir::write("KEEP", "kept whole");
  {
    FileSizeLimit limit(16);
    // The 100 bytes pass the limit while the temporary file is being filled, so the rename is
    // never reached and KEEP is untouched.
    EXPECT_EQ(DOS_WRITE_FAULT, dosReplaceFile("KEEP", std::string(100, 'x')));
  }
  EXPECT_EQ("kept whole", TempDir::read("KEEP"));
  mkdir("ADIR", 0700);
  ASSERT_EQ(0, mkfifo("PIPE", 0600));
  ASSERT_EQ(0, symlink("/dev/full", "FULL"));
  for (const char* name : {"ADIR", "PIPE", "FULL"}) EXPECT_EQ(DOS_ACCESS_DENIED, dosReplaceFile(name, "x")) << name;
  // Unlike dosOpen, a replacement does not check the directory: the missing name passes as a new
  // file, and creating the temporary one then fails with ENOENT.
  EXPECT_EQ(DOS_FILE_NOT_FOUND, dosReplaceFile("NODIR\\X", "x"));  // as creating it says
  EXPECT_FALSE(TempDir::holdsTempFile()) << "a temporary file was left behind";
}

// A draft in a directory every local user may write to: another user's link under its
// name must never carry the caller's words to a file of the link's choosing.
TEST(DosPrivateFile, IsThisUsersAloneAndNeverThroughALink) {
  TempDir dir;
  // With this mask a new shared file would get 0644; the private one must be 0600 regardless.
  umask(022);
  EXPECT_EQ(DOS_OK, dosReplacePrivateFile("DRAFT.TXT", "words"));
  EXPECT_EQ(DOS_OK, dosReplacePrivateFile("DRAFT.TXT", "more words"));
  struct stat st {};
  ASSERT_EQ(0, stat("DRAFT.TXT", &st));
  EXPECT_EQ(0600u, st.st_mode & 07777);
  DosFile f;
  EXPECT_EQ(DOS_OK, dosOpenPrivate("DRAFT.TXT", f));
  dosClose(f);

  TempDir::write("victim", "theirs");
  ASSERT_EQ(0, symlink("victim", "PLANTED.TXT"));
  EXPECT_EQ(DOS_ACCESS_DENIED, dosReplacePrivateFile("PLANTED.TXT", "the caller's text"));
  EXPECT_EQ("theirs", TempDir::read("victim"));
  EXPECT_EQ(DOS_ACCESS_DENIED, dosOpenPrivate("PLANTED.TXT", f));
  ASSERT_EQ(0, symlink("nowhere", "DANGLING.TXT"));
  // The check uses lstat, which sees the link itself, so a link to nothing is refused and not
  // taken for a free name.
  EXPECT_EQ(DOS_ACCESS_DENIED, dosReplacePrivateFile("DANGLING.TXT", "x"));
  EXPECT_FALSE(std::filesystem::exists("nowhere"));
  EXPECT_EQ(DOS_FILE_NOT_FOUND, dosOpenPrivate("draft.txt", f)) << "only the very name";
  EXPECT_FALSE(TempDir::holdsTempFile());
}

TEST(DosFiles, SeekSizeAndTime) {
  TempDir dir;
  TempDir::write("LOG", "one\r\ntwo\r\n");
  DosFile f;
  ASSERT_EQ(DOS_OK, dosOpen("LOG", DosOpenMode::Read, f));
  std::int64_t size = 0;
  EXPECT_EQ(DOS_OK, dosFileSize(f, size));
  EXPECT_EQ(10, size);
  // "one" and its line end take 5 bytes, so offset 5 is the start of "two".
  EXPECT_EQ(DOS_OK, dosSeek(f, 5));
  char buf[3];
  std::size_t got = 0;
  dosRead(f, buf, 3, got);
  EXPECT_EQ("two", std::string(buf, got));
  dosClose(f);

  std::int64_t t1 = dosFileTime("LOG");
  EXPECT_GT(t1, 0);
  EXPECT_EQ(-1, dosFileTime("MISSING"));
  // Within the same second, a second save must still change the time stamp.
  struct timespec times[2] = {{0, UTIME_OMIT}, {t1 / 1000000000, (t1 % 1000000000 + 1) % 1000000000}};
  // Only the nanoseconds of the modification time move, by one, with 999999999 wrapping to 0; the
  // second stays the same.
  utimensat(AT_FDCWD, "LOG", times, 0);
  EXPECT_NE(t1, dosFileTime("LOG"));
}

TEST(DosTextReader, ReadsEveryLineEndAndCutsLongLines) {
  TempDir dir;
  std::string longLine(300, 'x');
  // After "cr" the first CR ends that line, and the CR LF behind it makes one empty line. Of the
  // 300 x's, 255 are kept and 45 skipped, and "last" counts without a line end.
  TempDir::write("T.TXT", "crlf\r\nlf\ncr\r\r\n" + longLine + "\nlast");
  DosTextReader r;
  ASSERT_EQ(DOS_OK, r.open("t.txt"));
  String255 line;
  std::vector<std::string> got;
  while (r.readLine(line)) got.push_back(line.str());
  EXPECT_EQ((std::vector<std::string>{"crlf", "lf", "cr", "", std::string(255, 'x'), "last"}), got);
  EXPECT_EQ(DOS_OK, r.error());
  EXPECT_TRUE(r.atEnd());
  // Rewinding also clears the end-of-file state; otherwise the next read would stop at once.
  r.rewind();
  ASSERT_TRUE(r.readLine(line));
  EXPECT_EQ("crlf", line.view());
  EXPECT_EQ(DOS_OK, r.close());
}

TEST(DosTextReader, BytesAndTheEndOfText) {
  TempDir dir;
  // The literal is split after \x1A because the "af" of "after" would be read as more hex digits.
  TempDir::write("M", std::string("ab\r\nc\x1A" "after", 11));
  DosTextReader r;
  ASSERT_EQ(DOS_OK, r.open("M"));
  EXPECT_EQ('a', r.peekByte());
  EXPECT_EQ('a', r.readByte());
  EXPECT_EQ('b', r.readByte());
  EXPECT_EQ('\r', r.peekByte());
  EXPECT_EQ('\r', r.readByte());
  EXPECT_EQ('\n', r.readByte());
  EXPECT_FALSE(r.atEnd());
  EXPECT_EQ('c', r.readByte());
  // 1Ah ends a DOS text file: what follows it is not text.
  EXPECT_TRUE(r.atEnd());
  // The mark is not consumed, so reading at the end gives 1Ah again and again.
  EXPECT_EQ(0x1A, r.readByte());
  EXPECT_EQ(0x1A, r.peekByte());
  String255 line;
  EXPECT_FALSE(r.readLine(line));

  // A file to be written back ends at 1Ah only when it is the very last byte.
  TempDir::write("L", std::string("a\x1A" "b\x1A", 4));
  DosTextReader whole;
  // Opening does not reset this choice, so it can be made beforehand.
  whole.endMarkerOnlyLast();
  ASSERT_EQ(DOS_OK, whole.open("L"));
  EXPECT_TRUE(whole.readLine(line));
  // The size is 4: the 1Ah at offset 1 is text, and the one at offset 3 is the last byte and ends
  // the line.
  EXPECT_EQ(std::string("a\x1A" "b", 3), line.str());
  EXPECT_TRUE(whole.atEnd());

  DosTextReader none;
  EXPECT_EQ(DOS_FILE_NOT_FOUND, none.open("NOFILE"));
  // A failed open leaves no file behind the reader, which then acts as if at the end.
  EXPECT_FALSE(none.readLine(line));
  EXPECT_EQ(0x1A, none.readByte());
}

TEST(DosTextReader, EmptyFileHasNoLines) {
  TempDir dir;
  TempDir::write("E", "");
  DosTextReader r;
  ASSERT_EQ(DOS_OK, r.open("E"));
  String255 line;
  EXPECT_FALSE(r.readLine(line));
  // An empty file is an ordinary end, not an error; error() is what tells the two apart after a
  // false.
  EXPECT_EQ(DOS_OK, r.error());
}
