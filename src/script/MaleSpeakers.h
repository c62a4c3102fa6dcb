#pragma once
// The speakers whose voices count as male voices for the "mvoice" and "fvoice" settings and
// whose backlog lines are tinted differently. The names are game data: the file speakers.txt in
// the game directory holds them, one display form ("【name】" or the speaker's alias) a line.

#include <cstddef>

class CMaleSpeakers {
 public:
  static constexpr int kMaxSpeakers = 5;
  static constexpr size_t kNameSize = 64;  // display forms are cut to 63 bytes
  // Five names of 63 bytes need 325 bytes with CR LF; the list has no length of its own, so blank
  // lines and names to be cut get room up to 64 KiB. A longer file is no speaker list and is
  // refused before it is read (the list stays empty).
  static constexpr unsigned kMaxFileLength = 64 * 1024;

  // Reads the list from a data file: Shift-JIS lines ended by LF or CR LF, empty lines skipped,
  // the first five names kept. A missing file leaves the list empty (false).
  bool Load(const char* fileName);
  // The same from text already in memory.
  void Parse(const char* text, size_t length);
  void Clear() { count = 0; }
  // displayName is the speaker's display form.
  bool IsMale(const char* displayName) const;
  int Count() const { return count; }
  const char* Name(int i) const { return i >= 0 && i < count ? names[i] : nullptr; }

 private:
  char names[kMaxSpeakers][kNameSize] = {};
  int count = 0;
};

// Copies at most size - 1 bytes of text into out, never ending inside a two-byte Shift-JIS
// character, and terminates it. Returns the bytes copied.
size_t CopySjisCut(char* out, size_t size, const char* text, size_t length);
