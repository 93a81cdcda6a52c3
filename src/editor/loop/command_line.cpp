/*
 * Turns the program's arguments into the settings of a session. parseDoorOptions separates the
 * named options from the positional arguments, chooseMode picks demonstration, local file or
 * caller by how many positional ones there are, applyDoorOptions lays the options over that
 * choice, and applyModeChoice copies the result into the session state. The order matters, because
 * applyDoorOptions decides by the mode already chosen. Nothing here prints or ends the program: a
 * bad option comes back as false with a text in `problem`, while an unreadable positional number
 * just leaves its default standing.
 */
#include "editor/loop/command_line.h"

#include <limits>

#include "config/config_record.h"

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Nothing ties this text to OPTION_NAMES, so an option added there has to be written in here by
// hand.
constexpr char USAGE[] =
    "Usage: penlark PORT SPEED MINUTES IDLE  edit a message for the caller on PORT\n"
    "       penlark FILE                     edit a text file at this terminal\n"
    "       penlark                          run the demonstration, or the call that\n"
    "                                        a DOOR32.SYS or DOOR.SYS here describes\n"
    "\n"
    "Run by the BBS in the node directory; the new message is written to MSGTMP.\n"
    "PORT selects PLKPORTn (1: PLKPORT1), SPEED is the caller's bit rate (0: no\n"
    "caller), MINUTES the time left and IDLE the seconds without a key before the\n"
    "caller is dropped (0: no limit). Numbers may be hexadecimal after a \"$\".\n"
    "\n"
    "Exit codes: 0 message saved, 1 not saved or an error, 2 time or inactivity limit\n"
    "exceeded or hung up by the sysop.\n"
    "\n"
    "Options of a BBS package: --msg FILE --node DIR --socket N --telnet yes|no\n"
    "  --drop FILE --minutes N --speed N --cols N --rows N (before the numbers)\n"
    "  --             ends the options (a file named -x: penlark -- -x)\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the version\n"
    "\n"
    "See penlark(1) for the files and settings.\n";

}  // namespace

// Answers only when the request is the sole argument. Next to others, "--help" goes on to
// parseDoorOptions, which refuses it with the message that it is given alone.
InfoRequest infoRequest(const std::vector<std::string>& args) {
  if (args.size() != 1) return InfoRequest::none;
  if (args[0] == "--help" || args[0] == "-h") return InfoRequest::help;
  if (args[0] == "--version" || args[0] == "-V") return InfoRequest::version;
  return InfoRequest::none;
}

std::string infoText(InfoRequest request) {
  switch (request) {
    case InfoRequest::help:
      return USAGE;
    case InfoRequest::version:
      return std::string("penlark ") + PROGRAM_VERSION + "\n";
    case InfoRequest::none:
      break;
  }
  return "";
}

// Writes value only on success, so a default already in it survives bad text. Blanks may lead but
// not follow, and a sign cannot be combined with "$".
bool parseParameter(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return false;
  if (text[i] == '$') {
    // Hexadecimal is a 32-bit pattern: $FFFFFFFF is -1, a ninth significant digit overflows.
    ++i;
    if (i == text.size()) return false;
    std::uint64_t v = 0;
    for (; i < text.size(); ++i) {
      int d = hexDigit(text[i]);
      if (d < 0) return false;
      v = v * 16 + static_cast<unsigned>(d);
      // Checked after every digit, so the 64-bit v cannot wrap however long the text is; leading
      // zeros cost nothing.
      if (v > 0xFFFFFFFFull) return false;
    }
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return true;
  }
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return false;
  // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not.
  const std::uint64_t limit = negative ? 2147483648ull : 2147483647ull;
  std::uint64_t v = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
    if (v > limit) return false;
  }
  // Negated in 64 bits, because 2147483648 has no positive 32-bit form.
  value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(v))
                   : static_cast<std::int32_t>(v);
  return true;
}

SessionParams parseSessionParams(const std::vector<std::string>& args) {
  SessionParams p;
  std::int32_t* fields[] = {&p.port, &p.baudRate, &p.minutesLeft, &p.idleLimit};
  // The result is ignored on purpose of the defaults: a field whose text cannot be read keeps the
  // value SessionParams gave it. Arguments past the fourth are not looked at.
  for (std::size_t k = 0; k < 4 && k < args.size(); ++k) parseParameter(args[k], *fields[k]);
  return p;
}

