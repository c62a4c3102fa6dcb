/*
 * Checks how a message box gets its answer without a user: a queued answer first, then the back
 * end, then a default chosen by the buttons. Each box is also recorded in a history and written to
 * stderr. All of this is state shared by the whole process, so the fixture resets it around the
 * tests.
 */
#include <gtest/gtest.h>

#include "platform/MessageBox.h"

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearMessageBoxHistory();
    ClearMessageBoxAnswers();
    SetMessageBoxBackEnd({});
  }
  // The back end may hold references to a test's local variables, so it must not outlive the test.
  void TearDown() override { SetMessageBoxBackEnd({}); }
};

TEST_F(MessageBoxTest, DefaultAnswersByButtons) {
  EXPECT_EQ(ShowMessageBox("a", "c", kMbOk | kMbIconInformation), kIdOk);
  EXPECT_EQ(ShowMessageBox("b", "c", kMbOkCancel | kMbIconQuestion), kIdOk);
  // Cancel is the default here, so a retry loop ends when nobody answers.
  EXPECT_EQ(ShowMessageBox("c", "c", kMbRetryCancel | kMbIconError), kIdCancel);
  ASSERT_EQ(MessageBoxHistory().size(), 3u);
  EXPECT_STREQ(MessageBoxButtonsName(MessageBoxHistory()[2].style), "RETRYCANCEL");
  EXPECT_STREQ(MessageBoxAnswerName(MessageBoxHistory()[2].answer), "CANCEL");
}

TEST_F(MessageBoxTest, QueuedAnswersComeFirstThenBackEnd) {
  int backEndCalls = 0;
  SetMessageBoxBackEnd([&](const SMessageBoxRecord& box) {
    ++backEndCalls;
    EXPECT_EQ(box.caption, "cap");
    return kIdRetry;
  });
  QueueMessageBoxAnswer(kIdCancel);
  EXPECT_EQ(ShowMessageBox("t", "cap", kMbOkCancel), kIdCancel);
  EXPECT_EQ(backEndCalls, 0);
  // The queued answer is used up, so the back end decides now; the null text is recorded as empty.
  EXPECT_EQ(ShowMessageBox(nullptr, "cap", kMbRetryCancel), kIdRetry);
  EXPECT_EQ(backEndCalls, 1);
  ASSERT_EQ(MessageBoxHistory().size(), 2u);
  EXPECT_EQ(MessageBoxHistory()[1].text, "");
  EXPECT_EQ(MessageBoxHistory()[1].answer, kIdRetry);
}

TEST_F(MessageBoxTest, EveryBoxIsOneLineOnStderrWithItsAnswerShownOrNot) {
  QueueMessageBoxAnswer(kIdCancel);
  testing::internal::CaptureStderr();
  ShowMessageBox("first line\r\nsecond\n\nthird\n", "caption", kMbOkCancel);
  // A run of line breaks becomes one " / ", and the trailing break leaves none.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "velmora: [caption] first line / second / third (OKCANCEL -> CANCEL)\n");
  // A box a back end showed (the drawn box of the window build) is written too.
  SetMessageBoxBackEnd([](const SMessageBoxRecord&) { return kIdRetry; });
  testing::internal::CaptureStderr();
  EXPECT_EQ(ShowMessageBox("again?", "caption", kMbRetryCancel), kIdRetry);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "velmora: [caption] again? (RETRYCANCEL -> RETRY)\n");
}
