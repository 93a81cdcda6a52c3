// Readable names for table-driven tests: the case's own name with everything but
// letters and digits turned into underscores (gtest allows nothing else).
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    std::string out;
    for (const char* p = info.param.name; *p; ++p)
      out.push_back(std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
    return out + "_" + std::to_string(info.index);
  }
};
