#pragma once
// The headless run: the same start-up and window procedure, driven by the directives of a drive
// file on the virtual clock, until the engine ends itself, the directives run out, a bound is
// reached (ticks, commands or wall-clock time without a wait, wall-clock time) or a signal stops it. However it
// ends, the dump and the audio output are written.

#include <memory>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "app/Shell.h"
#include "app/DriveFile.h"

class CAudioVirtualOutput;

class CHeadlessRun {
 public:
  // Why the run ended: the dump's "stop".
  enum EStop { StopEnd, StopDirectives, StopTicks, StopCommands, StopRunTime, StopTimeout, StopSignal };

  CHeadlessRun(const SShellOptions& options, CReport& report);
  ~CHeadlessRun();
  CHeadlessRun(const CHeadlessRun&) = delete;
  CHeadlessRun& operator=(const CHeadlessRun&) = delete;

  // The whole run; its exit status.
  int Run();

 private:
  bool LoadDirectives();
  void Loop();
  // A stop from outside the script's own course (commands, timeout, signal), once one is due.
  bool OutsideStop(EStop& why) const;
  bool OutsideStopDue() const;
  void Finish(EStop why, int code);
  void ReportStop(EStop why) const;
  std::string ScriptPlace() const;
  double RunTimeBound() const;  // seconds, 0 for none

  bool Drain();
  bool Running() const;
  void Tick();
  void Execute(const SDirective& d);
  void PostButton(const SDirective& d, uint32_t pressId, uint32_t releaseId, bool press, bool release);
  void Screenshot(const std::string& path);
  bool Dump(const std::string& path, bool ended);  // false when it could not be written

  const SShellOptions& options;
  CEngine engine;
  std::vector<SDirective> directives;
  size_t next = 0;
  long long ticks = 0;
  bool quit = false;
  int exitCode = 0;
  bool finished = false;
  const char* stopName = nullptr;  // null while the run goes on
  std::unique_ptr<CAudioVirtualOutput> audio;
};
