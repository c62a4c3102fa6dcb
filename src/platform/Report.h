#pragma once
// Where the engine tells what went wrong and what the player may want to know. Notices and
// warnings are one "velmora: ..." line on the terminal; a box is the message box the player sees
// (recorded in the box history the dumps show). The engine owns one and hands it down to what it
// makes; a front end (the explorer, a test, a web page) replaces it with one of its own.

#include <string>

#if defined(__MINGW32__)
#define VELMORA_PRINTF_FORMAT(f, a) __attribute__((format(gnu_printf, f, a)))
#else
#define VELMORA_PRINTF_FORMAT(f, a) __attribute__((format(printf, f, a)))
#endif

enum class EReportLine { Notice, Warning };

class CReport {
 public:
  CReport() = default;
  virtual ~CReport() = default;
  CReport(const CReport&) = delete;
  CReport& operator=(const CReport&) = delete;

  // What went as asked but is worth knowing ("screenshot saved to ...").
  void Notice(const char* format, ...) VELMORA_PRINTF_FORMAT(2, 3);
  // What went wrong while the game goes on (a damaged file kept aside, a missing service).
  void Warning(const char* format, ...) VELMORA_PRINTF_FORMAT(2, 3);

  // A message box: text and caption in Shift-JIS (null counts as empty), the style's buttons
  // and icon; returns the button that ended it. By default the platform's box, printed to the
  // terminal and kept in the history with its answer.
  virtual int Box(const char* text, const char* caption, unsigned style);

 protected:
  // One line without the "velmora: " and the line end; by default written to stderr.
  virtual void Line(EReportLine kind, const std::string& text);
};
