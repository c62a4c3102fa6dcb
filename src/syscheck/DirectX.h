#pragma once
// The graphics-runtime check at start-up and the script's query for its version. The version
// is asked from the runtime's diagnostic component first and, when that does not answer, worked
// out from the file versions of the runtime's system files.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/VersionInfo.h"

class CReport;

// major << 16 | minor << 8 | letter (0 none, 1..26 for a..z): 8.1b is 0x00080102.
uint32_t PackDirectXVersion(uint32_t major, uint32_t minor, char letter);
// "%d.%d" or "%d.%d%c".
std::string DirectXVersionText(uint32_t packed);

// Where the answers come from; the platform's queries by default, made-up ones in tests.
struct SVersionSource {
  std::function<bool(SDiagnosticVersion&)> diagnostic;
  std::function<bool(std::string&)> systemDirectory;
  std::function<bool(const std::string&, uint64_t&)> fileVersion;
};
SVersionSource PlatformVersionSource();
void SetVersionSource(const SVersionSource* source);  // null restores the platform's

// a.b.c.d as (a << 48) | (b << 32) | (c << 16) | d.
constexpr uint64_t FileVersion(uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
  return (a << 48) | (b << 32) | (c << 16) | d;
}

// The file-version table alone (the path taken when the diagnostic component does not answer).
uint32_t DirectXVersionFromFiles(const SVersionSource& source);

enum : long { kSOk = 0 };

// Clears both outputs, asks the diagnostic component and then the files, and gives the packed
// version and its text (cut to textSize, always terminated). Always kSOk.
long GetDirectXVersion(uint32_t* outVersion, char* outText, size_t textSize);

// True for 8.0 or later; otherwise the box "DirectX8.0以上がインストールされていません。" (shown
// through report) and false.
bool CheckDirectX(CReport& report);

// The major version, 0 when nothing was found (GETSYSTEXT 'directx').
int DirectXMajor();
