/*
 * Checks the local time's range, its replacement by a fixed source, and set and unset variables;
 * the path check expects the test binary to be called unit_tests.
 */
#include "platform/host_env.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(HostEnv, ClockEnvironmentAndProgramPath) {
  std::int32_t now = clockSeconds();
  EXPECT_GE(now, 0);
  EXPECT_LT(now, 86400);
  setClockSource([] { return std::int32_t{4242}; });
  EXPECT_EQ(4242, clockSeconds());
  setClockSource(nullptr);

  setenv("PLK_TEST_VALUE", "x y", 1);
  EXPECT_EQ("x y", environmentValue("PLK_TEST_VALUE"));
  unsetenv("PLK_TEST_VALUE");
  EXPECT_EQ("", environmentValue("PLK_TEST_VALUE"));

  EXPECT_TRUE(programPath().ends_with("/unit_tests")) << programPath();
}
