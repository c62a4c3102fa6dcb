// Parsing one command of the cleaned script text into CommandParams.

#include <cstring>

#include "script/CharClass.h"
#include "script/Keywords.h"
#include "script/Scenario.h"
#include "script/WorkMemory.h"

namespace {

constexpr size_t kValueMax = 255;
constexpr size_t kBracketMax = 1023;

enum FormKind { kFormQuoted, kFormLabel, kFormName, kFormTarget, kFormPair, kFormBox, kFormNone };

FormKind KindOf(uint8_t b) {
  switch (b) {
    case '"':
    case '\'': return kFormQuoted;
    case '@':
    case '#': return kFormLabel;
    case '/': return kFormName;
    case '<': return kFormTarget;
    case '(': return kFormPair;
    case '{': return kFormBox;
    default: return kFormNone;
  }
}

// Zero means the form has no closing byte: labels and names end at a blank, a line end or a comma
// instead.
uint8_t CloserOf(uint8_t b) {
  switch (b) {
    case '"': return '"';
    case '\'': return '\'';
    case '<': return '>';
    case '(': return ')';
    case '{': return '}';
    default: return 0;
  }
}

// Appends to a bounded text; bytes past the limit are dropped.
struct SText {
  char* data;
  size_t size;  // capacity including the NUL
  size_t length = 0;
  void Put(char c) {
    if (length + 1 < size) data[length++] = c;
  }
  void Put(const char* s) {
    while (*s) Put(*s++);
  }
  void Finish() { data[length] = 0; }
};

void CopyBounded(char* out, size_t size, const char* in) {
  size_t n = std::strlen(in);
  if (n > size - 1) n = size - 1;
  std::memcpy(out, in, n);
  out[n] = 0;
}

}  // namespace

// Fills one value, two for a pair or four for a box; the class of each byte decides whether it is
// kept, folded to upper case or dropped. In "(,5,6)" the first comma is ignored because value 0 is
// empty, 5 goes to value 0, the next comma moves on to value 1, 6 goes there, and the closer ends
// the form with 6 bytes consumed and a count of 2. A quoted or target form without its closer runs
// to the end of the text.
size_t CScenario::ReadForm(const uint8_t* text, size_t available, char (*values)[256], int* valueCount) {
  if (valueCount) *valueCount = 0;
  if (!text || available == 0) return 0;
  const uint8_t opener = text[0];
  const FormKind kind = KindOf(opener);
  if (kind == kFormNone) return 0;
  const uint8_t closer = CloserOf(opener);
  const int wanted = kind == kFormPair ? 2 : kind == kFormBox ? 4 : 1;
  size_t lengths[4] = {};
  for (int v = 0; v < wanted; v++) values[v][0] = 0;
  int v = 0;
  auto put = [&](uint8_t c) {
    if (lengths[v] < kValueMax) values[v][lengths[v]++] = char(c);
  };
  size_t i = 1;
  bool ended = false;
  while (i < available && !ended) {
    const uint8_t b = text[i];
    const uint8_t c = CharClass[b];
    size_t step = 1;
    if (c == kClassLead) {
      step = i + 1 < available ? 2 : 1;
      // Quoted and label forms keep two-byte characters; the others drop them.
      if (kind == kFormQuoted || kind == kFormLabel) {
        put(b);
        if (step == 2) put(text[i + 1]);
      }
    } else if (c == kClassLower) {
      if (kind == kFormQuoted)
        put(b);
      else if (kind != kFormBox)
        put(uint8_t(b - 32));
    } else if (c == kClassUpper) {
      if (kind != kFormBox) put(b);
    } else if (c == kClassDigit) {
      put(b);
    } else if (c <= kClassCommand) {
      if (kind == kFormQuoted) {
        put(' ');
      } else if (kind == kFormLabel || kind == kFormName) {
        i++;
        ended = true;
        break;
      }
      // target, pair and box forms ignore blanks and line ends
    } else if (c == kClassComma) {
      if (kind == kFormLabel || kind == kFormName) {
        i++;
        ended = true;
        break;
      }
      if (kind == kFormPair || kind == kFormBox) {
        // A comma before any character of a value is ignored; the one after the last value
        // ends the form.
        if (lengths[v] > 0) {
          if (v == wanted - 1) {
            i++;
            ended = true;
            break;
          }
          v++;
        }
      }
    }
    // other class 6 bytes are dropped in every form
    i += step;
    // The closer is looked for only after a whole character has been passed, so a trail byte of
    // the same value cannot end the form.
    if (closer && i < available && text[i] == closer) {
      i++;
      ended = true;
    }
  }
  for (int k = 0; k < wanted; k++) values[k][lengths[k]] = 0;
  // "(5)" counts 1 and "(5,)" counts 2, the second value being empty.
  if (valueCount) *valueCount = (lengths[0] || v > 0) ? v + 1 : 0;
  return i;
}

// A form value that begins with $ takes the text of the variable it names; a flag number
// gives "1" or "0".
void CScenario::Substitute(char* value) const {
  if (value[0] != '$' || !workMemory) return;
  int slot = workMemory->FindSlot(value + 1);
  // A name that FindSlot does not know leaves the value as it is, $ included.
  if (slot < 0) return;
  // Slots from 128 on stand for flags: slot 130 reads flag 2.
  if (slot >= 128) {
    CopyBounded(value, 256, workMemory->TestFlag(slot - 128) ? "1" : "0");
    return;
  }
  CopyBounded(value, 256, workMemory->SlotValue(slot));
}

