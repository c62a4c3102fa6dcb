#pragma once
// The bracket expression evaluator: integers with + - * / and groups, comparisons and && ||
// of the lowest precedence taking everything after them as their right side, and assignments
// to variables and flags.

#include <cstdint>
#include <string>
#include <vector>

class CWorkMemory;

class CExpression {
 public:
  static constexpr size_t kMaxTokens = 64;
  static constexpr size_t kMaxWord = 1023;

  explicit CExpression(CWorkMemory& memory) : memory(memory) {}

  int32_t Evaluate(const char* text);

  // Splits text into operator tokens and words; at most kMaxTokens, the rest is dropped.
  void Tokenize(const char* text);
  const std::vector<std::string>& Tokens() const { return tokens; }

 private:
  int32_t EvalGroup(size_t& position, int depth);
  void AddToken(std::string& word);

  CWorkMemory& memory;
  std::vector<std::string> tokens;
};
