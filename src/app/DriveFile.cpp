/*
 * Turns the text of a drive file into a list of directives. LoadDriveFile reads the file in blocks
 * and hands the text to ParseDriveText, which cuts it into lines, drops comments and gives each
 * line to ParseLine, where words are taken off the front and at most one directive is appended.
 * The first bad line ends the parse, and the error grows on its way out: ParseLine gives the
 * message, ParseDriveText the line number, LoadDriveFile the path.
 */
#include "app/DriveFile.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/VirtualKeys.h"

namespace {

// The cast matters: tolower is undefined for negative values, which UTF-8 bytes become where char
// is signed.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// '\r' counts as blank, so files with CRLF line ends parse like the others.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Splits off the first word; rest keeps everything after the blanks that follow it.
std::string TakeWord(std::string& rest) {
  size_t i = 0;
  while (i < rest.size() && IsBlank(rest[i])) ++i;
  size_t j = i;
  while (j < rest.size() && !IsBlank(rest[j])) ++j;
  // Empty when only blanks are left, which is how callers notice a missing argument. "move 10 20"
  // gives "move" and leaves "10 20".
  std::string word = rest.substr(i, j - i);
  while (j < rest.size() && IsBlank(rest[j])) ++j;
  rest.erase(0, j);
  return word;
}

bool ParseInt(const std::string& word, long lo, long hi, int& out) {
  if (word.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so "12px" is caught by end, and a number
  // too big for long by errno. The range is checked before the cast to int, and out is written
  // only on success.
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

// A key: a name, a letter or digit, or a number (the code itself, decimal or 0x hex).
bool ParseKey(const std::string& word, int& code) {
  // Names go first, so a word that is also a known key name is never read as a number. Code 0
  // means no such name, which is why the numeric forms start at 1; "0x1B" gives 27.
  code = VirtualKeyFromName(word);
  if (code != 0) return true;
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(word.c_str() + 2, &end, 16);
    if (errno == 0 && *end == '\0' && v >= 1 && v <= 255) {
      code = static_cast<int>(v);
      return true;
    }
    return false;
  }
  return ParseInt(word, 1, 255, code);
}

bool ParseAnswer(const std::string& word, int& answer) {
  const std::string w = Lower(word);
  if (w == "ok") answer = kIdOk;
  else if (w == "cancel") answer = kIdCancel;
  else if (w == "retry") answer = kIdRetry;
  else if (w == "yes") answer = kIdYes;
  else if (w == "no") answer = kIdNo;
  else return false;
  return true;
}

// One line without its comment; false with a message on a bad line. Blank lines give no directive.
bool ParseLine(std::string rest, int line, std::vector<SDirective>& out, std::string& error) {
  // rest is this function's own copy, and every TakeWord below shortens it.
  const std::string name = Lower(TakeWord(rest));
  if (name.empty()) return true;
  SDirective d;
  d.line = line;
  auto fail = [&](const std::string& what) {
    error = what;
    return false;
  };
  // Coordinates go into the signed 16-bit words of a pointer message.
  auto point = [&](EDirectiveKind kind) {
    d.kind = kind;
    // Two declarators are evaluated in order, so X is taken before Y; as arguments of a single
    // call the order would be open.
    const std::string xs = TakeWord(rest), ys = TakeWord(rest);
    if (!ParseInt(xs, -32768, 32767, d.x) || !ParseInt(ys, -32768, 32767, d.y)) {
      return fail("'" + name + "' needs two whole-number coordinates X Y");
    }
    if (!TakeWord(rest).empty()) return fail("too many arguments to '" + name + "'");
    out.push_back(d);
    return true;
  };
  auto noMore = [&]() {
    if (!TakeWord(rest).empty()) return fail("too many arguments to '" + name + "'");
    out.push_back(d);
    return true;
  };

  if (name == "tick") {
    d.kind = DirectiveTick;
    const std::string n = TakeWord(rest);
    // A bare "tick" keeps the default count of 1, and "tick 0" is accepted.
    if (!n.empty() && !ParseInt(n, 0, INT_MAX, d.count)) return fail("bad tick count '" + n + "'");
    return noMore();
  }
  if (name == "move") return point(DirectiveMove);
  if (name == "down") return point(DirectiveDown);
  if (name == "up") return point(DirectiveUp);
  if (name == "click") return point(DirectiveClick);
  if (name == "rdown") return point(DirectiveRightDown);
  if (name == "rup") return point(DirectiveRightUp);
  if (name == "rclick") return point(DirectiveRightClick);
  if (name == "wheel") {
    d.kind = DirectiveWheel;
    const std::string dir = Lower(TakeWord(rest));
    // "wheel down 3" becomes a single directive with wheelDelta -120 and count 3.
    if (dir == "up") d.wheelDelta = 120;
    else if (dir == "down") d.wheelDelta = -120;
    else return fail("'wheel' needs 'up' or 'down'");
    const std::string n = TakeWord(rest);
    if (!n.empty() && !ParseInt(n, 0, 100000, d.count)) return fail("bad wheel count '" + n + "'");
    return noMore();
  }
  if (name == "keydown" || name == "keyup" || name == "key") {
    d.kind = name == "keydown" ? DirectiveKeyDown : name == "keyup" ? DirectiveKeyUp : DirectiveKey;
    const std::string k = TakeWord(rest);
    if (!ParseKey(k, d.key)) return fail("unknown key '" + k + "'");
    return noMore();
  }
  if (name == "type") {
    d.kind = DirectiveType;
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.pop_back();
    // Blanks before the text went with the directive's name, but those at its end are kept as
    // typed.
    d.text = rest;
    out.push_back(d);
    return true;
  }
  if (name == "drop" || name == "screenshot" || name == "dump" || name == "windowshot") {
    d.kind = name == "drop"         ? DirectiveDrop
             : name == "screenshot" ? DirectiveScreenshot
             : name == "windowshot" ? DirectiveWindowShot
                                    : DirectiveDump;
    while (!rest.empty() && IsBlank(rest.back())) rest.pop_back();
    // The path is the whole rest of the line, so it may contain blanks without quotes.
    if (rest.empty()) return fail("'" + name + "' needs a path");
    d.text = rest;
    out.push_back(d);
    return true;
  }
  if (name == "close") {
    d.kind = DirectiveClose;
    return noMore();
  }
  if (name == "answer") {
    d.kind = DirectiveAnswer;
    const std::string a = TakeWord(rest);
    if (!ParseAnswer(a, d.answer)) return fail("unknown answer '" + a + "' (OK, CANCEL, RETRY, YES, NO)");
    return noMore();
  }
  return fail("unknown directive '" + name + "'");
}

}  // namespace

bool ParseDriveText(const std::string& text, std::vector<SDirective>& out, std::string& error) {
  out.clear();
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    // '#' starts a comment, except inside the text of 'type', which is the rest of its line.
    std::string probe = raw;
    // Only the copy loses its first word; ParseLine needs the full line.
    const std::string first = Lower(TakeWord(probe));
    std::string body = raw;
    if (first != "type") {
      const size_t hash = body.find('#');
      if (hash != std::string::npos) body.erase(hash);
    }
    std::string message;
    if (!ParseLine(body, line, out, message)) {
      // The directives before the bad line stay in out.
      error = std::to_string(line) + ": " + message;
      return false;
    }
  }
  return true;
}

bool LoadDriveFile(const std::string& path, std::vector<SDirective>& out, std::string& error) {
  // Read as a stream, so that a pipe works; each directive costs its SDirective, far more than
  // its line, so the text is bounded whatever the file claims (a device may never end).
  std::ifstream in(FsPath(path), std::ios::binary);
  // Opening a directory can succeed on some systems, so it is ruled out separately.
  if (!in || QueryPath(path) == PathDirectory) {
    error = path + ": cannot read the drive file";
    return false;
  }
  std::string text;
  char buffer[65536];
  // The last, shorter block makes read fail although it delivered bytes; gcount keeps them from
  // being lost.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, size_t(in.gcount()));
    // Checked after each block, so at most one buffer beyond the limit is ever held.
    if (text.size() > size_t(kMaxDriveFileLength)) {
      error = path + ": cannot read the drive file: longer than " + std::to_string(kMaxDriveFileLength) + " bytes";
      return false;
    }
  }
  // The loop also ends on a read error, and only bad() tells that from the normal end of the file.
  if (in.bad()) {
    error = path + ": cannot read the drive file";
    return false;
  }
  std::string lineError;
  if (!ParseDriveText(text, out, lineError)) {
    error = path + ":" + lineError;
    return false;
  }
  return true;
}
