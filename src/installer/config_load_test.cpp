/*
 * Runs the installer's loading, upgrading and saving of its configuration on small files in
 * temporary directories, and compares the report, the global settings and the bytes on disk. Most
 * loading tests call loadConfigFiles with a plain function standing in for the console question,
 * then read the file back; the LoadEnds group goes through loadConfig and a console without a
 * keyboard. The tables cover version digits, cut records and the backward search for an old
 * record, with sizes chosen to fall on its piece boundaries. Since settings is one global object,
 * it is reset or reloaded before a test relies on it.
 */
#include "installer/config_load.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "platform/console_state.h"
#include "platform/file_size_limit.h"
#include "platform/program_exit.h"
#include "platform/temp_dir.h"
#include "platform/test_case_name.h"
#include "platform/tui/tui_screen.h"

namespace {

// Passed as the KeepPartQuestion where loading must decide alone. A call records a failure, then
// answers false so that loading still runs to its end and the other checks report too.
bool neverAsked(const std::string& text) {
  ADD_FAILURE() << "asked to keep part of a file after: " << text;
  return false;
}

// Built from pointer and length, so zero bytes inside the record do not end the string. The result
// is exactly what a whole file holds, and substr of it gives a cut one.
std::string recordText(const ConfigRecord& r) {
  return std::string(reinterpret_cast<const char*>(recordBytes(r)), CONFIG_SIZE);
}

// Overwrites signature bytes 7 to 9 only: the seven-character tag stays valid, so the version
// digits alone decide the outcome. The argument must supply at least three bytes, as memcpy does
// not stop at a terminator.
ConfigRecord withVersion(const char* v) {
  ConfigRecord r = defaultConfig;
  std::memcpy(r.signature + 7, v, 3);
  return r;
}

struct VersionCase {
  const char* name;
  const char* version;
  VersionVerdict verdict;
};
class VersionTable : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionTable, Verdict) { EXPECT_EQ(GetParam().verdict, checkVersion(withVersion(GetParam().version))); }

// The digits are compared as bytes, not as a number. "1A3" is newer because 'A' sorts above '0',
// which puts it between "102" and "999"; 0xFF compares as unsigned, above '9', and so is bad.
// "103" would also pass the newer test, which is why checkVersion looks for the current version
// first.
INSTANTIATE_TEST_SUITE_P(Cases, VersionTable,
                         ::testing::Values(VersionCase{"current", "103", VersionVerdict::current},
                                           VersionCase{"oldest", "100", VersionVerdict::upgrade},
                                           VersionCase{"middle", "101", VersionVerdict::upgrade},
                                           VersionCase{"newest old", "102", VersionVerdict::upgrade},
                                           VersionCase{"newer", "200", VersionVerdict::newer},
                                           VersionCase{"just below 999", "998", VersionVerdict::newer},
                                           VersionCase{"999", "999", VersionVerdict::bad},
                                           VersionCase{"099", "099", VersionVerdict::bad},
                                           VersionCase{"000", "000", VersionVerdict::bad},
                                           VersionCase{"letters", "1A3", VersionVerdict::newer},
                                           VersionCase{"high bytes", "\xFF\xFF\xFF", VersionVerdict::bad}),
                         CaseName{});

// A command line needs more than 3 characters to be kept, so "abc" sits just on the wrong side of
// the limit. The 30 z's plus " *f" make 33 characters, and the 32-character string drops the final
// f.
TEST(Upgrade, CommandLinesLogAndFossil) {
  ConfigRecord r = withVersion("101");
  r.xmodemCmdLine = "abc";                                  // too short: the default
  r.ymodemCmdLine = "sz -y file";                           // 10 characters
  r.zmodemCmdLine = std::string(30, 'z');                   // cut at 32
  r.closeFossil = 0;
  r.logFilePath = "";
  upgradeRecord(r);
  EXPECT_EQ(0, std::memcmp(r.signature, "PLKINST103", 10));
  EXPECT_EQ(defaultConfig.xmodemCmdLine.str(), r.xmodemCmdLine.str());
  EXPECT_EQ("sz -y file *f", r.ymodemCmdLine.str());
  EXPECT_EQ(std::string(30, 'z') + " *", r.zmodemCmdLine.str());
  EXPECT_EQ(1, r.closeFossil);
  EXPECT_EQ("SYSTEM.LOG", r.logFilePath.str());

  // A line already 32 characters long has no room for the suffix and comes out unchanged, and a
  // log name that is not empty is kept.
  ConfigRecord full = withVersion("100");
  full.zmodemCmdLine = std::string(32, 'q');
  full.logFilePath = "BBS.LOG";
  upgradeRecord(full);
  EXPECT_EQ(std::string(32, 'q'), full.zmodemCmdLine.str());
  EXPECT_EQ("BBS.LOG", full.logFilePath.str());
}

