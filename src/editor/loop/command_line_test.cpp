/*
 * Drives the command line from raw argument strings to session values, one stage at a time.
 * Numbers are parsed first, then a mode is chosen from the positional arguments, then that choice
 * is put into a session, with door options split off beforehand and laid over the choice
 * afterwards. Table-driven suites cover number parsing, mode choice and option splitting, and
 * plain tests cover the order in which the stages must be combined. No test opens a file, a socket
 * or a terminal; the inputs are argument lists and an environment value passed as text.
 */
#include "editor/loop/command_line.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>

// `value` counts only when `valid` is true; refused cases carry a 0 that the test does not
// compare.
struct ParameterCase {
  const char* text;
  bool valid;
  std::int32_t value;
};
// Shown in test names, so only printable characters.
void PrintTo(const ParameterCase& c, std::ostream* os) {
  *os << '[';
  for (const char* p = c.text; *p; ++p) {
    unsigned char b = static_cast<unsigned char>(*p);
    // The blank is escaped too, so "   60" prints as [\x20\x20\x2060] and leading blanks can be
    // counted. The byte goes through unsigned char because a negative char would print as
    // ffffffff, and std::dec undoes std::hex, which would otherwise stick to the caller's stream.
    if (b > ' ' && b < 0x7F) *os << *p; else *os << "\\x" << std::hex << int(b) << std::dec;
  }
  *os << ']';
}

class ParameterParse : public ::testing::TestWithParam<ParameterCase> {};

TEST_P(ParameterParse, ReadsOrRefuses) {
  const ParameterCase& c = GetParam();
  // A start value that no case expects as its result, so a refused text that still wrote to `v`
  // shows up in the second check.
  std::int32_t v = 12345;
  EXPECT_EQ(c.valid, parseParameter(c.text, v)) << '"' << c.text << '"';
  EXPECT_EQ(c.valid ? c.value : 12345, v) << '"' << c.text << '"';
}

// Decimal and hexadecimal have different limits. Decimal is held to the signed range, so
// 2147483648 is refused while -2147483648 passes; "$" takes any 32-bit pattern, so $FFFFFFFF is -1
// and $100000000, which needs 33 bits, is refused. Only blanks may lead: a tab is refused, and so
// is a blank after the digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterParse,
    ::testing::Values(
        ParameterCase{"2400", true, 2400}, ParameterCase{"   60", true, 60},
        ParameterCase{"+7", true, 7}, ParameterCase{"-5", true, -5},
        ParameterCase{"0", true, 0}, ParameterCase{"007", true, 7},
        ParameterCase{"$10", true, 16}, ParameterCase{"$ff", true, 255},
        ParameterCase{"  $7FFFFFFF", true, 2147483647},
        ParameterCase{"$FFFFFFFF", true, -1},  // a 32-bit pattern
        ParameterCase{"$000000001", true, 1},  // leading zeros do not overflow
        ParameterCase{"2147483647", true, 2147483647},
        ParameterCase{"-2147483648", true, std::numeric_limits<std::int32_t>::min()},
        ParameterCase{"2147483648", false, 0}, ParameterCase{"-2147483649", false, 0},
        ParameterCase{"99999999999999999999", false, 0},
        ParameterCase{"$100000000", false, 0}, ParameterCase{"", false, 0},
        ParameterCase{"   ", false, 0}, ParameterCase{"abc", false, 0},
        ParameterCase{"12a", false, 0}, ParameterCase{"12 ", false, 0},
        ParameterCase{"+", false, 0}, ParameterCase{"-", false, 0},
        ParameterCase{"$", false, 0}, ParameterCase{"$G", false, 0},
        ParameterCase{"-$10", false, 0}, ParameterCase{"+-1", false, 0},
        ParameterCase{"\t5", false, 0}, ParameterCase{"1.5", false, 0},
        ParameterCase{"\xff\x01", false, 0}));

TEST(ParameterParse, StopsAtEmbeddedNul) {
  std::int32_t v = 1;
  // The explicit length of 4 keeps the NUL and the 3 in the view; built from the bare literal it
  // would end at the NUL and read as a valid 12. The literal is split because "\03" would be a
  // single octal escape.
  EXPECT_FALSE(parseParameter(std::string_view("12\0" "3", 4), v));
}

// `params` is given in the order port, speed, minutes, idle limit, the same order as the four
// arguments.
struct ModeCase {
  std::vector<std::string> args;
  SessionMode mode;
  SessionParams params;
  std::uint16_t budget;
};
void PrintTo(const ModeCase& c, std::ostream* os) {
  *os << "args";
  // Joins the arguments with underscores, as in args_1_2400; an empty list prints just "args".
  for (const auto& a : c.args) *os << '_' << a;
}

