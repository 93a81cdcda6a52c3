#include "editor/loop/draft_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/temp_dir.h"
#include "platform/test_case_name.h"

namespace {

struct NameCase {
  const char* name;
  std::string caller;
  std::string prefix;  // the readable part; the hash follows
};

class DraftNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(DraftNames, AreSafeFileNamesForAnyCallerName) {
  std::string file = draftFileName(GetParam().caller);
  EXPECT_EQ(file.substr(0, GetParam().prefix.size() + 1), GetParam().prefix + "-") << file;
  EXPECT_EQ(file.size(), GetParam().prefix.size() + 1 + 8 + 4) << file;
  for (char c : file)
    EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.') << file;
}

INSTANTIATE_TEST_SUITE_P(
    Callers, DraftNames,
    ::testing::Values(NameCase{"two words", "Jane Doe", "PLKDRAFT-JANE_DOE"},
                      NameCase{"path characters", "../../etc/passwd", "PLKDRAFT-______ETC_PASSWD"},
                      NameCase{"dots and slashes only", "./\\", "PLKDRAFT-___"},
                      NameCase{"code page letters", "Ren\x82 M\x81ller", "PLKDRAFT-REN__M_LLER"},
                      NameCase{"control bytes", std::string("a\0b\x1b", 4), "PLKDRAFT-A_B_"},
                      NameCase{"long name cut", std::string(60, 'x'), "PLKDRAFT-XXXXXXXXXXXXXXXXXXXX"},
                      NameCase{"empty", "", "PLKDRAFT-"}),
    CaseName{});

TEST(DraftNames, OneDraftPerCallerWhateverTheCaseAndNoTwoCallersShare) {
  EXPECT_EQ(draftFileName("Jane Doe"), draftFileName("JANE DOE "));
  std::set<std::string> names;
  const std::string callers[] = {"Jane Doe", "Jane_Doe", "Jane-Doe", "Jane Dow", std::string(25, 'x'),
                                 std::string(20, 'x') + "yz"};
  for (const std::string& caller : callers) names.insert(draftFileName(caller));
  EXPECT_EQ(names.size(), 6u);
}

TEST(DraftStore, KeepsOneDraftWholeInTheNodeOrInPlkDrafts) {
  TempDir dir;
  EXPECT_FALSE(draftWaiting("Jane Doe"));
  ASSERT_EQ(saveDraft("Jane Doe", "first\r\n"), DOS_OK);
  ASSERT_EQ(saveDraft("Jane Doe", "second\r\n"), DOS_OK);
  EXPECT_TRUE(draftWaiting("jane doe"));
  EXPECT_EQ(TempDir::read(draftFileName("Jane Doe")), "second\r\n");
  deleteDraft("Jane Doe");
  EXPECT_FALSE(draftWaiting("Jane Doe"));

  mkdir("drafts", 0700);
  setenv("PLKDRAFTS", (dir.path() + "/drafts").c_str(), 1);
  ASSERT_EQ(saveDraft("Bob", "text"), DOS_OK);
  EXPECT_EQ(TempDir::read("drafts/" + draftFileName("Bob")), "text");
  setenv("PLKDRAFTS", (dir.path() + "/missing").c_str(), 1);
  EXPECT_NE(saveDraft("Bob", "text"), DOS_OK);
  unsetenv("PLKDRAFTS");
}

TEST(DraftStore, AFailedWriteLeavesNothingBehind) {
  TempDir dir;
  mkdir(draftFileName("Jane Doe").c_str(), 0700);  // in the way: the rename must fail
  TempDir::write(draftFileName("Jane Doe") + "/keep", "x");
  EXPECT_NE(saveDraft("Jane Doe", "new"), DOS_OK);
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(".")) entries += e.is_directory() || e.is_regular_file();
  EXPECT_EQ(entries, 1) << "the new file is gone again";
}

}  // namespace
