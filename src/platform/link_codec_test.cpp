/*
 * Checks the line codec in both directions and the choice of a line's charset. The first tests
 * push strings through two small helpers that wrap linkEncode and linkDecode, with telnet and
 * UTF-8 switched on separately or together. Two parameterised tables then cover the reading of the
 * charset setting and its precedence over the drop file and the kind of line. Expected bytes are
 * written out as escapes, since the editor's side is code page 437.
 */
#include "platform/link_codec.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/test_case_name.h"

namespace {

using namespace std::string_literals;

// Encodes byte by byte, as linkEncode takes one character at a time, and appends by the returned
// length, so a zero byte in the output is kept.
std::string encode(const LinkCodec& codec, const std::string& chars) {
  std::string out;
  for (char c : chars) {
    std::uint8_t bytes[LINK_ENCODED_MAX];
    int n = linkEncode(codec, static_cast<std::uint8_t>(c), bytes);
    out.append(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(n));
  }
  return out;
}

// Each call stands for one read from the device. The codec is taken by reference because a
// character begun in one call may be finished in the next; `reply` receives this call's answers
// alone.
std::string decode(LinkCodec& codec, const std::string& bytes, std::string* reply = nullptr) {
  std::string chars, answers;
  linkDecode(codec, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), chars, answers);
  if (reply) *reply = answers;
  return chars;
}

// A default codec has telnet and UTF-8 off, so all 256 values, zero and FFh among them, must come
// through unchanged both ways.
TEST(LinkCodec, PlainLineIsEightBitClean) {
  LinkCodec plain;
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(encode(plain, all), all);
  EXPECT_EQ(decode(plain, all), all);
}

TEST(LinkCodec, TelnetAndUtf8TogetherWhateverTheReads) {
  LinkCodec codec;
  codec.telnet = codec.utf8 = true;
  // ÿ (98h) is U+00FF, whose UTF-8 form has no FFh; NBSP (FFh) becomes C2 A0.
  EXPECT_EQ(encode(codec, "\xFF\x98\xCD"), "\xC2\xA0\xC3\xBF\xE2\x95\x90");
  // é split across reads with a negotiation between its two bytes.
  std::string reply;
  std::string first = decode(codec, "a\xC3");
  // FF FB 1F is telnet's WILL for option 31, refused with DONT (FF FE 1F). The A9 after it
  // completes the C3 of the first read to U+00E9, which is 82h in code page 437. Of the CR LF pair
  // the CR alone is left.
  std::string second = decode(codec, "\xFF\xFB\x1F\xA9\r\n", &reply);
  EXPECT_EQ(first + second, "a\x82\r");
  EXPECT_EQ(reply, "\xFF\xFE\x1F");
}

TEST(LinkCodec, TelnetAloneDoublesIacOnTheWayOut) {
  LinkCodec codec;
  codec.telnet = true;
  // The literals are split before "b" because a hex escape would otherwise take the b as another
  // digit.
  EXPECT_EQ(encode(codec, "a\xFF" "b"), "a\xFF\xFF" "b");
  EXPECT_EQ(decode(codec, "a\xFF\xFF" "b"), "a\xFF" "b");
}

struct CharsetCase {
  const char* name;
  const char* text;
  bool ok;
  LinkCharset charset;
};

class CharsetSetting : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(CharsetSetting, ReadsTheSetting) {
  LinkCharset charset = LinkCharset::Cp437;
  EXPECT_EQ(parseLinkCharset(GetParam().text, charset), GetParam().ok);
  // A rejected text is judged by the false result alone; the charset in those rows is a filler and
  // is not compared.
  if (GetParam().ok) {
    EXPECT_EQ(charset, GetParam().charset);
  }
}