std::uint16_t refreshBudgetFor(std::int32_t baudRate) {
  if (baudRate == 0) return 2000;
  // One cell per 100 bit/s; kept within 1..65535 so that a speed below 100 or past
  // 6.5 Mbit/s still lets the screen refresh send something.
  std::int64_t budget = baudRate / 100;
  // Zero and negative results end here: a speed of 50 divides to 0 and -500 to -5, and both become
  // 1.
  if (budget < 1) budget = 1;
  // Must come before the narrowing below: 6553600 bit/s gives 65536, which would turn into 0 in 16
  // bits. An ordinary 38400 gives 384.
  if (budget > 65535) budget = 65535;
  return static_cast<std::uint16_t>(budget);
}

ModeChoice chooseMode(const std::vector<std::string>& args) {
  ModeChoice c;
  c.params = parseSessionParams(args);
  if (args.empty()) {
    c.mode = SessionMode::Demo;
  } else if (args.size() == 1) {
    c.mode = SessionMode::LocalFile;
    // All four are set again, since parseSessionParams has already tried the file name as a port:
    // a file called "12" would leave port 12.
    c.params.port = 255;
    c.params.baudRate = 0;
    c.params.minutesLeft = 3;
    c.params.idleLimit = 25;
    c.refreshBudget = 240;
    // A name over the limit is flagged and not stored, rather than cut to the name of some other
    // file.
    c.fileNameTooLong = args[0].size() > LOCAL_FILE_NAME_MAX;
    if (!c.fileNameTooLong) c.localFileName = args[0];
  } else {
    c.mode = SessionMode::Caller;
    // With any other count the budget stays as ModeChoice has it, until applyDoorOptions works it
    // out from a --speed.
    if (args.size() == 4) c.refreshBudget = refreshBudgetFor(c.params.baudRate);
  }
  return c;
}

namespace {

// Parses into a local first, so value is left alone when the number is unreadable or below low.
// The message names the lower bound only for a low of 0 or more.
bool optionNumber(const std::string& name, const std::string& text, std::int32_t low, std::int32_t& value,
                  std::string& problem) {
  std::int32_t v = 0;
  if (!parseParameter(text, v) || v < low) {
    problem = "--" + name + " needs a number" + (low > 0 ? " from 1" : low == 0 ? " from 0" : "") + ", not \"" +
              text + "\"";
    return false;
  }
  value = v;
  return true;
}

// Takes the two words in lower case only, and leaves choice as it was for anything else.
bool yesNo(std::string_view text, TelnetChoice& choice) {
  if (text == "yes") choice = TelnetChoice::yes;
  else if (text == "no") choice = TelnetChoice::no;
  else return false;
  return true;
}

// A name added here needs its own branch in parseDoorOptions; without one it falls into the last
// else, which stores it as rows.
constexpr const char* OPTION_NAMES[] = {"msg", "node", "socket", "telnet", "minutes", "speed", "cols", "rows", "drop"};

bool isOption(std::string_view arg, std::string& name, std::string& value, bool& hasValue) {
  if (arg.size() < 3 || arg.substr(0, 2) != "--") return false;
  std::string_view body = arg.substr(2);
  std::size_t eq = body.find('=');
  // Without "=" the position is npos and the key is the whole body. The key must match in full, so
  // "--min" is not taken for "--minutes".
  std::string_view key = body.substr(0, eq);
  for (const char* known : OPTION_NAMES) {
    if (key == known) {
      name = known;
      // Kept apart from the value because "--msg=" has one that is empty; it must not make the
      // caller take the next argument instead.
      hasValue = eq != std::string_view::npos;
      if (hasValue) value = std::string(body.substr(eq + 1));
      return true;
    }
  }
  return false;
}

// What else starting with "-" may stand among the positional parameters: a number
// ("-1"), or "-" alone, a file of that name as ever.
bool positionalDash(const std::string& arg) {
  std::int32_t number = 0;
  // "-" needs its own test, since parseParameter refuses a sign with no digits. The number itself
  // is thrown away here.
  return arg == "-" || parseParameter(arg, number);
}

std::string unknownOptionProblem(const std::string& arg) {
  const std::string key = arg.substr(0, arg.find('='));
  if (key == "--help" || key == "-h" || key == "--version" || key == "-V")
    return key + " is given alone";
  return "unknown option \"" + key + "\" (a file whose name starts with \"-\" goes after \"--\" or as ./" +
         arg + ")";
}

}  // namespace

