// The telnet protocol on a caller's line, as a BBS's telnet server speaks it: option
// negotiation taken out of what the caller types and answered, IAC doubled in what we
// send, CR NUL and CR LF read as one Enter. Knows no descriptor: fed byte by byte.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

constexpr std::uint8_t TELNET_IAC = 0xFF;
constexpr std::uint8_t TELNET_DONT = 0xFE;
constexpr std::uint8_t TELNET_DO = 0xFD;
constexpr std::uint8_t TELNET_WONT = 0xFC;
constexpr std::uint8_t TELNET_WILL = 0xFB;
constexpr std::uint8_t TELNET_SB = 0xFA;
constexpr std::uint8_t TELNET_SE = 0xF0;

constexpr std::uint8_t TELOPT_BINARY = 0;
constexpr std::uint8_t TELOPT_ECHO = 1;
constexpr std::uint8_t TELOPT_SGA = 3;
constexpr std::uint8_t TELOPT_TTYPE = 24;

constexpr int TELNET_TERMINAL_TYPE_MAX = 40;

struct TelnetFilter {
  enum class State : std::uint8_t { Data, Command, Option, Sub, SubCommand };
  State state = State::Data;
  std::uint8_t verb = 0;        // WILL, WONT, DO or DONT waiting for its option
  bool afterCr = false;         // a NUL or LF right after CR belongs to the Enter
  bool binaryData = false;      // a transfer's bytes: CR NUL and CR LF stay as they came
  // Per option: on, and asked for by us with no answer yet (RFC 1143's WANT states).
  std::bitset<256> usOn, usAsked, himOn, himAsked;
  std::uint8_t sub[64] = {};    // a sub-negotiation's bytes after IAC SB
  int subLength = 0;
  std::string terminalType;     // the client's TERMINAL-TYPE answer; empty until then
};

// The offers a server makes at the start: it echoes and suppresses go-ahead (the client
// leaves line mode), both directions carry 8-bit bytes, and the terminal type is asked.
void telnetStart(TelnetFilter& filter, std::string& reply);
// One byte from the client: caller bytes are appended to `data`, the answers owed to the
// client to `reply`.
void telnetReceive(TelnetFilter& filter, std::uint8_t byte, std::string& data, std::string& reply);
// True once the client has answered every offer of telnetStart.
bool telnetSettled(const TelnetFilter& filter);
// One byte for the client; returns the bytes written to out (1, or 2 for a doubled IAC).
int telnetEncode(std::uint8_t byte, std::uint8_t out[2]);