class ModeChoose : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeChoose, FillsTheSession) {
  const ModeCase& c = GetParam();
  ModeChoice m = chooseMode(c.args);
  EXPECT_EQ(c.mode, m.mode);
  EXPECT_EQ(c.params.port, m.params.port);
  EXPECT_EQ(c.params.baudRate, m.params.baudRate);
  EXPECT_EQ(c.params.minutesLeft, m.params.minutesLeft);
  EXPECT_EQ(c.params.idleLimit, m.params.idleLimit);
  EXPECT_EQ(c.budget, m.refreshBudget);
}

// With exactly four arguments and a speed other than 0, the budget is the speed divided by 100 and
// held within 1 to 65535: 2400 gives 24, 50 gives 0 and is raised to 1, and $7FFFFFFF gives
// 21474836 and is cut to 65535. With two, three or five arguments it stays at 2000 whatever the
// speed. An invalid number falls back to its own default without disturbing the others, as "abc"
// becomes 1200 and the budget 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModeChoose,
    ::testing::Values(
        ModeCase{{}, SessionMode::Demo, {1, 1200, 30, 60}, 2000},
        ModeCase{{"NOTE.TXT"}, SessionMode::LocalFile, {255, 0, 3, 25}, 240},
        // A lone number is a file name too: nothing is read from it.
        ModeCase{{"2400"}, SessionMode::LocalFile, {255, 0, 3, 25}, 240},
        ModeCase{{"2", "abc", "10", "0"}, SessionMode::Caller, {2, 1200, 10, 0}, 12},
        ModeCase{{"1", "0", "60", "120"}, SessionMode::Caller, {1, 0, 60, 120}, 2000},
        ModeCase{{"1", "2400", "45"}, SessionMode::Caller, {1, 2400, 45, 60}, 2000},
        ModeCase{{"1", "38400"}, SessionMode::Caller, {1, 38400, 30, 60}, 2000},
        ModeCase{{"1", "2400", "30", "60", "x"}, SessionMode::Caller, {1, 2400, 30, 60}, 2000},
        ModeCase{{"3", "$960", "5", "$3C"}, SessionMode::Caller, {3, 2400, 5, 60}, 24},
        ModeCase{{"1", "19200", "30", "60"}, SessionMode::Caller, {1, 19200, 30, 60}, 192},
        // A budget of 0 (or a negative one) would never send a cell.
        ModeCase{{"1", "50", "30", "60"}, SessionMode::Caller, {1, 50, 30, 60}, 1},
        ModeCase{{"1", "-2400", "30", "60"}, SessionMode::Caller, {1, -2400, 30, 60}, 1},
        ModeCase{{"1", "$7FFFFFFF", "1", "1"}, SessionMode::Caller, {1, 2147483647, 1, 1}, 65535}));

// Both sides of LOCAL_FILE_NAME_MAX: 32 characters pass whole, while 33 set the flag and leave the
// name empty, so a caller of chooseMode must look at the flag before using the name.
TEST(ModeChoose, LocalFileNameLongerThan32IsRefusedNotCut) {
  ModeChoice ok = chooseMode({std::string(32, 'a')});
  EXPECT_FALSE(ok.fileNameTooLong);
  EXPECT_EQ(std::string(32, 'a'), ok.localFileName);
  ModeChoice bad = chooseMode({std::string(33, 'a')});
  EXPECT_TRUE(bad.fileNameTooLong);
  EXPECT_TRUE(bad.localFileName.empty());
}

TEST(ModeChoose, AppliesModeAndDemoValues) {
  SessionState s;
  applyModeChoice(chooseMode({"MY.TXT"}), s);
  EXPECT_TRUE(s.localFileMode);
  EXPECT_FALSE(s.demoMode);
  EXPECT_EQ("MY.TXT", s.localFileName.view());
  EXPECT_EQ(240, s.refreshBudget);

  SessionState d;
  applyModeChoice(chooseMode({}), d);
  // Must follow applyModeChoice, which writes the parameters chosen for an empty command line
  // (port 1, speed 1200, 30 minutes, idle limit 60); in the other order those would replace the
  // demonstration's values.
  applyDemoValues(d);
  EXPECT_TRUE(d.demoMode);
  EXPECT_EQ(0, d.params.baudRate);
  EXPECT_EQ(255, d.params.port);
  EXPECT_EQ(1200, d.params.minutesLeft);
  EXPECT_EQ(45, d.params.idleLimit);
  EXPECT_EQ(2000, d.refreshBudget);
}

