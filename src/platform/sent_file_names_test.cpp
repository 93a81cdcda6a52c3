#include "platform/sent_file_names.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

// A Ymodem header block as a sender makes it: the name, NUL, the rest, padded.
std::string headerBlock(const std::string& fields, char start = '\x01') {
  const std::size_t size = start == '\x02' ? 1024 : 128;
  std::string data = fields;
  data.resize(size, '\0');
  const unsigned short crc = blockCrc(data);
  std::string block{start, '\0', '\xFF'};
  block += data;
  block.push_back(static_cast<char>(crc >> 8));
  block.push_back(static_cast<char>(crc & 0xFF));
  return block;
}

std::string filtered(const std::string& bytes, std::size_t piece = 1u << 20) {
  SentNameFilter filter;
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += piece)
    filterSentBytes(filter, std::string_view(bytes).substr(i, piece), out, 0);
  releaseHeldBytes(filter, out, 0, true);
  return out;
}

TEST(SentFileNames, CrcOfTheStandardCheck) { EXPECT_EQ(0x31C3, blockCrc("123456789")); }

TEST(SentFileNames, LastNamePart) {
  EXPECT_EQ("offline.txt", lastNamePart("/home/jane/offline.txt"));
  EXPECT_EQ("TEXT.TXT", lastNamePart("C:\\MSG\\TEXT.TXT"));
  EXPECT_EQ("plain", lastNamePart("plain"));
  EXPECT_EQ("", lastNamePart("dir/"));
}

struct NameCase {
  const char* name;
  std::string sent;
  std::string received;
};

class SentNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SentNameTest, HeaderBlockArrivesWithItsLastNamePart) {
  const NameCase& c = GetParam();
  const std::string expected = "C" + headerBlock(c.received) + "data";
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
    SCOPED_TRACE(piece);
    EXPECT_EQ(expected, filtered("C" + headerBlock(c.sent) + "data", piece));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SentNameTest,
    ::testing::Values(NameCase{"AbsolutePath", "/tmp/x/offline.txt\0" "55 14000000000 100644"s,
                               "offline.txt\0" "55 14000000000 100644"s},
                      NameCase{"UpwardPath", "../../etc/passwd\0" "9"s, "passwd\0" "9"s},
                      NameCase{"DosPath", "C:\\MSG\\TEXT.TXT\0"s, "TEXT.TXT\0"s},
                      NameCase{"PlainNameKept", "offline.txt\0" "55"s, "offline.txt\0" "55"s},
                      // A name ending in a slash has no last part: the receiver refuses it.
                      NameCase{"NoLastPartKept", "dir/\0"s, "dir/\0"s},
                      NameCase{"EndOfBatch", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SentFileNames, LongHeaderBlock) {
  const std::string sent = "/a/b/long.txt\0" "1"s;
  EXPECT_EQ(headerBlock("long.txt\0" "1"s, '\x02'), filtered(headerBlock(sent, '\x02')));
}

TEST(SentFileNames, WhatIsNoHeaderBlockPassesAsItCame) {
  // A data block holding the start of a header, and a header whose check is wrong.
  std::string broken = headerBlock("/x/y\0"s);
  broken.back() ^= 1;
  for (const std::string& bytes : {"\x01\x01\xfe" "abc\x01\x00\xff" "def"s, broken,
                                   std::string("**\x18" "B0100000023be50\r\n\x11")}) {
    EXPECT_EQ(bytes, filtered(bytes));
    EXPECT_EQ(bytes, filtered(bytes, 1));
  }
}

// An Xmodem or Ymodem data block: its number, the complement, 128 bytes, a checksum.
std::string dataBlock(unsigned char number, char fill, char check) {
  std::string block{'\x01', static_cast<char>(number), static_cast<char>(~number & 0xFF)};
  block.append(128, fill);
  block.push_back(check);
  return block;
}

TEST(SentFileNames, WithinAFileNothingIsHeld) {
  // A block whose checksum is SOH, the last byte the sender sends before it waits for
  // the answer, and block 256 numbered 0 as a header is: each passes at once.
  SentNameFilter filter;
  std::string out;
  const std::string first = dataBlock(1, 'a', 'x');
  const std::string endsInSoh = dataBlock(17, 'b', '\x01');
  const std::string wrapped = dataBlock(0, 'c', 'y');
  for (const std::string& bytes : {first, endsInSoh, wrapped}) filterSentBytes(filter, bytes, out, 0);
  EXPECT_EQ(first + endsInSoh + wrapped, out);
}

TEST(SentFileNames, TheNextFileOfABatchHasItsNameCut) {
  // Ymodem: a header, a data block, the end of file, then the next file's header.
  const std::string sent = headerBlock("one.txt\0"s) + dataBlock(1, 'a', 'x') + "\x04" +
                           headerBlock("/abs/two.txt\0" "9"s);
  SentNameFilter filter;
  std::string out;
  const std::size_t eot = sent.find('\x04', 133 + 132);
  filterSentBytes(filter, std::string_view(sent).substr(0, eot + 1), out, 0);
  filterSentBytes(filter, std::string_view(sent).substr(eot + 1), out, 0);
  EXPECT_EQ(sent.substr(0, eot + 1) + headerBlock("two.txt\0" "9"s), out);
}

TEST(SentFileNames, AnIncompleteStartIsHeldOnlyAWhile) {
  SentNameFilter filter;
  std::string out;
  filterSentBytes(filter, std::string_view("ab\x01\x00\xff" "cd", 7), out, 1000);
  EXPECT_EQ("ab", out);  // the sender may still send the rest of a header
  releaseHeldBytes(filter, out, 1000 + HELD_BLOCK_MS - 1);
  EXPECT_EQ("ab", out);
  releaseHeldBytes(filter, out, 1000 + HELD_BLOCK_MS);
  EXPECT_EQ("ab\x01\x00\xff" "cd"s, out);
}

}  // namespace