// Blink is held back from the attribute of the time warning and the marker: colorsToAttrs clears
// bit 0x80 and attrsToColors sets it again. So "0;1;4" loads as 0x09, becomes 0x89 on the way out
// and is written "0;1;5;4", with a blink it did not have before. In "1;0;36" the later 0 does not
// cancel bright: bright 8 plus PC colour 3 gives 0x0B.
TEST(Colours, LoadedAndSavedInNormalForm) {
  settings = InstallerSettings{};
  colors(settings.liveConfig, COLOUR_TIME_WARNING) = "0;1;4";
  colors(settings.liveConfig, COLOUR_TITLE) = "1;0;36";
  colorsToAttrs();
  EXPECT_EQ(0x09, settings.colorAttr[COLOUR_TIME_WARNING]);
  EXPECT_EQ(0x0B, settings.colorAttr[COLOUR_TITLE]);
  attrsToColors();
  EXPECT_EQ("0;1;5;4", colors(settings.liveConfig, COLOUR_TIME_WARNING).str());
  EXPECT_EQ("0;1;36", colors(settings.liveConfig, COLOUR_TITLE).str());
  EXPECT_EQ("0;1;5", colors(settings.liveConfig, COLOUR_MARKER).str());
}

// Files of every shape: what loading says, whether it ends, and what is on disk after.
class Loading : public ::testing::Test {
 protected:
  // Loader and tests both use bare relative names, so this member must be in place before SetUp or
  // a test body touches a file.
  TempDir dir;
  void SetUp() override { settings = InstallerSettings{}; }
  static bool exists(const char* name) { return std::filesystem::exists(name); }
};

TEST_F(Loading, MissingFilesGiveTheDefaultsWrittenAtOnce) {
  LoadReport r = loadConfigFiles(neverAsked);
  EXPECT_EQ(-1, r.exitCode);
  EXPECT_NE(std::string::npos, r.text.find("PENLARK.CFG not found. Using default values..."));
  EXPECT_TRUE(r.waitForKey);
  EXPECT_EQ(recordText(defaultConfig), TempDir::read("PENLARK.CFG"));
  EXPECT_FALSE(TempDir::holdsTempFile());
}

TEST_F(Loading, EveryQuotePrefixIsKeptAsWritten) {
  for (std::uint8_t value : {QUOTE_PREFIX_AUTO, QUOTE_PREFIX_INITIALS, QUOTE_PREFIX_STRING, QUOTE_PREFIX_NONE}) {
    settings = InstallerSettings{};
    ConfigRecord mine = defaultConfig;
    mine.quotePrefix = value;
    TempDir::write("PENLARK.CFG", recordText(mine));
    // A whole record of the current version takes no path that saves. Putting the colours in
    // normal form changes only the copy in memory, so the file must match byte for byte.
    loadConfigFiles(neverAsked);
    EXPECT_EQ(value, settings.liveConfig.quotePrefix) << int(value);
    EXPECT_EQ(recordText(mine), TempDir::read("PENLARK.CFG")) << int(value) << ": nothing rewritten";
    ConfigRecord old = withVersion("102");
    old.quotePrefix = value;
    upgradeRecord(old);
    EXPECT_EQ(value, old.quotePrefix) << int(value) << ": an upgrade keeps it";
  }
}

// A current file cut short, which penlark refuses: told, and written whole at once.
struct CutCase {
  const char* name;
  // How many leading bytes of the 532-byte record the file is given.
  std::size_t size;
  bool keep;  // the answer to the question; none is asked when nothing is there to keep
  const char* message;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CutCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }
