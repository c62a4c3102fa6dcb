#pragma once
// The classification of the Windows version that scripts can query (GETSYSTEXT 'os').

#include "platform/VersionInfo.h"

// 1 "3.1", 2 "95", 3 "95OSR2", 4 "98", 5 "98SE", 6 "ME", 7 "NT3.5", 8 "NT4.0", 9 "2000",
// 10 "XP"; 0 "不明" (unknown) for anything else.
int ClassifyWindowsVersion(const SOsVersion& version);

// The code of the running system: a non-zero code is remembered, 0 is worked out again each time.
int WindowsVersionCode();

// The name of a code in Shift-JIS; codes outside 0..10 give the name of 0.
const char* WindowsVersionName(int code);
