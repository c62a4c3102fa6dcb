/*
 * Turns JSON text into a tree of SJson values and lets a test look into it without checking each
 * step. CJsonReader walks the text once with a single position; Value calls itself for nested
 * objects and arrays and fills the caller's nodes in place. A false from Read means bad syntax or
 * text left over, and the tree may then be partly filled.
 */
#pragma once
// A small JSON reader for the state dumps the tests check.

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SJson {
  enum EType { Null, Bool, Number, String, Array, Object } type = Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<SJson> items;
  std::map<std::string, SJson> fields;

  // A missing key gives a shared Null value instead of throwing, so a chain such as
  // dump["vars"]["dropped"].text ends in an empty string. Use Has to tell a missing key from a
  // stored null.
  const SJson& operator[](const std::string& key) const {
    static const SJson none;
    auto it = fields.find(key);
    return it == fields.end() ? none : it->second;
  }
  const SJson& operator[](size_t i) const {
    static const SJson none;
    return i < items.size() ? items[i] : none;
  }
  bool Has(const std::string& key) const { return fields.count(key) != 0; }
  long long Int() const { return static_cast<long long>(number); }
  std::vector<long long> Ints() const {
    std::vector<long long> out;
    for (const SJson& j : items) out.push_back(j.Int());
    return out;
  }
};

class CJsonReader {
 public:
  explicit CJsonReader(const std::string& s) : s_(s) {}

  bool Read(SJson& out) {
    if (!Value(out)) return false;
    // Blanks may follow the value, but anything else leaves p_ short of the end and fails the
    // read.
    Blank();
    return p_ == s_.size();
  }

 private:
  void Blank() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\n' || s_[p_] == '\r' || s_[p_] == '\t')) ++p_;
  }
  bool Eat(char c) {
    Blank();
    if (p_ < s_.size() && s_[p_] == c) {
      ++p_;
      return true;
    }
    return false;
  }
  bool Word(const char* w) {
    const std::string word(w);
    if (s_.compare(p_, word.size(), word) != 0) return false;
    p_ += word.size();
    return true;
  }
  bool Str(std::string& out) {
    if (!Eat('"')) return false;
    while (p_ < s_.size() && s_[p_] != '"') {
      char c = s_[p_++];
      if (c == '\\' && p_ < s_.size()) {
        const char e = s_[p_++];
        switch (e) {
          case 'n': out += '\n'; break;
          case 'r': out += '\r'; break;
          case 't': out += '\t'; break;
          case 'u': {
            const unsigned code = std::strtoul(s_.substr(p_, 4).c_str(), nullptr, 16);
            p_ += 4;
            out += static_cast<char>(code);  // the dumps escape control bytes only
            break;
          }
          default: out += e;
        }
      } else {
        out += c;
      }
    }
    // The loop stops at a quote or at the end of the text; at the end Eat fails, so an unclosed
    // string is refused.
    return Eat('"');
  }
  bool Value(SJson& out) {
    Blank();
    if (p_ >= s_.size()) return false;
    const char c = s_[p_];
    if (c == '{') {
      ++p_;
      out.type = SJson::Object;
      if (Eat('}')) return true;
      do {
        std::string key;
        if (!Str(key) || !Eat(':')) return false;
        if (!Value(out.fields[key])) return false;
      } while (Eat(','));
      // After a comma the loop demands another key, so {"a":1,} fails in Str.
      return Eat('}');
    }
    if (c == '[') {
      ++p_;
      out.type = SJson::Array;
      if (Eat(']')) return true;
      do {
        out.items.emplace_back();
        if (!Value(out.items.back())) return false;
      } while (Eat(','));
      return Eat(']');
    }
    if (c == '"') {
      out.type = SJson::String;
      return Str(out.text);
    }
    if (Word("true")) {
      out.type = SJson::Bool;
      out.boolean = true;
      return true;
    }
    if (Word("false")) {
      out.type = SJson::Bool;
      return true;
    }
    // Nothing is stored for null: the node keeps its default type, which relies on the caller
    // passing a fresh SJson.
    if (Word("null")) return true;
    char* end = nullptr;
    out.number = std::strtod(s_.c_str() + p_, &end);
    if (end == s_.c_str() + p_) return false;
    out.type = SJson::Number;
    p_ = static_cast<size_t>(end - s_.c_str());
    return true;
  }

  // Only a reference is kept, so the text must outlive the reader. A temporary is fine when Read
  // is called in the same expression.
  const std::string& s_;
  size_t p_ = 0;
};
