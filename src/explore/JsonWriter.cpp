/*
 * Builds JSON text piece by piece in one string, with a stack of flags, one for each open scope,
 * deciding commas and indentation. A value first passes through BeforeValue, which places the
 * separator, and a Key call leaves a mark so that the value after it stays on the key's line.
 * Begin and End calls must pair up, since the End methods read the top of the stack without
 * checking that one exists.
 */
#include "explore/JsonWriter.h"

#include "util/JsonText.h"

std::string CJsonWriter::Escape(const std::string& value) { return JsonQuoted(value); }

void CJsonWriter::Newline() {
  text += '\n';
  text.append(firstInScope.size() * 2, ' ');
}

void CJsonWriter::BeforeValue() {
  if (afterKey) {
    afterKey = false;
    return;
  }
  if (firstInScope.empty()) return;
  if (!firstInScope.back()) text += ',';
  firstInScope.back() = false;
  Newline();
}

void CJsonWriter::BeginObject() {
  BeforeValue();
  text += '{';
  firstInScope.push_back(true);
}

void CJsonWriter::EndObject() {
  const bool empty = firstInScope.back();
  firstInScope.pop_back();
  // The scope is popped first, so the closing brace lines up with its opener; an empty object
  // stays "{}".
  if (!empty) Newline();
  text += '}';
}

void CJsonWriter::BeginArray() {
  BeforeValue();
  text += '[';
  firstInScope.push_back(true);
}

void CJsonWriter::EndArray() {
  const bool empty = firstInScope.back();
  firstInScope.pop_back();
  if (!empty) Newline();
  text += ']';
}

void CJsonWriter::Key(const char* name) {
  BeforeValue();
  text += Escape(name) + ": ";
  afterKey = true;
}

void CJsonWriter::String(const std::string& value) {
  BeforeValue();
  text += Escape(value);
}

void CJsonWriter::Number(int64_t value) {
  BeforeValue();
  text += std::to_string(value);
}

void CJsonWriter::Bool(bool value) {
  BeforeValue();
  text += value ? "true" : "false";
}

void CJsonWriter::StringArray(const std::vector<std::string>& values) {
  BeforeValue();
  text += '[';
  for (size_t i = 0; i < values.size(); i++) text += (i ? ", " : "") + Escape(values[i]);
  text += ']';
}
