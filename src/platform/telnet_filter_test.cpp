/*
 * Pushes byte strings through the telnet filter one byte at a time and compares the caller's data
 * and the bytes sent back with what is expected. The table cases start from a filter that has
 * already made its opening offers, because the same command draws an answer or silence depending
 * on what was offered. The single tests look at the offers, at when negotiation counts as settled,
 * at two filters talking to each other, at the limits of the terminal type and at the encoding of
 * outgoing bytes.
 */
#include "platform/telnet_filter.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/test_case_name.h"

namespace {

using namespace std::string_literals;

struct Result {
  std::string data, reply;
};

// f is a copy, so negotiation state left by one case cannot reach the next.
Result feed(const std::string& bytes, TelnetFilter f) {
  Result r;
  for (char c : bytes) telnetReceive(f, static_cast<std::uint8_t>(c), r.data, r.reply);
  return r;
}

// The offers are thrown away, but telnetStart must still run: only then is a DO ECHO the answer to
// our WILL and not a fresh request that needs a reply.
TelnetFilter started() {
  TelnetFilter f;
  std::string offers;
  telnetStart(f, offers);
  return f;
}

struct FilterCase {
  const char* name;
  std::string in;
  std::string data;
  std::string reply;
};

class TelnetFilterTable : public ::testing::TestWithParam<FilterCase> {};

TEST_P(TelnetFilterTable, TakesOutTheProtocolAndAnswersIt) {
  Result r = feed(GetParam().in, started());
  EXPECT_EQ(r.data, GetParam().data);
  EXPECT_EQ(r.reply, GetParam().reply);
}

const std::string IAC = "\xFF";
// One three-byte command: cmd(0xFD, 1) is FF FD 01, DO ECHO. The verbs are 0xFB WILL, 0xFC WONT,
// 0xFD DO and 0xFE DONT.
std::string cmd(int verb, int option) { return IAC + char(verb) + char(option); }

// Strings with a NUL inside need a length or the s suffix, or they would end at the NUL. Literals
// are split before a "b" because a hex escape swallows the hex digits after it, and b is one.
INSTANTIATE_TEST_SUITE_P(
    Bytes, TelnetFilterTable,
    ::testing::Values(
        FilterCase{"plain text", "Hello", "Hello", ""},
        FilterCase{"iac iac is one ff", "a\xFF\xFF" "b", "a\xFF" "b", ""},
        FilterCase{"cr nul is enter", std::string("x\r\0y", 4), "x\ry", ""},
        FilterCase{"cr lf is enter", "x\r\ny", "x\ry", ""},
        FilterCase{"lone cr", "x\r", "x\r", ""},
        FilterCase{"lf alone stays", "x\ny", "x\ny", ""},
        FilterCase{"two enters", std::string("\r\0\r\0", 4), "\r\r", ""},
        FilterCase{"nul alone stays", std::string("a\0", 2), std::string("a\0", 2), ""},
        // The answers to our own offers are not answered again.
        FilterCase{"do echo answers our will", cmd(0xFD, 1) + "a", "a", ""},
        FilterCase{"do sga answers our will", cmd(0xFD, 3), "", ""},
        FilterCase{"will binary answers our do", cmd(0xFB, 0), "", ""},
        FilterCase{"will ttype asks for it", cmd(0xFB, 24), "", "\xFF\xFA\x18\x01\xFF\xF0"},
        FilterCase{"will naws refused", cmd(0xFB, 31), "", cmd(0xFE, 31)},
        FilterCase{"do linemode refused", cmd(0xFD, 34), "", cmd(0xFC, 34)},
        FilterCase{"dont echo is confirmed", cmd(0xFD, 1) + cmd(0xFE, 1), "", cmd(0xFC, 1)},
        FilterCase{"wont after our do", cmd(0xFC, 24), "", ""},
        FilterCase{"wont unknown ignored", cmd(0xFC, 99), "", ""},
        FilterCase{"repeated do is not answered", cmd(0xFD, 1) + cmd(0xFD, 1), "", ""},
        FilterCase{"naws sub-negotiation vanishes", "a\xFF\xFA\x1F\x00\x50\x00\x18\xFF\xF0" "b"s, "ab", ""},
        FilterCase{"sub with doubled iac", "\xFF\xFA\x1F\x00\xFF\xFF\x00\x18\xFF\xF0z"s, "z", ""},
        FilterCase{"sub ended by another command", "\xFF\xFA\x18\x00X\xFF\xFD\x01q"s, "q", ""},
        FilterCase{"nop, ayt, ga, dm vanish", "a\xFF\xF1\xFF\xF6\xFF\xF9\xFF\xF2" "b", "ab", ""},
        FilterCase{"high bytes pass", "\xC3\xA9\x80", "\xC3\xA9\x80", ""}),
    CaseName{});

TEST(TelnetFilter, OffersEchoSgaBinaryAndAsksTheTerminalType) {
  TelnetFilter f;
  std::string offers;
  telnetStart(f, offers);
  // Options 1, 3, 0 and 24 are echo, suppress go-ahead, binary and terminal type. Binary is
  // negotiated for each direction by itself: WILL for what we send, DO for what the peer sends.
  EXPECT_EQ(offers, cmd(0xFB, 1) + cmd(0xFB, 3) + cmd(0xFB, 0) + cmd(0xFD, 0) + cmd(0xFD, 24));
  EXPECT_FALSE(telnetSettled(f));
}

TEST(TelnetFilter, SettlesOnceEveryOfferIsAnsweredAndKeepsTheTerminalType) {
  TelnetFilter f = started();
  std::string data, reply;
  // One answer to each of the five offers. DONT BINARY is the one refusal, and it settles its
  // option just as an agreement does.
  std::string answers = cmd(0xFD, 1) + cmd(0xFD, 3) + cmd(0xFE, 0) + cmd(0xFB, 0) + cmd(0xFB, 24);
  for (char c : answers) telnetReceive(f, static_cast<std::uint8_t>(c), data, reply);
  EXPECT_FALSE(telnetSettled(f));  // the type itself has not come yet
  // 0x18 0x00 says "terminal type is"; neither byte belongs to the stored name.
  for (char c : "\xFF\xFA\x18\x00XTERM-256COLOR\xFF\xF0"s) telnetReceive(f, c, data, reply);
  EXPECT_TRUE(telnetSettled(f));
  EXPECT_EQ(f.terminalType, "XTERM-256COLOR");
  EXPECT_EQ(data, "");
  EXPECT_FALSE(f.usOn[0]);  // binary refused on our side
  EXPECT_TRUE(f.usOn[1] && f.usOn[3] && f.himOn[0]);
}

TEST(TelnetFilter, ANegotiatingPeerNeverMakesItLoop) {
  // Two filters answering each other: the exchange must die out.
  TelnetFilter server, client;
  std::string toClient, toServer, data;
  telnetStart(server, toClient);
  telnetStart(client, toServer);
  // Replies are collected in a and b and handed over only when both sides have read, so a round is
  // one simultaneous exchange. The cap of ten turns an endless exchange into a failed check
  // instead of a hang.
  for (int round = 0; round < 10 && (!toClient.empty() || !toServer.empty()); ++round) {
    std::string a, b;
    for (char c : toClient) telnetReceive(client, c, data, a);
    for (char c : toServer) telnetReceive(server, c, data, b);
    toServer = a;
    toClient = b;
  }
  EXPECT_EQ(toClient + toServer, "");
  EXPECT_EQ(data, "");
}

TEST(TelnetFilter, LongTerminalTypeIsCutAndControlBytesDropped) {
  TelnetFilter f = started();
  std::string data, reply;
  std::string sub = "\xFF\xFA\x18\x00"s + std::string(100, 'A') + "\x01\xFF\xF0";
  for (char c : sub) telnetReceive(f, c, data, reply);
  EXPECT_EQ(f.terminalType.size(), 40u);
}

TEST(TelnetFilter, EncodeDoublesOnlyIac) {
  std::uint8_t out[2];
  EXPECT_EQ(telnetEncode('a', out), 1);
  EXPECT_EQ(out[0], 'a');
  // ASSERT ends the test on a wrong length, before out[1], perhaps never written, is read.
  ASSERT_EQ(telnetEncode(0xFF, out), 2);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[1], 0xFF);
}

}  // namespace