INSTANTIATE_TEST_SUITE_P(Values, CharsetSetting,
                         ::testing::Values(CharsetCase{"cp437", "cp437", true, LinkCharset::Cp437},
                                           CharsetCase{"utf-8", "UTF-8", true, LinkCharset::Utf8},
                                           CharsetCase{"utf8", "utf8", true, LinkCharset::Utf8},
                                           CharsetCase{"auto", "Auto", true, LinkCharset::Auto},
                                           CharsetCase{"latin1", "latin1", false, LinkCharset::Cp437},
                                           CharsetCase{"empty", "", false, LinkCharset::Cp437}),
                         CaseName{});

// Which charset a line starts in: the setting, the drop file, then the kind of line.
struct ChoiceCase {
  const char* name;
  const char* setting;  // PLKCHARSET, null for unset
  bool dropFileUtf8;
  LineKind kind;
  LinkCharset want;
};

class CharsetChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(CharsetChoice, SettingThenDropFileThenLine) {
  const ChoiceCase& c = GetParam();
  EXPECT_EQ(chooseLinkCharset(c.setting, c.dropFileUtf8, c.kind), c.want);
}

constexpr auto ASK = LinkCharset::Auto;
constexpr auto CP437 = LinkCharset::Cp437;
constexpr auto UTF8 = LinkCharset::Utf8;

// Rows that set two sources against each other show the precedence: "CP437" beats a UTF-8 drop
// file, while the drop file beats the serial port's own cp437. The empty setting in the pipe row
// must act like a null one.
INSTANTIATE_TEST_SUITE_P(
    Lines, CharsetChoice,
    ::testing::Values(ChoiceCase{"socket asks", nullptr, false, LineKind::socket, ASK},
                      ChoiceCase{"pty asks", nullptr, false, LineKind::pty, ASK},
                      ChoiceCase{"pipe asks", "", false, LineKind::other, ASK},
                      ChoiceCase{"serial port stays cp437", nullptr, false, LineKind::serial, CP437},
                      ChoiceCase{"program made caller stays cp437", nullptr, false, LineKind::programMade, CP437},
                      ChoiceCase{"serial port asked for", "auto", false, LineKind::serial, ASK},
                      ChoiceCase{"setting fixes a socket", "cp437", false, LineKind::socket, CP437},
                      ChoiceCase{"setting over drop file", "CP437", true, LineKind::socket, CP437},
                      ChoiceCase{"drop file utf-8", nullptr, true, LineKind::serial, UTF8},
                      ChoiceCase{"unreadable setting is none", "latin1", false, LineKind::pty, ASK},
                      ChoiceCase{"utf-8 setting", "utf8", false, LineKind::serial, UTF8}),
    CaseName{});

// A board that keeps to ASCII: an 8-bit caller's letters lose their accents, and what
// has no ASCII form is '?', never nothing.
TEST(LinkCodec, EightBitCallerWithoutHighCharactersTypesTheNearestAscii) {
  LinkCodec codec;
  codec.decoder.nearestAscii = true;
  // One byte may become several characters: ABh is the half sign and gives "1/2", 9Ch the pound
  // sign and gives "GBP". The box line CDh has no ASCII form and gives '?'. Escape and DEL are
  // below 80h and pass as they are, so cursor keys keep working.
  EXPECT_EQ(decode(codec, "Caf\x82 cr\x8Ame \xAB \x9C \xCD\x1b[A\x7f"), "Cafe creme 1/2 GBP ?\x1b[A\x7f");
  codec.decoder.nearestAscii = false;
  EXPECT_EQ(decode(codec, "Caf\x82"), "Caf\x82");
}

TEST(LinkCodec, TelnetPrefixOfThePortSetting) {
  std::string_view device;
  EXPECT_TRUE(linkSettingIsTelnet("telnet:fd:3", device));
  EXPECT_EQ(device, "fd:3");
  EXPECT_FALSE(linkSettingIsTelnet("fd:3", device));
  // Without the prefix the device is the whole setting, not an empty view.
  EXPECT_EQ(device, "fd:3");
  EXPECT_TRUE(linkSettingIsTelnet("telnet:/dev/pts/4", device));
  EXPECT_EQ(device, "/dev/pts/4");
}

}  // namespace
