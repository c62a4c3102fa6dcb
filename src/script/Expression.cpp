/*
 * Evaluates a script expression in two steps: the text is cut into tokens, then a recursive walk
 * computes the value directly from them, with no tree in between. One position is shared by
 * reference through all levels, so each group resumes where the inner one stopped. Variables are
 * read from the work memory during the walk, and an assignment writes back to it, so evaluating
 * can change the script's state.
 */
#include "script/Expression.h"

#include <cstdio>
#include <cstring>

#include "platform/MessageBox.h"
#include "platform/Report.h"
#include "script/Texts.h"
#include "script/WorkMemory.h"

namespace {

struct SOperator {
  const char* text;
  size_t length;
};

// Longer operators stand first, so "<=" is one token.
const SOperator kOperators[] = {{"==", 2}, {"<=", 2}, {">=", 2}, {"||", 2}, {"&&", 2}, {"<", 1},
                                {">", 1},  {"!", 1},  {"=", 1},  {"+", 1},  {"-", 1},  {"*", 1},
                                {"/", 1},  {"(", 1},  {")", 1},  {"$", 1},  {"\"", 1}};

// Groups nest through recursion; a deeper group than this is treated as its end.
constexpr int kMaxDepth = 64;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Keeps the low 32 bits, so overflow wraps as in 32-bit arithmetic: 2147483647 + 1 gives
// -2147483648. Callers compute in 64 bits first, because signed overflow is undefined in C++.
int32_t Wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

}  // namespace

// Empty words are never stored, which lets EvalGroup read the first character of a token
// unchecked. Once kMaxTokens is reached further words are dropped, but the word is still cleared
// for the next one.
void CExpression::AddToken(std::string& word) {
  if (!word.empty() && tokens.size() < kMaxTokens) tokens.push_back(word);
  word.clear();
}

void CExpression::Tokenize(const char* text) {
  tokens.clear();
  if (!text) return;
  std::string word;
  for (size_t i = 0; text[i];) {
    char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      AddToken(word);
      i++;
      continue;
    }
    const SOperator* matched = nullptr;
    for (const SOperator& op : kOperators) {
      if (op.text[0] == c && (op.length == 1 || text[i + 1] == op.text[1])) {
        matched = &op;
        break;
      }
    }
    if (matched) {
      AddToken(word);
      std::string op(matched->text, matched->length);
      AddToken(op);
      i += matched->length;
      continue;
    }
    // Characters beyond kMaxWord are dropped while the index still advances, so an overlong word
    // stays one token.
    if (word.size() < kMaxWord) word += c;
    i++;
    // A byte from 0x80 up takes the next one with it unexamined: the second byte of a Shift-JIS
    // character can equal '|' (0x7C) and would otherwise split the word as an operator.
    if (static_cast<unsigned char>(c) >= 0x80 && text[i]) {
      if (word.size() < kMaxWord) word += text[i];
      i++;
    }
  }
  AddToken(word);
}

int32_t CExpression::Evaluate(const char* text) {
  Tokenize(text);
  size_t position = 0;
  return EvalGroup(position, 0);
}

// The product being built stays in term, and sum holds what is finished, which gives * and / their
// precedence. For 2+3*4, sum becomes 2 and term 3, then term 12, and the end returns 14. On ')'
// the position is left on the bracket, and the caller's loop steps over it.
int32_t CExpression::EvalGroup(size_t& position, int depth) {
  int32_t sum = 0, term = 0;
  char op = '+';
  const std::string* lastVariable = nullptr;
  for (; position < tokens.size(); position++) {
    const std::string& t = tokens[position];
    char t0 = t[0];
    char t1 = t.size() > 1 ? t[1] : 0;
    if (IsDigit(t0) || t0 == '$' || t0 == '(' || t0 == ')') {
      lastVariable = nullptr;
      int32_t value = 0;
      if (t0 == '$') {
        if (position + 1 >= tokens.size()) break;
        position++;
        value = memory.GetInt(tokens[position].c_str());
        // Remembered so that a following "=" knows its target; a number, a bracket or an
        // arithmetic operator in between forgets it.
        lastVariable = &tokens[position];
      } else if (t0 == '(') {
        position++;
        // Too deep a nesting is cut off here rather than overflowing the stack.
        value = depth < kMaxDepth ? EvalGroup(position, depth + 1) : 0;
      } else if (t0 == ')') {
        return Wrap(int64_t(sum) + term);
      } else {
        value = ParseDecimal(t.c_str());
      }
      switch (op) {
        case '*': term = Wrap(int64_t(term) * value); break;
        case '/':
          // Division by zero gives 0; INT_MIN / -1 wraps like the other operations.
          term = value == 0 ? 0 : Wrap(int64_t(term) / value);
          break;
        case '+':
          sum = Wrap(int64_t(sum) + term);
          term = value;
          break;
        case '-':
          sum = Wrap(int64_t(sum) + term);
          // The sign goes into the term, so a later factor keeps it: 10-2*3 has sum 10 and term
          // -2, then -6, and gives 4.
          term = Wrap(-int64_t(value));
          break;
      }
      continue;
    }
    if (t0 == '<' || t0 == '>' || t0 == '|' || t0 == '&' || t1 == '=') {
      int32_t left = Wrap(int64_t(sum) + term);
      position++;
      // The right side is the whole rest of the group, so comparisons and logic have no ranks
      // among themselves and bind from the right: 1 < 2 && 0 is 1 < (2 && 0), which is 0. Both
      // sides are always evaluated, including any assignment on the right.
      int32_t right = EvalGroup(position, depth);
      if (t == "<") return left < right;
      if (t == "<=") return left <= right;
      if (t == ">") return left > right;
      if (t == ">=") return left >= right;
      if (t == "&&") return left != 0 && right != 0;
      if (t == "||") return left != 0 || right != 0;
      if (t == "==") return left == right;
      return 0;
    }
    if (t == "=") {
      if (!lastVariable) {
        CReport terminal;
        (memory.report ? *memory.report : terminal).Box("CWorkMemory", kTextNoAssignTarget, kMbIconInformation);
        continue;
      }
      std::string name = *lastVariable;
      // Room for 15 bytes: every 32-bit number fits (at most 11 characters), while a longer quoted
      // word is cut.
      char text[16] = {};
      if (position + 1 < tokens.size() && tokens[position + 1] == "\"") {
        position += 2;
        // "" assigns the empty text; otherwise the word after the quote, then its closer.
        if (position < tokens.size() && tokens[position] != "\"") {
          std::snprintf(text, sizeof(text), "%s", tokens[position].c_str());
          position++;
        }
        if (position < tokens.size() && tokens[position] == "\"") position++;
      } else {
        position++;
        std::snprintf(text, sizeof(text), "%d", int(EvalGroup(position, depth)));
      }
      memory.Assign(name.c_str(), text);
      // The assigned value becomes the value of the whole group and anything summed before it is
      // discarded: $a = 5 + 2 stores "7" and returns 7.
      return ParseDecimal(text);
    }
    if (t0 == '+' || t0 == '-' || t0 == '*' || t0 == '/') {
      // Only noted here; it is applied when the next value arrives.
      op = t0;
      lastVariable = nullptr;
    }
  }
  return Wrap(int64_t(sum) + term);
}
