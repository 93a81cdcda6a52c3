/*
 * Runs decodeXtermKey over a table of sequences and compares the key, the modifiers and the
 * older-form flag. Each row stores its sequence without the ESC, and the test body cuts it into
 * the three arguments.
 */
#include "platform/xterm_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/test_case_name.h"

namespace {

struct XtermCase {
  const char* name;
  std::string afterEsc;  // introducer, parameters, final byte
  XtermKey key;
  bool shift, alt, ctrl, olderForm;
};

class XtermKeyTable : public ::testing::TestWithParam<XtermCase> {};

TEST_P(XtermKeyTable, NamesTheKeyAndItsModifiers) {
  const XtermCase& c = GetParam();
  std::string_view s = c.afterEsc;
  // "[1;6C" passes "1;6" as parameters and "[A" passes an empty text. A row needs at least an
  // introducer and a final byte.
  XtermKeyPress p = decodeXtermKey(static_cast<std::uint8_t>(s.front()), s.substr(1, s.size() - 2),
                                   static_cast<std::uint8_t>(s.back()));
  EXPECT_EQ(p.key, c.key);
  EXPECT_EQ(p.shift, c.shift);
  EXPECT_EQ(p.alt, c.alt);
  EXPECT_EQ(p.ctrl, c.ctrl);
  EXPECT_EQ(p.olderForm, c.olderForm);
}

// The refused rows fail at different points: '?' and a second ';' stop the parameter parser, 200
// is not in the number table, and '~' after 'O' goes to the letter table, which lacks it.
INSTANTIATE_TEST_SUITE_P(
    Sequences, XtermKeyTable,
    ::testing::Values(XtermCase{"plain up", "[A", XtermKey::up, false, false, false, false},
                      XtermCase{"ctrl shift right", "[1;6C", XtermKey::right, true, false, true, false},
                      XtermCase{"alt f12", "[24;3~", XtermKey::f12, false, true, false, false},
                      XtermCase{"ss3 f4", "OS", XtermKey::f4, false, false, false, false},
                      XtermCase{"ss3 modifier first", "O5D", XtermKey::left, false, false, true, true},
                      XtermCase{"csi lone parameter", "[1C", XtermKey::right, false, false, false, true},
                      XtermCase{"shift tab", "[Z", XtermKey::backTab, false, false, false, false},
                      XtermCase{"private bytes", "[?1~", XtermKey::none, false, false, false, false},
                      XtermCase{"three parameters", "[1;5;2C", XtermKey::none, false, false, false, false},
                      XtermCase{"paste mark", "[200~", XtermKey::none, false, false, false, false},
                      XtermCase{"tilde after ss3", "O2~", XtermKey::none, false, false, false, false}),
    CaseName());

}  // namespace
