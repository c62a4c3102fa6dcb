/*
 * Answers start-up and the script with the DirectX version packed into one number, so versions
 * compare as plain integers. GetDirectXVersion asks the diagnostic function of g_source and, when
 * it gives no answer, walks a table of file-version thresholds; CheckDirectX and DirectXMajor both
 * take their number from it. Nothing is remembered between calls, so a source set with
 * SetVersionSource counts from the next call on.
 */
#include "syscheck/DirectX.h"

#include <cstdio>
#include <cstring>

#include "platform/MessageBox.h"
#include "platform/Report.h"

namespace {

SVersionSource g_source = PlatformVersionSource();

struct SThresholdRow {
  const char* file;
  uint64_t atLeast4;  // the threshold, or the one for a file whose major number is 4
  uint64_t atLeast5;  // 0: one threshold for every file; else the one for major number 5
  uint32_t result;
  bool anyVersion;    // any version information passes, and the search stops
};

constexpr uint32_t V(uint32_t major, uint32_t minor, char letter = 0) {
  return (major << 16) | (minor << 8) | (letter ? static_cast<uint32_t>(letter - 'a' + 1) : 0);
}

const SThresholdRow kRows[] = {
    {"ddraw.dll", FileVersion(4, 2, 0, 95), 0, V(1, 0), false},
    {"ddraw.dll", FileVersion(4, 3, 0, 1096), 0, V(2, 0), false},
    {"ddraw.dll", FileVersion(4, 4, 0, 68), 0, V(3, 0), false},
    {"d3drg8x.dll", FileVersion(4, 4, 0, 70), 0, V(3, 0, 'a'), false},
    {"ddraw.dll", FileVersion(4, 5, 0, 155), 0, V(5, 0), false},
    {"ddraw.dll", FileVersion(4, 6, 0, 318), 0, V(6, 0), false},
    {"ddraw.dll", FileVersion(4, 6, 0, 436), 0, V(6, 1), false},
    {"dplayx.dll", FileVersion(4, 6, 3, 518), 0, V(6, 1, 'a'), false},
    {"ddraw.dll", FileVersion(4, 7, 0, 700), 0, V(7, 0), false},
    {"dinput.dll", FileVersion(4, 7, 0, 716), 0, V(7, 0, 'a'), false},
    {"ddraw.dll", FileVersion(4, 8, 0, 400), FileVersion(5, 1, 2258, 400), V(8, 0), false},
    {"d3d8.dll", FileVersion(4, 8, 1, 881), FileVersion(5, 1, 2600, 881), V(8, 1), false},
    {"d3d8.dll", FileVersion(4, 8, 1, 901), FileVersion(5, 1, 2600, 901), V(8, 1, 'a'), false},
    {"mpg2splt.ax", FileVersion(6, 3, 1, 885), 0, V(8, 1, 'b'), false},
    {"dpnet.dll", FileVersion(4, 9, 0, 134), FileVersion(5, 2, 3677, 134), V(8, 2), false},
    {"d3d9.dll", 0, 0, V(9, 0), true},
};

// Versions compare as whole 64-bit numbers, so the major number decides first. A 5.x file would
// beat any 4.x threshold, which is why rows with two thresholds choose by major number:
// 5.1.2258.400 is measured against the second one. Such a row rejects majors other than 4 and 5.
bool RowPasses(const SThresholdRow& row, uint64_t version) {
  if (row.anyVersion) return true;
  if (row.atLeast5 == 0) return version >= row.atLeast4;
  const uint64_t major = version >> 48;
  if (major == 4) return version >= row.atLeast4;
  if (major == 5) return version >= row.atLeast5;
  return false;
}

// When it returns false packed is untouched, and the caller goes on to the files. Only the first
// character of the letter counts, made lower case because PackDirectXVersion takes a to z only.
bool FromDiagnostic(const SVersionSource& source, uint32_t& packed) {
  if (!source.diagnostic) return false;
  SDiagnosticVersion v;
  if (!source.diagnostic(v)) return false;
  char letter = v.letter.empty() ? 0 : v.letter[0];
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
  packed = PackDirectXVersion(v.major, v.minor, letter);
  return true;
}

}  // namespace

