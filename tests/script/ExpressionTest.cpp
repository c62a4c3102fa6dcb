/*
 * Feeds expression texts to CWorkMemory::Evaluate and pins the value that comes back, together
 * with what the evaluation leaves in the variables and flags. Assignments in an expression change
 * the memory, so within a test the order of the calls matters. Odd input still yields a number;
 * the one case here that shows a message box is an assignment without a variable. Tokenize is also
 * called directly, to pin how a text is split and how many tokens are kept.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/MessageBox.h"
#include "script/Expression.h"
#include "script/WorkMemory.h"

namespace {

struct SCase {
  const char* text;
  int32_t expected;
};

class ExpressionTest : public ::testing::Test {
 protected:
  // The box history outlives a test, so it is emptied first; otherwise the checks for no box would
  // count those of earlier tests.
  void SetUp() override { ClearMessageBoxHistory(); }
  CWorkMemory memory;
};

TEST_F(ExpressionTest, ArithmeticAndComparisons) {
  // Comparisons take the whole rest as their right side: 2==2&&1 is 2==(2&&1), so 2==1, which
  // gives 0. Numbers side by side add up, a missing ")" is tolerated and a stray one ends the
  // evaluation, so 1+2)+5 is 3. Overflow wraps, also for INT_MIN/-1.
  const SCase cases[] = {
      {"1+2*3", 7},      {"(1+2)*3", 9},     {"7/2", 3},         {"-7/2", -3},        {"5-2", 3},
      {"(2*3)", 6},      {"1<2", 1},         {"2<1", 0},         {"1==1&&1", 1},      {"2==2&&1", 0},
      {"-5", -5},        {"10-2-3", 5},      {"2*3+4*5", 26},    {"100/10/5", 2},     {"1+2<=3", 1},
      {"3>=4", 0},       {"4>3", 1},         {"0||0", 0},        {"0||5", 1},         {"1&&0", 0},
      {"1 2", 3},        {"2*(3+4)-1", 13},  {"((1+1)*(2+2))", 8}, {"1+(2", 3},       {"", 0},
      {"abc", 0},        {"!5", 5},          {"1+2)+5", 3},      {"+", 0},            {"007", 7},
      {"2147483647+1", INT_MIN}, {"(0-2147483647-1)/(0-1)", INT_MIN},
      // a new operator replaces the pending one: 3 * -2 reads 3 - 2
      {"3*-2", 1}, {"6/+2", 8},
  };
  for (const SCase& c : cases) {
    EXPECT_EQ(memory.Evaluate(c.text), c.expected) << c.text;
  }
  EXPECT_TRUE(MessageBoxHistory().empty());
}

TEST_F(ExpressionTest, DivisionByZeroGivesZero) {
  EXPECT_EQ(memory.Evaluate("5/0"), 0);
  EXPECT_EQ(memory.Evaluate("5/0+3"), 3);
  EXPECT_EQ(memory.Evaluate("(1-1)/(2-2)"), 0);
}

TEST_F(ExpressionTest, Assignments) {
  EXPECT_EQ(memory.Evaluate("$a=5"), 5);
  EXPECT_STREQ(memory.GetValue("a"), "5");
  // A text is stored as it is, but the assignment itself counts as 0.
  EXPECT_EQ(memory.Evaluate("$a=\"abc\""), 0);
  EXPECT_STREQ(memory.GetValue("a"), "abc");
  EXPECT_EQ(memory.Evaluate("$a=$b=3"), 3);
  EXPECT_EQ(memory.GetInt("a"), 3);
  EXPECT_EQ(memory.GetInt("b"), 3);
  // "!" does nothing, so "!=" assigns.
  EXPECT_EQ(memory.Evaluate("$a!=1"), 1);
  EXPECT_EQ(memory.GetInt("a"), 1);
  EXPECT_EQ(memory.Evaluate("$c=2*3+1"), 7);
  EXPECT_EQ(memory.GetInt("c"), 7);
  EXPECT_EQ(memory.Evaluate("$c=$c+1"), 8);
  EXPECT_EQ(memory.Evaluate("$c"), 8);
  EXPECT_EQ(memory.Evaluate("$c*2"), 16);
  EXPECT_EQ(memory.Evaluate("$d=\"\""), 0);
  EXPECT_STREQ(memory.GetValue("d"), "");
  // Texts longer than a value keep their first 15 bytes.
  memory.Evaluate("$e=\"abcdefghijklmnopqrstuvwxyz\"");
  EXPECT_STREQ(memory.GetValue("e"), "abcdefghijklmno");
  EXPECT_TRUE(MessageBoxHistory().empty());
}

TEST_F(ExpressionTest, ComparisonsTakeEverythingAfterThem) {
  memory.Assign("a", "1");
  memory.Assign("b", "2");
  // $a==1&&$b==2 reads $a == (1 && ($b == 2)).
  EXPECT_EQ(memory.Evaluate("$a==1&&$b==2"), 1);
  // Now 2 == (1 && 1) compares 2 with 1 and gives 0. By the same reading, a at 0 with b not 2
  // would give 1.
  memory.Assign("a", "2");
  EXPECT_EQ(memory.Evaluate("$a==1&&$b==2"), 0);
  EXPECT_EQ(memory.Evaluate("(1<2)+(3<4)"), 2);
  EXPECT_EQ(memory.Evaluate("$a==2"), 1);
}

TEST_F(ExpressionTest, FlagsThroughDigitNames) {
  EXPECT_EQ(memory.Evaluate("$100"), 0);
  // The assignment returns the 7 it was given, while the flag keeps just set or not set and reads
  // back as 1.
  EXPECT_EQ(memory.Evaluate("$100=7"), 7);
  EXPECT_TRUE(memory.TestFlag(100));
  EXPECT_EQ(memory.Evaluate("$100"), 1);
  EXPECT_EQ(memory.Evaluate("$100=0"), 0);
  EXPECT_FALSE(memory.TestFlag(100));
  EXPECT_EQ(memory.Evaluate("$5000=1"), 1);  // outside the flags: never set
  EXPECT_EQ(memory.Evaluate("$5000"), 0);
}

TEST_F(ExpressionTest, AssignmentWithoutVariableShowsBoxAndGoesOn) {
  EXPECT_EQ(memory.Evaluate("3=4"), 7);  // the "=" is ignored, 3 and 4 add up
  ASSERT_EQ(MessageBoxHistory().size(), 1u);
  EXPECT_EQ(MessageBoxHistory()[0].text, "CWorkMemory");
  EXPECT_EQ(MessageBoxHistory()[0].caption, "\x91\xE3\x93\xFC\x90\xE6\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE7\x82\xC8\x82\xA2\x82\xC1\x82\xB7");
}

TEST_F(ExpressionTest, TokensAreCappedAt64) {
  CExpression expression(memory);
  std::string text;
  // Makes 200 tokens, of which the first 64 are kept. The last one kept is a plus without a right
  // side, and it adds nothing to the 32.
  for (int i = 0; i < 100; i++) text += "1+";
  expression.Tokenize(text.c_str());
  EXPECT_EQ(expression.Tokens().size(), CExpression::kMaxTokens);
  // 64 tokens: 32 ones and 32 pluses.
  EXPECT_EQ(memory.Evaluate(text.c_str()), 32);
  expression.Tokenize("a<=b==c&&(d)\"e\"");
  const std::vector<std::string> expected = {"a", "<=", "b", "==", "c", "&&", "(", "d", ")", "\"", "e", "\""};
  EXPECT_EQ(expression.Tokens(), expected);
  // "=" followed by "<" gives two tokens; a two-byte character keeps its trail byte.
  expression.Tokenize("=<\x82=");
  // 0x82 opens a two-byte character, so the "=" after it belongs to that character and is no
  // operator.
  const std::vector<std::string> expected2 = {"=", "<", "\x82="};
  EXPECT_EQ(expression.Tokens(), expected2);
}

TEST_F(ExpressionTest, DeepNestingAndLongWords) {
  std::string deep(2000, '(');
  deep += "1";
  EXPECT_EQ(memory.Evaluate(deep.c_str()), 0);  // only 64 tokens are kept: the 1 is lost
  // No value is checked here: the test passes if the evaluation returns at all.
  std::string word(5000, '7');
  memory.Evaluate(word.c_str());  // a word longer than 1023 bytes is cut; no overrun
}

}  // namespace