// Collects into a local and hands it over only at the end, so options is unchanged whenever false
// is returned.
bool parseDoorOptions(const std::vector<std::string>& args, DoorOptions& options, std::string& problem) {
  DoorOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name, value;
    bool hasValue = false;
    // Looked for before the options, as everything after it is positional unseen, even a "--msg".
    if (args[i] == "--") {
      o.positional.insert(o.positional.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
    if (!isOption(args[i], name, value, hasValue)) {
      // An option the door does not know is never taken as a file or a number: a
      // misspelt one would shift the numbers and end the call as if its time ran out.
      if (args[i].starts_with('-') && !positionalDash(args[i])) {
        problem = unknownOptionProblem(args[i]);
        return false;
      }
      o.positional.push_back(args[i]);
      continue;
    }
    if (!hasValue) {
      if (i + 1 == args.size()) {
        problem = "--" + name + " needs a value";
        return false;
      }
      // The next argument is taken whatever it looks like: "--msg --node" names a message file
      // "--node". Advancing i keeps it from being read again as an argument of its own.
      value = args[++i];
    }
    o.given = true;
    std::int32_t n = 0;
    if (name == "msg" || name == "node" || name == "drop") {
      if (value.empty()) {
        problem = "--" + name + " needs a name";
        return false;
      }
      (name == "msg" ? o.messageFile : name == "node" ? o.nodeDir : o.dropFile) = value;
    } else if (name == "telnet") {
      if (!yesNo(value, o.telnet)) {
        problem = "--telnet takes yes or no, not \"" + value + "\"";
        return false;
      }
    } else if (name == "socket") {
      if (!optionNumber(name, value, 0, n, problem)) return false;
      o.socket = n;
    } else if (name == "minutes" || name == "speed") {
      // Zero is a real setting for both, so separate flags record that the option was given.
      if (!optionNumber(name, value, 0, n, problem)) return false;
      (name == "minutes" ? o.hasMinutes : o.hasSpeed) = true;
      (name == "minutes" ? o.minutes : o.speed) = n;
    } else {
      if (!optionNumber(name, value, 1, n, problem)) return false;
      (name == "cols" ? o.cols : o.rows) = n;
    }
  }
  options = std::move(o);
  return true;
}

bool telnetWanted(TelnetChoice option, std::string_view environment, bool& wanted, std::string& problem) {
  TelnetChoice choice = option;
  // The environment is consulted only when the option is unset, so a bad value there does no harm
  // beside an explicit --telnet. With neither given, telnet is wanted.
  if (choice == TelnetChoice::unset && !environment.empty() && !yesNo(environment, choice)) {
    problem = "PLKTELNET takes yes or no, not \"" + std::string(environment) + "\"";
    return false;
  }
  wanted = choice != TelnetChoice::no;
  return true;
}

void applyDoorOptions(const DoorOptions& options, ModeChoice& choice) {
  if (choice.mode == SessionMode::LocalFile) return;
  if (!options.given) return;
  // Without numbers or a drop file the options alone describe the call: a caller on a
  // line of unknown speed.
  const bool described = choice.mode == SessionMode::Caller;
  choice.mode = SessionMode::Caller;
  if (!described) choice.params.baudRate = DOOR_OPTION_DEFAULT_SPEED;
  // Follows the default so that --speed wins over it. A demonstration given only --minutes 30
  // becomes a call at the default speed with 30 minutes left.
  if (options.hasSpeed) choice.params.baudRate = options.speed;
  if (options.hasMinutes) choice.params.minutesLeft = options.minutes;
  // A call already described keeps its budget unless --speed changes the rate it was based on.
  if (!described || options.hasSpeed) choice.refreshBudget = refreshBudgetFor(choice.params.baudRate);
}

// Sets part of what applyModeChoice replaces whole, so these values last only if that function
// does not run afterwards.
void applyDemoValues(SessionState& s) {
  s.params.baudRate = 0;
  s.params.port = 255;
  s.params.minutesLeft = 1200;
  s.params.idleLimit = 45;
  s.refreshBudget = 2000;
}

// Both flags are set from the one mode, so they are never true together, and a caller session has
// neither. fileNameTooLong is not carried over and has to be read from choice.
void applyModeChoice(const ModeChoice& choice, SessionState& s) {
  s.params = choice.params;
  s.refreshBudget = choice.refreshBudget;
  s.demoMode = choice.mode == SessionMode::Demo;
  s.localFileMode = choice.mode == SessionMode::LocalFile;
  s.localFileName = choice.localFileName;
}