class CutFiles : public ::testing::TestWithParam<CutCase> {};

// A KeepPartQuestion is a bare function pointer and cannot capture anything, so the two answers
// below leave the text they were given here. It has to be cleared before each case.
std::string askedAfter;
bool keepIt(const std::string& text) { return askedAfter = text, true; }
bool dropIt(const std::string& text) { return askedAfter = text, false; }

TEST_P(CutFiles, AreToldAndWrittenWholeAsPenlarkAcceptsThem) {
  TempDir dir;
  settings = InstallerSettings{};
  askedAfter.clear();
  const CutCase& c = GetParam();
  ConfigRecord mine = defaultConfig;
  mine.bbsName = "Night Owl";
  mine.spare[63] = 7;  // the last byte, which every cut file lacks
  TempDir::write("PENLARK.CFG", recordText(mine).substr(0, c.size));
  // Mirrors the limit in completeCutRecord: 10 bytes are just the signature, so nothing is asked,
  // while 300 bytes reach into the settings. The cases without a question get neverAsked, which
  // proves that none came.
  bool asked = c.size > offsetof(ConfigRecord, bbsName);  // something past the signature to keep
  LoadReport r = loadConfigFiles(asked ? (c.keep ? keepIt : dropIt) : neverAsked);
  EXPECT_EQ(-1, r.exitCode);
  // The message may be in either string, because completeCutRecord clears the report's text once
  // the question has shown it.
  EXPECT_NE(std::string::npos, (askedAfter + r.text).find(c.message)) << askedAfter << r.text;
  std::string disk = TempDir::read("PENLARK.CFG");
  ConfigReadResult read{DOS_OK, disk.size()};
  ConfigRecord back{};
  // The smaller size keeps the copy inside the string if the file came out short; the acceptance
  // check below then fails instead of the test reading past the end.
  std::memcpy(recordBytes(back), disk.data(), std::min(disk.size(), CONFIG_SIZE));
  EXPECT_TRUE(editorAcceptsConfig(read, back));
  EXPECT_EQ(c.keep ? "Night Owl" : "", back.bbsName.str());
  EXPECT_EQ(0, back.spare[63]) << "what the file lacked: the default";
  // The file is written before the colours are put in normal form, and savedConfig is copied
  // after. They are equal here because the default colours are already in that form.
  EXPECT_EQ(0, std::memcmp(recordBytes(back), recordBytes(settings.savedConfig), CONFIG_SIZE))
      << "the file is what the menu starts from";
}

// The empty file gets as far as the length check because the record is preset to the defaults,
// whose signature passes the tag and version checks. 531 bytes is the longest cut, one byte short,
// and still leads to the question.
INSTANTIATE_TEST_SUITE_P(
    Cases, CutFiles,
    ::testing::Values(CutCase{"empty", 0, false, "PENLARK.CFG is empty, and penlark cannot use it. Using default values..."},
                      CutCase{"only the signature", 10, false, "PENLARK.CFG holds no settings, and penlark cannot use it."},
                      CutCase{"300 bytes kept", 300, true, "PENLARK.CFG holds only 300 of the 532 bytes of a configuration, and penlark cannot use it."},
                      CutCase{"531 bytes kept", 531, true, "holds only 531 of the 532 bytes"},
                      CutCase{"300 bytes for the defaults", 300, false, "holds only 300 of the 532 bytes"}),
    CaseName{});

