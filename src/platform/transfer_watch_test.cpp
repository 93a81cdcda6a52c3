#include "platform/transfer_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Step {
  long long atMs;
  std::string bytes;
  bool fromReceiver = false;  // what the receiver sent the caller (a question)
};

struct WatchCase {
  const char* name;
  std::vector<Step> steps;
  long long askAtMs;
  TransferVerdict expected;
};

class TransferWatchTest : public ::testing::TestWithParam<WatchCase> {};

TEST_P(TransferWatchTest, Verdict) {
  const WatchCase& c = GetParam();
  TransferWatch watch;
  startTransferWatch(watch, 0);
  for (const Step& s : c.steps) {
    if (s.fromReceiver)
      transferWatchReceiver(watch, s.atMs);
    else
      transferWatchBytes(watch, s.bytes.data(), s.bytes.size(), s.atMs);
  }
  EXPECT_EQ(c.expected, transferVerdict(watch, c.askAtMs));
}

const std::string ZRQINIT = "rz\r**\x18" "B00000000000000\r\n\x11";
constexpr long long LIMIT = SENDER_SILENCE_MS;
constexpr long long ANSWER = SENDER_ANSWER_MS;
constexpr long long ASKS = RECEIVER_ASKS_MS;
const Step ASKED_AT_START{100, "C", true};
// An Xmodem receiver asking again after the silence reached its limit, as lrzsz's rx
// does 14 s after its first question.
const Step ASKED_AGAIN{14000, "C", true};
const std::string CANCEL = std::string(10, '\x18') + std::string(10, '\b');

INSTANTIATE_TEST_SUITE_P(
    Cases, TransferWatchTest,
    ::testing::Values(
        WatchCase{"NothingYet", {}, LIMIT - 1, TransferVerdict::goingOn},
        // The receiver may still ask again.
        WatchCase{"SilentWhileTheReceiverMayAsk", {}, LIMIT + ASKS - 1, TransferVerdict::goingOn},
        WatchCase{"SilentAndNotAskedAgain", {}, LIMIT + ASKS, TransferVerdict::senderSilent},
        // A caller who never started a sender and types meanwhile is no sender.
        WatchCase{"TypingIsNoSender", {{3000, "abc\r"}, {9000, "\x1a" "def"}}, LIMIT + ASKS, TransferVerdict::senderSilent},
        // The receiver's first question, long unanswered, gives the sender no more time.
        WatchCase{"AskedLongAgo", {ASKED_AT_START}, LIMIT + ASKS, TransferVerdict::senderSilent},
        // Asked again after the limit: the sender has the answer time from then, and what
        // it answers goes on.
        WatchCase{"AskedAgainAwaitsAnswer", {ASKED_AT_START, ASKED_AGAIN}, 14000 + ANSWER - 1, TransferVerdict::goingOn},
        WatchCase{"AskedAgainUnanswered", {ASKED_AT_START, ASKED_AGAIN}, 14000 + ANSWER, TransferVerdict::senderSilent},
        WatchCase{"AskedAgainAndAnswered", {ASKED_AT_START, ASKED_AGAIN, {14300, "\x01\x01\xfe"}}, 20000, TransferVerdict::goingOn},
        // A Zmodem receiver asking just at the limit: its question is the one that counts.
        WatchCase{"AskedAtTheLimit", {{LIMIT + 50, "*", true}}, LIMIT + 50 + ANSWER, TransferVerdict::senderSilent},
        // A receiver that keeps asking does not hold the end off: its first question counts.
        WatchCase{"AskingOnAndOn", {{LIMIT, "C", true}, {LIMIT + 1000, "C", true}, {LIMIT + 2000, "C", true}},
                  LIMIT + ANSWER, TransferVerdict::senderSilent},
        WatchCase{"SenderStartedThenGone", {{2000, ZRQINIT}}, 2000 + LIMIT + ASKS - 1, TransferVerdict::goingOn},
        WatchCase{"SenderGoneTenSeconds", {{2000, ZRQINIT}}, 2000 + LIMIT + ASKS, TransferVerdict::senderSilent},
        // A question the sender answered is no question left open.
        WatchCase{"AnsweredQuestionIsNoneOpen", {{LIMIT - 500, "C", true}, {LIMIT - 200, "\x01\x01\xfe"}},
                  LIMIT + ANSWER, TransferVerdict::goingOn},
        // Once the sender is there, its data counts however plain it looks.
        WatchCase{"PlainDataOfASender", {{2000, "\x01\x01\xfe"}, {11000, "text text"}}, 20000, TransferVerdict::goingOn},
        WatchCase{"CancelWithinGrace", {{1000, CANCEL}}, 1000 + CANCEL_GRACE_MS - 1, TransferVerdict::goingOn},
        WatchCase{"CancelAfterGrace", {{1000, CANCEL}}, 1000 + CANCEL_GRACE_MS, TransferVerdict::cancelled},
        WatchCase{"CancelInPieces", {{1000, "\x18"}, {1100, "\x18\x18\b"}, {1200, "\b"}}, 1600, TransferVerdict::cancelled},
        // Xmodem data goes as it is: CANs in a block followed by more of it are data.
        WatchCase{"CanInsideData", {{1000, "\x01\x01\xfe\x18\x18\x18" "after"}}, 2000, TransferVerdict::goingOn},
        WatchCase{"OneCanIsNoCancel", {{1000, "\x18"}}, 2000, TransferVerdict::goingOn}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
