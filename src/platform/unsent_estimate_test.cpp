#include "platform/unsent_estimate.h"

#include <gtest/gtest.h>

namespace {

TEST(UnsentEstimate, DrainsAtTheCallersSpeed) {
  UnsentEstimate e;
  setEstimateSpeed(e, 2400);  // 240 bytes a second
  noteBytesWritten(e, 240, 1000);
  EXPECT_EQ(unsentBytes(e, 1000), 240u);
  EXPECT_EQ(unsentBytes(e, 1500), 120u);
  EXPECT_EQ(millisUntilSent(e, 1500), 500);
  EXPECT_EQ(unsentBytes(e, 2000), 0u);
  EXPECT_EQ(unsentBytes(e, 9000), 0u);
  EXPECT_EQ(millisUntilSent(e, 9000), 0);
}

TEST(UnsentEstimate, WritesAddToWhatIsStillQueued) {
  UnsentEstimate e;
  setEstimateSpeed(e, 38400);  // 3840 a second
  noteBytesWritten(e, 384, 0);
  noteBytesWritten(e, 384, 50);  // half of the first is out
  EXPECT_EQ(unsentBytes(e, 50), 576u);
  // An idle line does not bank time: a write after a pause starts from empty.
  noteBytesWritten(e, 38, 10000);
  EXPECT_EQ(unsentBytes(e, 10000), 38u);
  EXPECT_EQ(millisUntilSent(e, 10000), 10);
}

TEST(UnsentEstimate, WithoutASpeedNothingIsQueued) {
  UnsentEstimate e;
  noteBytesWritten(e, 4096, 0);
  EXPECT_EQ(unsentBytes(e, 0), 0u);
  EXPECT_EQ(millisUntilSent(e, 0), 0);
}

}  // namespace