// An old version that is also short is upgraded without the question. loadConfigFiles notes
// whether the record is current before versionCheck rewrites the signature; noted afterwards, the
// upgraded record would look like a current one cut short.
TEST_F(Loading, ShortOldVersionIsUpgradedAndWrittenWhole) {
  ConfigRecord old = withVersion("101");
  old.bbsName = "Night Owl";
  old.xmodemCmdLine = "rx -vv";
  TempDir::write("PENLARK.CFG", recordText(old).substr(0, 400));
  LoadReport r = loadConfigFiles(neverAsked);
  EXPECT_EQ(-1, r.exitCode);
  // The two spaces are right: the message ends in one and INSTALLER_VERSION begins with another.
  EXPECT_NE(std::string::npos, r.text.find("Automatic connfiguration upgrade to version  1.20 - \r\n"));
  EXPECT_NE(std::string::npos, r.text.find("Press any key"));
  std::string disk = TempDir::read("PENLARK.CFG");
  ASSERT_EQ(CONFIG_SIZE, disk.size());
  ConfigRecord back{};
  std::memcpy(recordBytes(back), disk.data(), CONFIG_SIZE);
  EXPECT_EQ(0, std::memcmp(back.signature, "PLKINST103", 10));
  EXPECT_EQ("Night Owl", back.bbsName.str());
  EXPECT_EQ("rx -vv *f", back.xmodemCmdLine.str());
  // From this offset on, bytes read from the 400 and bytes filled in must both equal the defaults,
  // since the test changed only fields before it.
  std::size_t past = offsetof(ConfigRecord, swapDrive);  // beyond the last command line
  EXPECT_EQ(0, std::memcmp(recordBytes(back) + past, recordBytes(defaultConfig) + past, CONFIG_SIZE - past));
}

struct RefusalCase {
  const char* name;
  std::string bytes;
  const char* message;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
class Refusals : public ::testing::TestWithParam<RefusalCase> {};

// A refusal returns before anything is saved, so the bytes on disk must stay identical, even for a
// file too short to be a record.
TEST_P(Refusals, EndWithCodeOneAndTouchNothing) {
  TempDir dir;
  settings = InstallerSettings{};
  TempDir::write("PENLARK.CFG", GetParam().bytes);
  LoadReport r = loadConfigFiles(neverAsked);
  EXPECT_EQ(1, r.exitCode);
  EXPECT_NE(std::string::npos, r.text.find(GetParam().message)) << r.text;
  EXPECT_EQ(GetParam().bytes, TempDir::read("PENLARK.CFG"));
}

std::string signedAs(const char* version) { return recordText(withVersion(version)); }

// The first three carry the right tag and are turned away by versionCheck. The last two fail the
// seven-byte tag comparison that comes before it and get the other message; "plkinst103" has the
// current digits, but the comparison respects case.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(
        RefusalCase{"newer", signedAs("200"), "Configuration file is newer than PLKINST. use the new PLKINST\r\nprogram."},
        RefusalCase{"999", signedAs("999"), "Bad configuration file. Delete PENLARK.CFG and run PLKINST again\r\nTo build a new one"},
        RefusalCase{"099", signedAs("099"), "Bad configuration file. Delete PENLARK.CFG"},
        RefusalCase{"foreign", std::string(600, 'x'), "Bad configuration file. Delete it and run PLKINST again to build a new\r\nconfiguration file."},
        RefusalCase{"lower case", "plkinst103", "Bad configuration file. Delete it"}),
    CaseName{});

// Opening a directory gives error 5, access denied. As that is neither a missing file nor a read
// fault, loading stops here and does not go on to write the defaults.
TEST_F(Loading, ADirectoryInTheWayIsRefusedNotReplaced) {
  std::filesystem::create_directory("PENLARK.CFG");
  LoadReport r = loadConfigFiles(neverAsked);
  EXPECT_EQ(1, r.exitCode);
  EXPECT_NE(std::string::npos, r.text.find("PENLARK.CFG cannot be read (DOS error 5)"));
  EXPECT_TRUE(std::filesystem::is_directory("PENLARK.CFG"));
}

// PENLARK.OLD holds a version-100 record somewhere inside.
std::string oldFile(std::size_t before, std::size_t after, const ConfigRecord& record, std::size_t keep = CONFIG_SIZE) {
  // The lower-case filler can never form part of the upper-case marker, so the record's offset is
  // exactly the count of bytes before it.
  std::string data(before, 'o');
  data += recordText(record).substr(0, keep);
  data += std::string(after, 'p');
  return data;
}

// Version 100 matters: its signature "PLKINST100" is the very marker findOldRecord looks for.
ConfigRecord oldRecord() {
  ConfigRecord r = withVersion("100");
  r.bbsName = "Old Board";
  r.xmodemCmdLine = "rx -b";
  return r;
}

struct OldCase {
  const char* name;
  std::size_t before, after, keep;
  bool found;
};
class OldSearch : public ::testing::TestWithParam<OldCase> {};

