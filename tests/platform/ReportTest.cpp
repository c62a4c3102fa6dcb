/*
 * Checks the path of a message from CReport to its outlet, first with the default outlet and then
 * with one that a derived class supplies. By default notices and warnings become prefixed lines on
 * stderr, and boxes go to the platform's message box, which takes queued answers and keeps a
 * history. A derived class that overrides Line and Box gets the same calls instead, and nothing
 * reaches stderr or the history.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/Report.h"

namespace {

// A front end's sink: keeps the lines and answers the boxes itself.
class CKeptReport : public CReport {
 public:
  int Box(const char* text, const char* caption, unsigned style) override {
    boxes.push_back({caption, text, style});
    return kIdRetry;
  }
  std::vector<std::pair<EReportLine, std::string>> lines;
  std::vector<SMessageBoxRecord> boxes;

 protected:
  void Line(EReportLine kind, const std::string& text) override { lines.emplace_back(kind, text); }
};

class ReportTest : public ::testing::Test {
 protected:
  // The history and the queued answers outlive a single test, so both are emptied first; otherwise
  // the history count and the answers below would depend on test order.
  void SetUp() override {
    ClearMessageBoxHistory();
    ClearMessageBoxAnswers();
  }
};

}  // namespace

TEST_F(ReportTest, NoticesAndWarningsAreTheTerminalLine) {
  CReport report;
  testing::internal::CaptureStderr();
  report.Notice("screenshot saved to %s", "shot.png");
  report.Warning("exploring: %lld states, %zu of %zu lines %s", 123456789012LL, size_t(3), size_t(7), "reached");
  // A line longer than any first guess at its size comes out whole.
  const std::string longName(5000, 'x');
  report.Warning("cannot write %s", longName.c_str());
  report.Notice("%s", "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "velmora: screenshot saved to shot.png\n"
            "velmora: exploring: 123456789012 states, 3 of 7 lines reached\n"
            "velmora: cannot write " + longName + "\n"
            "velmora: \n");
}

TEST_F(ReportTest, TheDefaultBoxIsThePlatformsBoxWithItsHistory) {
  CReport report;
  // The queued answer serves the first box alone. The second finds the queue empty and answers OK,
  // and its null text prints as nothing, leaving two spaces in the line.
  QueueMessageBoxAnswer(kIdRetry);
  testing::internal::CaptureStderr();
  EXPECT_EQ(report.Box("a.bmp", "caption", kMbRetryCancel | kMbIconQuestion), kIdRetry);
  EXPECT_EQ(report.Box(nullptr, "c", kMbOk), kIdOk);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "velmora: [caption] a.bmp (RETRYCANCEL -> RETRY)\nvelmora: [c]  (OK -> OK)\n");
  ASSERT_EQ(MessageBoxHistory().size(), 2u);
  EXPECT_EQ(MessageBoxHistory()[0].style, kMbRetryCancel | kMbIconQuestion);
  EXPECT_EQ(MessageBoxHistory()[0].answer, kIdRetry);
}

TEST_F(ReportTest, AReplacedSinkTakesEverythingAndTheTerminalAndHistoryStayEmpty) {
  CKeptReport kept;
  CReport& report = kept;
  testing::internal::CaptureStderr();
  report.Notice("one %d", 1);
  report.Warning("two");
  // Retry is not a button of an OK/Cancel box, so getting it back shows that the sink itself
  // answered.
  EXPECT_EQ(report.Box("text", "cap", kMbOkCancel), kIdRetry);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(MessageBoxHistory().empty());
  ASSERT_EQ(kept.lines.size(), 2u);
  // The text reaches Line already formatted: "one %d" with 1 arrives as "one 1".
  EXPECT_EQ(kept.lines[0], std::make_pair(EReportLine::Notice, std::string("one 1")));
  EXPECT_EQ(kept.lines[1], std::make_pair(EReportLine::Warning, std::string("two")));
  ASSERT_EQ(kept.boxes.size(), 1u);
  EXPECT_EQ(kept.boxes[0].caption, "cap");
  EXPECT_EQ(kept.boxes[0].style, kMbOkCancel);
}
