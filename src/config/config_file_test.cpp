/*
 * Exercises the configuration file on real files in a temporary directory: the round trip, which
 * contents the editor accepts, short files, failures, and fields with oversized length bytes.
 * Acceptance is judged from the read result and the record together, so the tests pass both on
 * from the same read.
 */
#include "config/config_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/temp_dir.h"

namespace {
// Fills the block with A5h and lays the signature over its start. The signature must supply ten
// bytes unless size is smaller, when only size bytes are copied.
std::string signedBytes(std::size_t size, const char* signature = "PLKINST103") {
  std::string b(size, '\xA5');
  std::memcpy(b.data(), signature, std::min<std::size_t>(10, size));
  return b;
}
}  // namespace

TEST(ConfigFile, WriteGivesTheExactBlockAndReadsBack) {
  TempDir dir;
  ASSERT_EQ(DOS_OK, writeConfigFile("PENLARK.CFG", defaultConfig));
  std::string bytes = TempDir::read("PENLARK.CFG");
  ASSERT_EQ(CONFIG_SIZE, bytes.size());
  EXPECT_EQ(0, std::memcmp(bytes.data(), recordBytes(defaultConfig), CONFIG_SIZE));

  // Starts zeroed, so the defaults found in it afterwards can only have come from the file. The
  // lower-case name also checks that the lookup ignores case.
  ConfigRecord r{};
  ConfigReadResult res = readConfigFile("penlark.cfg", r);
  EXPECT_EQ(DOS_OK, res.error);
  EXPECT_EQ(CONFIG_SIZE, res.count);
  EXPECT_TRUE(editorAcceptsConfig(res, r));
  EXPECT_EQ(0, std::memcmp(recordBytes(r), recordBytes(defaultConfig), CONFIG_SIZE));
}

struct ConfigCase {
  const char* what;
  std::string bytes;
  bool accepted;
};
// GoogleTest finds this by argument type and prints the description in place of the raw record
// bytes.
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.what; }

class ConfigValidity : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigValidity, EditorChecks) {
  TempDir dir;
  TempDir::write("PENLARK.CFG", GetParam().bytes);
  // The defaults already carry a valid signature, so the empty file has to be refused for its byte
  // count.
  ConfigRecord r = makeDefaultConfig();
  ConfigReadResult res = readConfigFile("PENLARK.CFG", r);
  EXPECT_EQ(GetParam().accepted, editorAcceptsConfig(res, r)) << GetParam().what;
}

// The record is 532 bytes. At 600 the read stops there and still counts as complete; at 531 the
// signature is right but the count is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigValidity,
    ::testing::Values(ConfigCase{"arbitrary bytes after the signature", signedBytes(532), true},
                      ConfigCase{"a longer file", signedBytes(600), true},
                      ConfigCase{"one byte short", signedBytes(531), false},
                      ConfigCase{"empty", "", false},
                      ConfigCase{"an earlier version", signedBytes(532, "PLKINST102"), false},
                      ConfigCase{"lower-case signature", signedBytes(532, "plkinst103"), false},
                      ConfigCase{"signature only", "PLKINST103", false}));

TEST(ConfigFile, ShortFileKeepsTheRestOfTheRecord) {
  TempDir dir;
  std::string part(recordBytes(defaultConfig), recordBytes(defaultConfig) + 100);
  // Differs from the default, so finding it in the record proves that the first 100 bytes came
  // from the file; the other 432 must still be defaults.
  part[20] = 'Z';
  TempDir::write("PENLARK.CFG", part);
  ConfigRecord r = makeDefaultConfig();
  ConfigReadResult res = readConfigFile("PENLARK.CFG", r);
  EXPECT_EQ(DOS_OK, res.error);
  EXPECT_EQ(100u, res.count);
  EXPECT_EQ('Z', recordBytes(r)[20]);
  EXPECT_EQ(0, std::memcmp(recordBytes(r) + 100, recordBytes(defaultConfig) + 100, CONFIG_SIZE - 100));
}

TEST(ConfigFile, UnreadableOrMissingIsAnError) {
  TempDir dir;
  ConfigRecord r = makeDefaultConfig();
  EXPECT_EQ(DOS_FILE_NOT_FOUND, readConfigFile("PENLARK.CFG", r).error);
  // A directory under the file's name makes both reading and replacing fail, even for root, whom
  // permission bits would not stop.
  mkdir("PENLARK.CFG", 0700);
  ConfigReadResult res = readConfigFile("PENLARK.CFG", r);
  EXPECT_NE(DOS_OK, res.error);
  EXPECT_FALSE(editorAcceptsConfig(res, r));
  EXPECT_NE(DOS_OK, writeConfigFile("PENLARK.CFG", defaultConfig));
}

// The editor accepts any bytes after the signature, length bytes above a field's
// capacity included: such a field reads as its full capacity and no further, and
// changing it stays inside it.
TEST(ConfigFile, LengthBytesAboveTheCapacityStayInsideTheirField) {
  TempDir dir;
  TempDir::write("PENLARK.CFG", signedBytes(532));  // every length byte is A5h
  ConfigRecord r = makeDefaultConfig();
  ASSERT_TRUE(editorAcceptsConfig(readConfigFile("PENLARK.CFG", r), r));
  // A5h is 165, far above the capacity of 32, so the field reads as 32 characters.
  EXPECT_EQ(std::string(32, '\xA5'), r.logFilePath.str());
  EXPECT_EQ(32u, r.zmodemCmdLine.length());
  EXPECT_EQ(std::string(11, '\xA5'), colors(r, COLOUR_LOCAL_STATUS).str());

  // The field is already full, so both additions are dropped.
  r.logFilePath.append("X");
  r.logFilePath.push_back('Y');
  EXPECT_EQ(std::string(32, '\xA5'), r.logFilePath.str());
  // Positions count from 1. Erasing two of the 32 characters leaves 30, which shows that the
  // change starts from the capped length and not from 165.
  r.zmodemCmdLine.erase(1, 2);
  EXPECT_EQ(std::string(30, '\xA5'), r.zmodemCmdLine.str());
  // Inserting into a full field pushes the last character out: Z and 31 old ones make 32.
  r.ymodemCmdLine.insert(1, "Z");
  EXPECT_EQ("Z" + std::string(31, '\xA5'), r.ymodemCmdLine.str());
  EXPECT_EQ(0, std::memcmp(r.spare, std::string(64, '\xA5').data(), 64)) << "the next field is untouched";
}