TEST_P(OldSearch, FindsTheMarkerFromTheEnd) {
  TempDir dir;
  const OldCase& c = GetParam();
  TempDir::write("PENLARK.OLD", oldFile(c.before, c.after, oldRecord(), c.keep));
  DosFile f;
  ASSERT_EQ(DOS_OK, dosOpen("PENLARK.OLD", DosOpenMode::Read, f));
  // An offset of 0 means not found, so a record at the very start of the file is expected to give
  // the same result as none.
  EXPECT_EQ(c.found ? static_cast<std::int64_t>(c.before) : 0, findOldRecord(f));
}

// The first seam case is 5899 + 532 + 3569 = 10000 bytes, so the last 4096 start at 5904 and split
// the marker. The next piece starts 4086 lower, at 1818, and has the first ten bytes of the former
// piece put after it; the hit at 4081 gives 1818 + 4081 = 5899. The deep case ends with a short
// piece of 95 bytes. With 9 of its 10 bytes a marker does not count.
INSTANTIATE_TEST_SUITE_P(
    Cases, OldSearch,
    ::testing::Values(OldCase{"small file", 100, 50, CONFIG_SIZE, true},
                      OldCase{"at the very start counts as none", 0, 50, CONFIG_SIZE, false},
                      OldCase{"at the very end", 20, 0, 10, true},
                      OldCase{"one byte from the start", 1, 0, CONFIG_SIZE, true},
                      OldCase{"across the first seam", 5899, 3569, CONFIG_SIZE, true},  // 5 bytes before 5904
                      OldCase{"deep in a large file", 3, 20000, CONFIG_SIZE, true},
                      OldCase{"across a later seam", 11814, 7654, CONFIG_SIZE, true},  // 4 bytes before 11818
                      OldCase{"marker cut at the end", 30, 0, 9, false}),
    CaseName{});

TEST(OldSearchSeam, BytesAlreadySearchedNeverJoinAtTheSeam) {
  // 5000 bytes: the second piece is only the 904 bytes before the first. Bytes 4081 to
  // 4085 and 904 to 908 would read "PLKIN" "ST100" if the piece overlapped the first.
  TempDir dir;
  std::string data(5000, '.');
  std::memcpy(data.data() + 4081, "PLKIN", 5);
  std::memcpy(data.data() + 904, "ST100", 5);
  TempDir::write("PENLARK.OLD", data);
  DosFile f;
  ASSERT_EQ(DOS_OK, dosOpen("PENLARK.OLD", DosOpenMode::Read, f));
  // In the file "ST100" comes before "PLKIN", so there is no marker, and a hit could only come
  // from pieces joined in the wrong order.
  EXPECT_EQ(0, findOldRecord(f));
}

TEST_F(Loading, OldFileIsTakenOverUpgradedAndDeleted) {
  ConfigRecord old = oldRecord();
  // The file is 7300 bytes long, so the marker at 7000 lies in the first piece searched. Only 300
  // bytes of the record can be read, and the rest keeps its defaults.
  TempDir::write("PENLARK.OLD", oldFile(7000, 0, old, 300));  // the record cut after 300 bytes
  LoadReport r = loadConfigFiles(neverAsked);
  EXPECT_EQ(-1, r.exitCode);
  EXPECT_NE(std::string::npos, r.text.find("Automatic connfiguration upgrade"));
  // The old file is deleted only after the upgraded record has been saved without an error.
  EXPECT_FALSE(exists("PENLARK.OLD"));
  std::string disk = TempDir::read("PENLARK.CFG");
  ASSERT_EQ(CONFIG_SIZE, disk.size());
  ConfigRecord back{};
  std::memcpy(recordBytes(back), disk.data(), CONFIG_SIZE);
  EXPECT_EQ("Old Board", back.bbsName.str());
  EXPECT_EQ("rx -b *f", back.xmodemCmdLine.str());
  EXPECT_EQ(defaultConfig.logFilePath.str(), back.logFilePath.str()) << "past the old file: the default";
}

// PENLARK.OLD that gives nothing: the defaults are written and it is left as it is.
struct EmptyOldCase {
  const char* name;
  std::string bytes;
};
void PrintTo(const EmptyOldCase& c, std::ostream* os) { *os << c.name; }
class OldFilesGivingNothing : public ::testing::TestWithParam<EmptyOldCase> {};

