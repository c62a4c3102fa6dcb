/*
 * Turns printf-style notices and warnings into strings for the virtual Line, whose default ignores
 * the kind and writes to stderr.
 */
#include "platform/Report.h"

#include <cstdarg>
#include <cstdio>

#include "platform/MessageBox.h"

namespace {

std::string Format(const char* format, va_list args) {
  va_list copy;
  // Measuring uses up a va_list, so it gets a copy and args stays fresh for the writing pass.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return {};
  // The extra byte holds vsnprintf's NUL and is cut off afterwards: "abc" takes 4, then 3.
  std::string text(size_t(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(size_t(length));
  return text;
}

}  // namespace

void CReport::Notice(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = Format(format, args);
  va_end(args);
  Line(EReportLine::Notice, text);
}

void CReport::Warning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = Format(format, args);
  va_end(args);
  Line(EReportLine::Warning, text);
}

int CReport::Box(const char* text, const char* caption, unsigned style) { return ShowMessageBox(text, caption, style); }

void CReport::Line(EReportLine, const std::string& text) { std::fprintf(stderr, "velmora: %s\n", text.c_str()); }
