#pragma once
// Version queries of the platform: the operating-system version record, and what the graphics
// runtime reports about itself (its diagnostic component, the fixed file versions of its system
// files). Linux has no Windows version; its graphics runtime answers as version 9.0.

#include <cstdint>
#include <string>

struct SOsVersion {
  uint32_t platformId = 0;  // 0 Win32s, 1 the 9x family, 2 the NT family
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t build = 0;
};

// False when the platform has no Windows version to report (always on Linux).
bool QueryOsVersion(SOsVersion& out);

struct SDiagnosticVersion {
  uint32_t major = 0;
  uint32_t minor = 0;
  std::string letter;  // the letter property as text, empty when none
};

// The diagnostic component's answer; false when it is not available.
bool QueryDiagnosticVersion(SDiagnosticVersion& out);
// The directory that holds the runtime's system files; false when there is none.
bool QuerySystemDirectory(std::string& out);
// The fixed file version a.b.c.d of a file as (a << 48) | (b << 32) | (c << 16) | d; false when
// the file has no version information.
bool QueryFileVersion(const std::string& path, uint64_t& out);
