#pragma once
// A small writer of indented JSON text: values in the order they are written, strings escaped
// (UTF-8 passes through; control characters, quotes and backslashes are escaped).

#include <cstdint>
#include <string>
#include <vector>

class CJsonWriter {
 public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void Key(const char* name);  // the next value belongs to this key
  void String(const std::string& value);
  void Number(int64_t value);
  void Bool(bool value);
  void StringArray(const std::vector<std::string>& values);  // on one line

  // The text, ending with a line feed.
  std::string Finish() const { return text + "\n"; }

  static std::string Escape(const std::string& value);

 private:
  void BeforeValue();
  void Newline();

  std::string text;
  std::vector<bool> firstInScope;  // per open object or array: nothing written into it yet
  bool afterKey = false;
};
