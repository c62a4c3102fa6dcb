#include "platform/VersionInfo.h"

bool QueryOsVersion(SOsVersion&) { return false; }

bool QueryDiagnosticVersion(SDiagnosticVersion& out) {
  // Our presentation layer provides everything the engine asked of the 9.0 runtime.
  out.major = 9;
  out.minor = 0;
  out.letter.clear();
  return true;
}

bool QuerySystemDirectory(std::string&) { return false; }

bool QueryFileVersion(const std::string&, uint64_t&) { return false; }
