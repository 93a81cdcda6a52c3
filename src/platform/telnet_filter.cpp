/*
 * Splits a caller's telnet stream, one byte at a time, into typed data and protocol. telnetStart
 * sends the opening offers and marks them as asked; telnetReceive then walks a small state machine
 * that passes data on, answers option requests and collects the terminal type. All state lives in
 * the TelnetFilter, so a command may be cut anywhere between two reads. Answers are only appended
 * to reply, and sending them is the caller's task.
 */
#include "platform/telnet_filter.h"

namespace {

constexpr std::uint8_t TTYPE_IS = 0;
constexpr std::uint8_t TTYPE_SEND = 1;

// What we do ourselves, and what we let the client do.
bool weDo(std::uint8_t option) {
  return option == TELOPT_ECHO || option == TELOPT_SGA || option == TELOPT_BINARY;
}
bool heMay(std::uint8_t option) {
  return option == TELOPT_SGA || option == TELOPT_BINARY || option == TELOPT_TTYPE;
}

void say(std::string& reply, std::uint8_t verb, std::uint8_t option) {
  reply += static_cast<char>(TELNET_IAC);
  reply += static_cast<char>(verb);
  reply += static_cast<char>(option);
}

// Sends FF FA 18 01 FF F0: the request stands between IAC SB and IAC SE.
void askTerminalType(std::string& reply) {
  reply += "\xFF\xFA";
  reply += static_cast<char>(TELOPT_TTYPE);
  reply += static_cast<char>(TTYPE_SEND);
  reply += "\xFF\xF0";
}

// RFC 1143 without the queue: a request is answered only when it changes a state, and an
// answer to our own request is never answered again, so no two servers loop.
void negotiate(TelnetFilter& f, std::uint8_t verb, std::uint8_t o, std::string& reply) {
  switch (verb) {
    case TELNET_WILL:
      if (f.himOn[o]) break;
      if (heMay(o)) {
        f.himOn[o] = true;
        // No DO is owed when this WILL answers our own. After telnetStart, FF FB 18 from the
        // client brings only the terminal type request, while an unasked WILL for SGA is answered
        // with DO.
        if (!f.himAsked[o]) say(reply, TELNET_DO, o);
        if (o == TELOPT_TTYPE) askTerminalType(reply);
      } else {
        say(reply, TELNET_DONT, o);
      }
      f.himAsked[o] = false;
      break;
    case TELNET_WONT:
      if (f.himOn[o]) {
        f.himOn[o] = false;
        if (!f.himAsked[o]) say(reply, TELNET_DONT, o);
      }
      // Cleared even when the option was off already: a refusal is an answer too, and
      // telnetSettled waits for it.
      f.himAsked[o] = false;
      break;
    case TELNET_DO:
      if (f.usOn[o]) break;
      if (weDo(o)) {
        f.usOn[o] = true;
        if (!f.usAsked[o]) say(reply, TELNET_WILL, o);
      } else {
        say(reply, TELNET_WONT, o);
      }
      f.usAsked[o] = false;
      break;
    case TELNET_DONT:
      if (f.usOn[o]) {
        f.usOn[o] = false;
        if (!f.usAsked[o]) say(reply, TELNET_WONT, o);
      }
      f.usAsked[o] = false;
      break;
  }
}

void subNegotiation(TelnetFilter& f) {
  // The first two bytes are the option and the IS code; the name follows. 18 00 "ANSI" gives
  // "ANSI", in place of any earlier name.
  if (f.subLength < 2 || f.sub[0] != TELOPT_TTYPE || f.sub[1] != TTYPE_IS) return;
  f.terminalType.clear();
  for (int i = 2; i < f.subLength && static_cast<int>(f.terminalType.size()) < TELNET_TERMINAL_TYPE_MAX; ++i)
    if (f.sub[i] > 0x20 && f.sub[i] < 0x7F) f.terminalType += static_cast<char>(f.sub[i]);
}

void subByte(TelnetFilter& f, std::uint8_t byte) {
  // Bytes beyond the buffer are dropped, yet still consumed, so an overlong sub-negotiation does
  // not spill into the typed data.
  if (f.subLength < static_cast<int>(sizeof f.sub)) f.sub[f.subLength++] = byte;
}

void data(TelnetFilter& f, std::uint8_t byte, std::string& out) {
  if (f.binaryData) {
    out += static_cast<char>(byte);
    return;
  }
  // Only the one byte after a CR is swallowed: CR LF LF yields CR and one LF.
  if (f.afterCr && (byte == 0 || byte == '\n')) {
    f.afterCr = false;
    return;
  }
  f.afterCr = byte == '\r';
  out += static_cast<char>(byte);
}

}  // namespace

void telnetStart(TelnetFilter& f, std::string& reply) {
  for (std::uint8_t o : {TELOPT_ECHO, TELOPT_SGA, TELOPT_BINARY}) {
    f.usAsked[o] = true;
    say(reply, TELNET_WILL, o);
  }
  for (std::uint8_t o : {TELOPT_BINARY, TELOPT_TTYPE}) {
    f.himAsked[o] = true;
    say(reply, TELNET_DO, o);
  }
}

bool telnetSettled(const TelnetFilter& f) {
  // A client that refuses the terminal type is settled without one; a client that agreed must also
  // have sent a name with at least one printable character.
  return f.usAsked.none() && f.himAsked.none() && (!f.himOn[TELOPT_TTYPE] || !f.terminalType.empty());
}

void telnetReceive(TelnetFilter& f, std::uint8_t byte, std::string& out, std::string& reply) {
  using S = TelnetFilter::State;
  switch (f.state) {
    case S::Data:
      if (byte == TELNET_IAC) {
        f.state = S::Command;
      } else {
        data(f, byte, out);
      }
      return;
    case S::Command:
      // Set first, so a command without a branch below is dropped and the next byte is data again.
      f.state = S::Data;
      if (byte == TELNET_IAC) {
        data(f, byte, out);
      } else if (byte >= TELNET_WILL) {
        f.verb = byte;
        f.state = S::Option;
      } else if (byte == TELNET_SB) {
        f.subLength = 0;
        f.state = S::Sub;
      }
      // NOP, data mark, break, interrupt, are-you-there, erase, go-ahead: nothing
      // that a full-screen editor acts on.
      return;
    case S::Option:
      f.state = S::Data;
      negotiate(f, f.verb, byte, reply);
      return;
    case S::Sub:
      if (byte == TELNET_IAC) {
        f.state = S::SubCommand;
      } else {
        subByte(f, byte);
      }
      return;
    case S::SubCommand:
      if (byte == TELNET_IAC) {
        subByte(f, byte);
        f.state = S::Sub;
        return;
      }
      subNegotiation(f);
      // IAC SE ends it; any other command ends it too and is read as a command.
      f.state = S::Data;
      if (byte != TELNET_SE) {
        f.state = S::Command;
        // Goes one level deep at most, as the Command state does not call back. In FF FA 18 00 41
        // FF FB 01 the FB ends the name "A" and is read as a WILL for option 1.
        telnetReceive(f, byte, out, reply);
      }
      return;
  }
}

// The caller must supply room for two bytes; out[1] is set only when 2 is returned.
int telnetEncode(std::uint8_t byte, std::uint8_t out[2]) {
  out[0] = byte;
  if (byte != TELNET_IAC) return 1;
  out[1] = TELNET_IAC;
  return 2;
}