// Reads the name form, looks the name up and, if full, gathers everything up to the next '/' into
// params: forms by their opener, a bracket as number, the rest as body. It expects text already
// cleaned by IndexScript. The reset comes first, so a failed or partial parse shows no values of
// the command before. Later forms of the same kind replace earlier ones, except that targets have
// two places.
bool CScenario::ParseCommand(int32_t offset, bool full) {
  ResetParams();
  if (lintMode) lastBracket.clear();
  const ScriptFrame& frame = CurrentFrame();
  const uint8_t* text = scriptText.get();
  const size_t length = text ? size_t(frame.length) : 0;
  if (offset < 0 || size_t(offset) >= length || text[offset] != '/') return false;

  char values[4][256];
  int valueCount = 0;
  size_t p = size_t(offset) + ReadForm(text + offset, length - size_t(offset), values, &valueCount);
  params.commandId = LookupKeyword(CommandNames, values[0]);
  if (lintMode) CopyBounded(lastName, sizeof(lastName), values[0]);
  if (params.commandId < 0 && !lintMode) {
    FatalUnknownCommand(values[0]);
    return false;
  }
  if (!full) return true;

  SText body{params.body, sizeof(params.body)};
  // A line end is held back until more text or another line end follows. A, two line ends and B
  // give "A\n\nB"; with nothing after them the second is dropped, and line ends before the first
  // character leave nothing.
  bool lineBreak = false;
  auto flushBreak = [&] {
    if (lineBreak) {
      body.Put('\n');
      lineBreak = false;
    }
  };
  bool haveTarget = false;
  while (p < length) {
    const uint8_t b = text[p];
    const uint8_t c = CharClass[b];
    if (c == kClassBlank) {
      p++;
    } else if (b == '$') {
      int slot = workMemory ? workMemory->FindName(reinterpret_cast<const char*>(text + p + 1), length - p - 1) : -1;
      if (slot >= 0) {
        // The value stands where the reference stood, on the line it was written on.
        flushBreak();
        // The value goes into body as plain bytes and is not parsed again, so a '/' or '$' in it
        // has no effect here.
        body.Put(workMemory->SlotValue(slot));
        p += 1 + std::strlen(workMemory->SlotName(slot));
      } else {
        p++;
      }
    } else if (c == kClassLead) {
      flushBreak();
      body.Put(char(b));
      if (p + 1 < length) body.Put(char(text[p + 1]));
      p += 2;
    } else if (c == kClassDigit || c == kClassLower || c == kClassUpper) {
      flushBreak();
      body.Put(char(b));
      p++;
    } else if (c == kClassLineEnd) {
      flushBreak();
      if (body.length > 0) lineBreak = true;
      p++;
    } else if (b == '[') {
      size_t end = p + 1;
      char expression[kBracketMax + 1];
      size_t n = 0;
      // An overlong expression is cut to 1023 bytes, but the scan still goes on to the ']' so that
      // the rest does not leak into body. A '/' in here does not end the command.
      while (end < length && text[end] != ']') {
        if (n < kBracketMax) expression[n++] = char(text[end]);
        end++;
      }
      expression[n] = 0;
      if (lintMode) lastBracket = expression;
      params.number = (workMemory && !lintMode) ? workMemory->Evaluate(expression) : 0;
      // Set even when number is 0 for want of an evaluation, so a bracket can be told from none.
      params.numberGiven = true;
      p = end < length ? end + 1 : end;
    } else if (b == '/') {
      break;
    } else {
      FormKind kind = KindOf(b);
      if (kind == kFormNone || kind == kFormName || b == '#') {
        p++;  // stray delimiters and separators
        continue;
      }
      p += ReadForm(text + p, length - p, values, &valueCount);
      // Must agree with wanted in ReadForm, which clears only that many values: a higher count
      // would read leftovers of an earlier form.
      const int used = kind == kFormPair ? 2 : kind == kFormBox ? 4 : 1;
      for (int k = 0; k < used; k++) Substitute(values[k]);
      switch (kind) {
        case kFormTarget: {
          // Text that is neither a layer name nor a number gives 0. The first target goes to
          // target1, and a later one overwrites target2.
          int32_t id = LookupKeyword(LayerNames, values[0]);
          if (id < 0) id = ParseDecimal(values[0]);
          (haveTarget ? params.target2 : params.target1) = id;
          haveTarget = true;
          break;
        }
        case kFormLabel: CopyBounded(params.label, sizeof(params.label), values[0]); break;
        case kFormPair: {
          int32_t id = LookupKeyword(PositionNames, values[0]);
          if (id >= 0) {
            params.posX = id;
            params.posY = -999;
          } else {
            params.posX = ParseDecimal(values[0]);
            // A pair with one value leaves the second as absent.
            params.posY = values[1][0] ? ParseDecimal(values[1]) : -1;
          }
          break;
        }
        case kFormBox:
          // "{10,20}" leaves the last two values empty, which gives 10, 20, 0, 0.
          for (int k = 0; k < 4; k++) params.box[k] = ParseDecimal(values[k]);
          break;
        case kFormQuoted:
          CopyBounded(b == '"' ? params.string : params.string2, sizeof(params.string), values[0]);
          break;
        default: break;
      }
    }
  }
  body.Finish();
  return true;
}