uint32_t PackDirectXVersion(uint32_t major, uint32_t minor, char letter) {
  uint32_t l = 0;
  if (letter >= 'a' && letter <= 'z') l = static_cast<uint32_t>(letter - 'a' + 1);
  return ((major & 0xFFFF) << 16) | ((minor & 0xFF) << 8) | l;
}

std::string DirectXVersionText(uint32_t packed) {
  char text[32];
  const unsigned major = packed >> 16, minor = (packed >> 8) & 0xFF, letter = packed & 0xFF;
  if (letter >= 1 && letter <= 26) {
    std::snprintf(text, sizeof text, "%u.%u%c", major, minor, static_cast<char>('a' + letter - 1));
  } else {
    std::snprintf(text, sizeof text, "%u.%u", major, minor);
  }
  return text;
}

SVersionSource PlatformVersionSource() {
  SVersionSource s;
  s.diagnostic = [](SDiagnosticVersion& v) { return QueryDiagnosticVersion(v); };
  s.systemDirectory = [](std::string& dir) { return QuerySystemDirectory(dir); };
  s.fileVersion = [](const std::string& path, uint64_t& v) { return QueryFileVersion(path, v); };
  return s;
}

// The source is copied, so the caller's object may go away afterwards.
void SetVersionSource(const SVersionSource* source) {
  g_source = source ? *source : PlatformVersionSource();
}

uint32_t DirectXVersionFromFiles(const SVersionSource& source) {
  std::string dir;
  if (!source.systemDirectory || !source.systemDirectory(dir)) return 0;
  uint32_t result = 0;
  for (const SThresholdRow& row : kRows) {
    std::string path = dir;
    if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
    path += row.file;
    uint64_t version = 0;
    // A file that gives no version is skipped, and the search goes on to newer rows.
    if (!source.fileVersion || !source.fileVersion(path, version)) continue;
    if (!RowPasses(row, version)) continue;
    result = row.result;
    if (row.anyVersion) break;
  }
  return result;
}

long GetDirectXVersion(uint32_t* outVersion, char* outText, size_t textSize) {
  if (outVersion) *outVersion = 0;
  if (outText && textSize > 0) outText[0] = '\0';
  uint32_t packed = 0;
  if (!FromDiagnostic(g_source, packed)) packed = DirectXVersionFromFiles(g_source);
  if (outVersion) *outVersion = packed;
  if (outText && textSize > 0) {
    const std::string text = DirectXVersionText(packed);
    // One byte is kept for the terminator: "8.1b" in a buffer of 4 becomes "8.1".
    const size_t n = std::min(text.size(), textSize - 1);
    std::memcpy(outText, text.data(), n);
    outText[n] = '\0';
  }
  return kSOk;
}

bool CheckDirectX(CReport& report) {
  uint32_t version = 0;
  GetDirectXVersion(&version, nullptr, 0);
  // 8 << 16, so 8.0 without a letter passes; the 0 of a failed search does not.
  if (version >= 0x80000) return true;
  // "DirectX8.0以上がインストールされていません。" / "DirectX識別エラー"
  report.Box(
      "DirectX8.0\x88\xc8\x8f\xe3\x82\xaa\x83\x43\x83\x93\x83\x58\x83\x67\x81\x5b\x83\x8b"
      "\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81\x42",
      "DirectX\x8e\xaf\x95\xca\x83\x47\x83\x89\x81\x5b", kMbOk);
  return false;
}

int DirectXMajor() {
  uint32_t version = 0;
  GetDirectXVersion(&version, nullptr, 0);
  return static_cast<int>(version >> 16);
}
