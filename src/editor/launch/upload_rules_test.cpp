#include "editor/launch/upload_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/test_case_name.h"

namespace {

struct PlaceholderCase {
  const char* name;
  std::string commandLine;
  std::string want;
};

class Placeholders : public ::testing::TestWithParam<PlaceholderCase> {};

TEST_P(Placeholders, GiveTheFileNameAndTheSessionsNumbersOnly) {
  const PlaceholderCase& c = GetParam();
  EXPECT_EQ(c.want, expandPlaceholders(c.commandLine, "PENLARK.DSZ", 1, 2400).str());
}

INSTANTIATE_TEST_SUITE_P(
    Upload, Placeholders,
    ::testing::Values(
        PlaceholderCase{"FactoryZmodem", "port *P speed *S rz *F", "port 1 speed 2400 rz PENLARK.DSZ"},
        PlaceholderCase{"FileNameLast", "rz *F", "rz PENLARK.DSZ"},
        PlaceholderCase{"EitherCase", "*f *s *p", "PENLARK.DSZ 2400 1"},
        PlaceholderCase{"OthersStay", "-t *T *t *x *", "-t *T *t *x *"},
        PlaceholderCase{"DoubledAsterisk", "**F", "*PENLARK.DSZ"},
        PlaceholderCase{"Adjacent", "*P*S", "12400"},
        PlaceholderCase{"Empty", "", ""},
        PlaceholderCase{"CutAt255", std::string(250, 'x') + "*F", std::string(250, 'x') + "PENLA"}),
    CaseName());

TEST(UploadPermission, EveryonePrivilegedOrNobody) {
  struct Case {
    std::uint8_t permission;
    bool privileged;
    bool want;
  } cases[] = {{0, false, true}, {0, true, true}, {1, false, false}, {1, true, true},
               {2, false, false}, {2, true, false}, {255, true, false}};
  for (const Case& c : cases)
    EXPECT_EQ(c.want, uploadPermitted(c.permission, c.privileged)) << int(c.permission) << c.privileged;
}

}  // namespace
