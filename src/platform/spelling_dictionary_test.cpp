#include "platform/spelling_dictionary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/temp_dir.h"
#include "platform/test_case_name.h"

namespace {

// The test dictionary: a few words, "café" among them and "colouř", whose ř code page
// 437 lacks.
const std::string FIXTURES =
    (std::filesystem::path(__FILE__).parent_path() / "../../tests/fixtures/spelling").lexically_normal().string();
const std::string FIXTURE_AFF = FIXTURES + "/plktest.aff";

class DictionarySearch : public ::testing::Test {
 protected:
  void SetUp() override { setenv("DICPATH", FIXTURES.c_str(), 1); }
  void TearDown() override { unsetenv("DICPATH"); }
};

TEST_F(DictionarySearch, APathNamesItsPairWithOrWithoutTheEnding) {
  for (const std::string& setting : {FIXTURES + "/plktest", FIXTURES + "/plktest.dic", FIXTURE_AFF})
    EXPECT_EQ(findDictionary(setting, ""), FIXTURE_AFF) << setting;
  EXPECT_EQ(findDictionary(FIXTURES + "/missing", ""), "");
  EXPECT_EQ(findDictionary(FIXTURES, "en_US.UTF-8"), "");  // a directory is no dictionary
}

TEST_F(DictionarySearch, ANameIsLookedUpInTheDictionaryDirectories) {
  EXPECT_EQ(findDictionary("plktest", ""), FIXTURE_AFF);
  // A name that is not installed is not available: no other language stands in for it.
  EXPECT_EQ(findDictionary("xx_NOWHERE", "plktest.UTF-8"), "");
}

TEST_F(DictionarySearch, WithoutASettingTheLocalesLanguageComesFirst) {
  EXPECT_EQ(findDictionary("", "plktest.UTF-8"), FIXTURE_AFF);
  EXPECT_EQ(findDictionary("", "plktest@euro"), FIXTURE_AFF);
  // A language not installed falls back to en_US, else to the first found, so
  // something always answers while any dictionary is there.
  EXPECT_FALSE(findDictionary("", "xx_NOWHERE.UTF-8").empty());
  EXPECT_FALSE(findDictionary("", "C").empty());
}

struct ChoiceCase {
  const char* name;
  std::string setting, locale;
  std::string dictionary, insteadOf, missing;  // dictionary "": none; "*" any other
};

class DictionaryChoiceSaid : public DictionarySearch, public ::testing::WithParamInterface<ChoiceCase> {};

// What the caller and the sysop are told: the dictionary in use, the language it stands
// in for, or what was looked for and is not there.
TEST_P(DictionaryChoiceSaid, NamesWhatIsUsedOrWhatWasLookedFor) {
  const ChoiceCase& c = GetParam();
  const DictionaryChoice choice = chooseDictionary(c.setting, c.locale);
  if (c.dictionary == "*") {
    EXPECT_FALSE(choice.name.empty());
  } else {
    EXPECT_EQ(choice.name, c.dictionary);
  }
  EXPECT_EQ(choice.affPath.empty(), c.dictionary.empty());
  EXPECT_EQ(choice.insteadOf, c.insteadOf);
  EXPECT_EQ(choice.missing, c.missing);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, DictionaryChoiceSaid,
    ::testing::Values(ChoiceCase{"ThePathsFileName", FIXTURES + "/plktest.dic", "", "plktest", "", ""},
                      ChoiceCase{"AMissingPathItself", FIXTURES + "/en_GB", "", "", "",
                                 "no dictionary " + FIXTURES + "/en_GB.aff"},
                      ChoiceCase{"AnInstalledName", "plktest", "de_DE.UTF-8", "plktest", "", ""},
                      ChoiceCase{"ANameNotInstalled", "xx_NOWHERE", "", "", "", "no dictionary xx_NOWHERE installed"},
                      ChoiceCase{"TheLocalesLanguage", "", "plktest.UTF-8", "plktest", "", ""},
                      ChoiceCase{"AnotherForALanguageNotInstalled", "", "xx_NOWHERE.UTF-8", "*", "xx_NOWHERE", ""},
                      ChoiceCase{"NoLanguageToStandInFor", "", "C", "*", "", ""}),
    CaseName{});

TEST(SpellingDictionary, ChecksAndSuggestsInTheCodePage) {
  SpellingDictionary d;
  EXPECT_FALSE(d.knows("hello"));  // nothing loaded yet
  ASSERT_TRUE(d.load(FIXTURE_AFF));
  EXPECT_TRUE(d.knows("hello"));
  EXPECT_TRUE(d.knows("Hello"));
  EXPECT_TRUE(d.knows("caf\x82"));  // é in code page 437
  EXPECT_FALSE(d.knows("cafe"));
  EXPECT_FALSE(d.knows("helo"));
  EXPECT_EQ(d.suggestions("cafe", 9), std::vector<std::string>{"caf\x82"});
  EXPECT_EQ(d.suggestions("helo", 9), std::vector<std::string>{"hello"});
  // "colouř" cannot be written in the message, so it is never offered.
  EXPECT_EQ(d.suggestions("coloux", 9), std::vector<std::string>{"colour"});
  EXPECT_LE(d.suggestions("xat", 2).size(), 2u);
}

TEST(SpellingDictionary, WhatIsNoDictionaryDoesNotLoad) {
  TempDir dir;
  TempDir::write("bad.aff", "SET UTF-8\n");
  TempDir::write("bad.dic", "not a count\n\xff\xfe");
  SpellingDictionary d;
  EXPECT_FALSE(d.load(""));
  EXPECT_FALSE(d.load(dir.path() + "/missing.aff"));
  EXPECT_FALSE(d.load(dir.path() + "/bad.aff"));
  EXPECT_EQ(d.failure(), "dictionary " + dir.path() + "/bad.aff could not be read");
  ASSERT_TRUE(d.load(FIXTURE_AFF));
  EXPECT_FALSE(d.load(dir.path() + "/bad.aff"));  // a failed load leaves none, not the last
  EXPECT_FALSE(d.loaded());
  EXPECT_FALSE(d.knows("hello"));
  EXPECT_TRUE(d.suggestions("helo", 9).empty());
}

}  // namespace