TEST_P(OldFilesGivingNothing, AreToldKeptAndTheDefaultsWritten) {
  TempDir dir;
  settings = InstallerSettings{};
  TempDir::write("PENLARK.OLD", GetParam().bytes);
  LoadReport r = loadConfigFiles(neverAsked);
  EXPECT_EQ(-1, r.exitCode);
  EXPECT_NE(std::string::npos, r.text.find("PENLARK.OLD holds no settings of the previous version; it is left as it is."));
  EXPECT_TRUE(r.waitForKey);
  EXPECT_EQ(GetParam().bytes, TempDir::read("PENLARK.OLD"));
  EXPECT_EQ(recordText(defaultConfig), TempDir::read("PENLARK.CFG"));
}

// The search accepts version 100 alone, so renamed files of versions 101 and 103 hold no marker
// for it. The last case breaks off after 8 of the marker's 10 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, OldFilesGivingNothing,
    ::testing::Values(EmptyOldCase{"no marker", std::string(9000, 'z')},
                      EmptyOldCase{"a renamed current file", signedAs("103")},
                      EmptyOldCase{"a renamed version 101 file", signedAs("101")},
                      EmptyOldCase{"empty", ""},
                      EmptyOldCase{"cut inside the marker", std::string(40, 'o') + "PLKINST1"}),
    CaseName{});

TEST(Saving, ReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  TempDir dir;
  TempDir::write("penlark.cfg", "old contents");
  settings = InstallerSettings{};
  settings.liveConfig.bbsName = "New";
  ASSERT_EQ(DOS_OK, saveConfig());
  EXPECT_EQ(recordText(settings.liveConfig), TempDir::read("penlark.cfg")) << "the name it had is kept";
  // This check needs a file system that tells upper from lower case; on another one the name would
  // match penlark.cfg and the test would fail.
  EXPECT_FALSE(std::filesystem::exists("PENLARK.CFG"));
  EXPECT_FALSE(TempDir::holdsTempFile());
}

TEST(Saving, AFailedWriteIsReportedAndTheStartUpRemembersIt) {
  TempDir dir;
  // The record's 532 bytes exceed this limit, so the save fails. Loading still goes on with exit
  // code -1, and fileBehind carries the failure to the menu.
  FileSizeLimit limit(100);  // the new file cannot be written
  settings = InstallerSettings{};
  LoadReport r = loadConfigFiles(neverAsked);
  EXPECT_EQ(-1, r.exitCode);
  EXPECT_NE(std::string::npos, r.text.find("Cannot write PENLARK.CFG (DOS error 101)"));
  EXPECT_TRUE(settings.fileBehind);
  EXPECT_FALSE(std::filesystem::exists("PENLARK.CFG"));
}

TEST(Saving, OldFileStaysWhenTheNewOneCannotBeWritten) {
  TempDir dir;
  TempDir::write("PENLARK.OLD", oldFile(50, 50, oldRecord()));
  // Set only after PENLARK.OLD is written, because that file is itself 632 bytes and would not fit
  // under the limit.
  FileSizeLimit limit(100);
  settings = InstallerSettings{};
  LoadReport r = loadConfigFiles(neverAsked);
  EXPECT_EQ(-1, r.exitCode);
  EXPECT_TRUE(std::filesystem::exists("PENLARK.OLD"));
  // The settings taken over stay in memory although the save failed, so they can still be saved
  // from the menu.
  EXPECT_EQ("Old Board", settings.liveConfig.bbsName.str());
}

// plkinst's ends at start-up come back to its top with their code: a file it must not
// touch, and a key asked for on a terminal whose keyboard has gone.
struct EndCase {
  const char* name;
  std::string file;  // PENLARK.CFG before; empty: none
  std::string after;  // what it holds after
};
class LoadEnds : public ::testing::TestWithParam<EndCase> {
 protected:
  void SetUp() override {
    setenv("PLKCONSOLE", "none", 1);  // a terminal that has gone: no key can come
    consoleState = ConsoleState{};
    tuiInit();
  }
  // Both states are global, so they are put back to fresh values for the tests that follow.
  void TearDown() override {
    tuiScreen = TuiScreenState{};
    consoleState = ConsoleState{};
    unsetenv("PLKCONSOLE");
  }
};

