#include "editor/loop/startup.h"

#include <gtest/gtest.h>

TEST(Startup, TitleJoinsBoardAndAddress) {
  ConfigRecord r = makeDefaultConfig();
  EXPECT_EQ("Penlark 1.20 - ", buildTitleText(r).view());
  r.bbsName = "The Board";
  EXPECT_EQ("Penlark 1.20 - The Board", buildTitleText(r).view());
  r.netAddress = "2:250/1";
  EXPECT_EQ("Penlark 1.20 - The Board 2:250/1", buildTitleText(r).view());
  r.bbsName = "Spaced   ";
  r.netAddress = "   ";
  EXPECT_EQ("Penlark 1.20 - Spaced", buildTitleText(r).view());
  r.bbsName = std::string(50, 'B');
  r.netAddress = std::string(15, 'N');
  PString<80> t = buildTitleText(r);
  EXPECT_EQ(80u, t.length());
  EXPECT_EQ("Penlark 1.20 - " + std::string(50, 'B') + " " + std::string(14, 'N'), t.view());
}