TEST(InfoRequest, OnlyTheOptionAloneAsksForText) {
  struct Case {
    std::vector<std::string> args;
    InfoRequest want;
  };
  // The match is exact and case-sensitive, so -V asks for the version but -v does not, and a
  // second argument turns the request off.
  const Case cases[] = {
      {{"--help"}, InfoRequest::help},
      {{"--version"}, InfoRequest::version},
      {{"-h"}, InfoRequest::help},
      {{"-V"}, InfoRequest::version},
      {{"./--help"}, InfoRequest::none},  // the way to edit a file of that name
      {{"./-h"}, InfoRequest::none},
      {{"-v"}, InfoRequest::none},
      {{"--HELP"}, InfoRequest::none},
      {{"--help", "2400"}, InfoRequest::none},
      {{}, InfoRequest::none},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, infoRequest(c.args)) << ::testing::PrintToString(c.args);
  EXPECT_EQ("penlark 1.20\n", infoText(InfoRequest::version));
  EXPECT_NE(std::string::npos, infoText(InfoRequest::help).find("Usage: penlark PORT SPEED MINUTES IDLE"));
}

// -1 can stand for "not given" because negative minutes are refused, and it keeps a given speed of
// 0 apart from no speed at all. In refused cases the fields after `ok` are fillers that are not
// compared.
struct OptionCase {
  const char* name;
  std::vector<std::string> args;
  bool ok;
  std::vector<std::string> positional;
  std::string msg, node, drop;
  int socket;
  TelnetChoice telnet;
  std::int32_t minutes, speed;  // -1: not given
};

class DoorOptionParse : public ::testing::TestWithParam<OptionCase> {};

TEST_P(DoorOptionParse, SplitsOptionsFromTheNumbers) {
  const OptionCase& c = GetParam();
  DoorOptions o;
  std::string problem;
  // ASSERT rather than EXPECT: after a wrong verdict the remaining comparisons would read options
  // that mean nothing.
  ASSERT_EQ(c.ok, parseDoorOptions(c.args, o, problem)) << problem;
  if (!c.ok) {
    EXPECT_FALSE(problem.empty());
    return;
  }
  EXPECT_EQ(o.positional, c.positional);
  EXPECT_EQ(o.messageFile, c.msg);
  EXPECT_EQ(o.nodeDir, c.node);
  EXPECT_EQ(o.dropFile, c.drop);
  EXPECT_EQ(o.socket, c.socket);
  EXPECT_EQ(o.telnet, c.telnet);
  EXPECT_EQ(o.hasMinutes ? o.minutes : -1, c.minutes);
  EXPECT_EQ(o.hasSpeed ? o.speed : -1, c.speed);
  // Options were present when parsing used up some arguments, so the two counts differ. A leading
  // "--" is used up as well without being an option: {"--", "--help"} leaves 1 of 2 arguments, yet
  // `given` must stay false. An empty list has equal counts and is settled before front() is
  // reached.
  EXPECT_EQ(o.given, c.args.size() != c.positional.size() && (c.args.empty() || c.args.front() != "--"));
}

constexpr auto UNSET = TelnetChoice::unset;