TEST_P(LoadEnds, WithCodeOneThroughTheTop) {
  TempDir dir;
  if (!GetParam().file.empty()) TempDir::write("PENLARK.CFG", GetParam().file);
  // The lambda returns 0 if loadConfig comes back normally. A result of 1 therefore shows that the
  // program was ended from inside it.
  EXPECT_EQ(1, runToExit([] {
              loadConfig();
              return 0;
            }));
  EXPECT_EQ(GetParam().after, TempDir::read("PENLARK.CFG"));
}

// The first case ends at the wait for a key, when the defaults are already on disk. The cut file
// ends at the question, which comes before any save, so its 300 bytes remain as they were.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadEnds,
    ::testing::Values(EndCase{"no file: the defaults written, then the key", "", recordText(defaultConfig)},
                      EndCase{"a newer file", recordText(withVersion("200")), recordText(withVersion("200"))},
                      EndCase{"a cut file: the question", recordText(defaultConfig).substr(0, 300),
                              recordText(defaultConfig).substr(0, 300)}),
    CaseName{});

}  // namespace

// plkinst edits the file penlark started here would read, and saves it where it was.
class FileToEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into saved_ before setenv runs, since changing the environment may
    // invalidate the pointer from getenv. had_ keeps an unset variable apart from an empty one, so
    // TearDown can restore either.
    const char* old = std::getenv("PLKPATH");
    had_ = old != nullptr;
    saved_ = old ? old : "";
    std::filesystem::create_directory("shared");
    setenv("PLKPATH", "shared", 1);
  }
  void TearDown() override {
    if (had_) setenv("PLKPATH", saved_.c_str(), 1); else unsetenv("PLKPATH");
  }
  TempDir dir_;
  bool had_ = false;
  std::string saved_;
};

TEST_F(FileToEdit, TheFilePenlarkWouldRead) {
  struct Case {
    const char* what;
    std::vector<const char*> present;
    const char* edited;
  };
  // The shared path comes back with the DOS backslash although the test writes it with a slash. An
  // old file in the current directory outranks the shared configuration, because the take-over has
  // to create its new file here.
  const Case cases[] = {
      {"none anywhere: created here", {}, "PENLARK.CFG"},
      {"only the shared one", {"shared/PENLARK.CFG"}, "shared\\PENLARK.CFG"},
      {"the node's own first", {"shared/PENLARK.CFG", "penlark.cfg"}, "PENLARK.CFG"},
      {"an old file to take over here", {"shared/PENLARK.CFG", "PENLARK.OLD"}, "PENLARK.CFG"},
  };
  for (const Case& c : cases) {
    // All three names are removed first, so a file from the case before cannot decide this one;
    // removing a name that does not exist is no error.
    for (const char* f : {"shared/PENLARK.CFG", "penlark.cfg", "PENLARK.OLD"}) std::filesystem::remove(f);
    for (const char* f : c.present) TempDir::write(f, recordText(defaultConfig));
    EXPECT_EQ(c.edited, configFileToEdit()) << c.what;
  }
}

TEST_F(FileToEdit, TheSharedFileIsLoadedAndSavedInItsPlace) {
  ConfigRecord shared = defaultConfig;
  shared.bbsName = "Shared Board";
  TempDir::write("shared/PENLARK.CFG", recordText(shared));
  LoadReport r = loadConfigFiles(neverAsked);
  EXPECT_EQ(-1, r.exitCode);
  EXPECT_EQ("Shared Board", settings.liveConfig.bbsName.str());
  settings.liveConfig.bbsName = "Renamed";
  // saveConfig writes to settings.configPath, which loading set to the shared file. Saving under
  // the bare name would leave this node with a configuration of its own that hides the shared one.
  ASSERT_EQ(DOS_OK, saveConfig());
  EXPECT_EQ(recordText(settings.liveConfig), TempDir::read("shared/PENLARK.CFG"));
  EXPECT_FALSE(std::filesystem::exists("PENLARK.CFG")) << "no copy is left in the current directory";
}
