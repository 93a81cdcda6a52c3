// What painting needs to know of the quote window.
#pragma once

#include <cstdint>

struct QuoteState {
  bool quoteWindowShown = false;
  int quoteSeparatorRow = 18;
  std::int32_t quoteTopLine = 1;
};
extern QuoteState quote;