// A leading dash is judged by whether the whole argument parses as a number: "-5" stays
// positional, but "-$10" is an unknown option because no sign may precede "$".
INSTANTIATE_TEST_SUITE_P(
    Cases, DoorOptionParse,
    ::testing::Values(
        OptionCase{"numbers only", {"1", "2400", "30", "60"}, true, {"1", "2400", "30", "60"}, "", "", "", -1, UNSET, -1, -1},
        OptionCase{"synchronet line", {"--msg", "/n1/msgtmp", "--socket", "5", "--telnet", "no", "--minutes", "12"}, true,
                   {}, "/n1/msgtmp", "", "", 5, TelnetChoice::no, 12, -1},
        OptionCase{"equals form and numbers after", {"--node=/n2", "--speed=0", "1", "9600"}, true, {"1", "9600"}, "",
                   "/n2", "", -1, UNSET, -1, 0},
        OptionCase{"drop file and terminal size", {"--drop", "D32.SYS", "--cols", "80", "--rows", "25"}, true, {}, "",
                   "", "D32.SYS", -1, UNSET, -1, -1},
        OptionCase{"a dash before a hexadecimal number is no number", {"1", "-$10"}, false, {}, "", "", "", -1, UNSET, -1,
                   -1},
        OptionCase{"signed numbers and a dash alone", {"-1", "2400", "-5", "+60"}, true, {"-1", "2400", "-5", "+60"}, "",
                   "", "", -1, UNSET, -1, -1},
        OptionCase{"a dash alone is a file", {"-"}, true, {"-"}, "", "", "", -1, UNSET, -1, -1},
        OptionCase{"after a double dash all are positional", {"--msg", "M", "--", "--bogus", "-x"}, true,
                   {"--bogus", "-x"}, "M", "", "", -1, UNSET, -1, -1},
        OptionCase{"a file after a double dash alone", {"--", "--help"}, true, {"--help"}, "", "", "", -1, UNSET, -1, -1},
        OptionCase{"unknown double dash", {"--mystery"}, false, {}, "", "", "", -1, UNSET, -1, -1},
        OptionCase{"unknown option before the numbers", {"--bogus=1", "1", "0", "30", "60"}, false, {}, "", "", "", -1,
                   UNSET, -1, -1},
        OptionCase{"unknown single dash", {"1", "2400", "-x", "60"}, false, {}, "", "", "", -1, UNSET, -1, -1},
        OptionCase{"help among the numbers", {"-h", "1", "2400", "30", "60"}, false, {}, "", "", "", -1, UNSET, -1, -1},
        OptionCase{"value missing", {"--msg"}, false, {}, "", "", "", -1, UNSET, -1, -1},
        OptionCase{"socket not a number", {"--socket", "five"}, false, {}, "", "", "", -1, UNSET, -1, -1},
        OptionCase{"negative minutes", {"--minutes", "-3"}, false, {}, "", "", "", -1, UNSET, -1, -1},
        OptionCase{"telnet maybe", {"--telnet", "maybe"}, false, {}, "", "", "", -1, UNSET, -1, -1},
        OptionCase{"no columns", {"--cols", "0"}, false, {}, "", "", "", -1, UNSET, -1, -1},
        OptionCase{"empty message name", {"--msg="}, false, {}, "", "", "", -1, UNSET, -1, -1}),
    [](const auto& info) {
      std::string n = info.param.name;
      // GoogleTest accepts only letters, digits and underscores in these names, so "telnet maybe"
      // becomes telnet_maybe. Labels must stay distinct after this replacement, since duplicate
      // names are rejected.
      for (char& ch : n) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// The sysop is told which option, and how to give a file of such a name.
TEST(DoorOptionParse, AnUnknownOptionIsNamed) {
  struct Case {
    std::vector<std::string> args;
    std::string problem;
  };
  // The last case reaches the option parser because infoRequest answers none once --version has
  // company.
  const Case cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\" (a file whose name starts with \"-\" goes after \"--\" or as ./--bogus)"},
      {{"--bogus=1", "1", "0", "30", "60"}, "unknown option \"--bogus\""},
      {{"-x"}, "unknown option \"-x\""},
      {{"--version", "1"}, "--version is given alone"},
  };
  for (const Case& c : cases) {
    DoorOptions o;
    std::string problem;
    EXPECT_FALSE(parseDoorOptions(c.args, o, problem));
    // Compares the beginning only, so the cases after the first can leave out the advice that
    // follows the option's name.
    EXPECT_TRUE(problem.starts_with(c.problem)) << problem;
  }
}

TEST(DoorOptionApply, OptionsWinOverTheNumbersAndDescribeACallAlone) {
  DoorOptions o;
  std::string problem;
  ASSERT_TRUE(parseDoorOptions({"--speed", "9600", "--minutes", "7", "1", "2400", "30", "60"}, o, problem));
  ModeChoice c = chooseMode(o.positional);
  applyDoorOptions(o, c);
  EXPECT_EQ(c.params.baudRate, 9600);
  EXPECT_EQ(c.params.minutesLeft, 7);
  EXPECT_EQ(c.params.idleLimit, 60);
  // The budget follows the winning speed: 9600 / 100 is 96, where the positional 2400 would have
  // given 24.
  EXPECT_EQ(c.refreshBudget, 96);

  // Reuses `o` on purpose of the checks below: parsing has to start from fresh options, or the
  // 9600 and the four numbers of the first call would still be there and the default speed would
  // not appear.
  ASSERT_TRUE(parseDoorOptions({"--socket", "4"}, o, problem));
  c = chooseMode(o.positional);
  applyDoorOptions(o, c);
  // With no positional arguments chooseMode answers Demo; applyDoorOptions is what turns that into
  // a caller's session.
  EXPECT_EQ(c.mode, SessionMode::Caller);  // never the demonstration
  EXPECT_EQ(c.params.baudRate, DOOR_OPTION_DEFAULT_SPEED);
}

TEST(DoorOptionApply, TelnetComesFromTheOptionThenTheEnvironment) {
  // Starts as false so that the first check proves the default of yes was written.
  bool wanted = false;
  std::string problem;
  ASSERT_TRUE(telnetWanted(TelnetChoice::unset, "", wanted, problem));
  EXPECT_TRUE(wanted);
  ASSERT_TRUE(telnetWanted(TelnetChoice::unset, "no", wanted, problem));
  EXPECT_FALSE(wanted);
  // The option and the environment disagree here, which shows that the option is the one obeyed.
  ASSERT_TRUE(telnetWanted(TelnetChoice::yes, "no", wanted, problem));
  EXPECT_TRUE(wanted);
  EXPECT_FALSE(telnetWanted(TelnetChoice::unset, "off", wanted, problem));
}
