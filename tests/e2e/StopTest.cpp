// Headless runs cut short: a script that never waits, the wall-clock timeout and the stop
// signals each end the run with the dump ("stop" says why), a message naming where the script
// stood, and exit status 2; every other end of a run names its own reason. Also: the relative
// paths of a drive file are taken from the folder the run was started from.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "Fixture.h"

namespace {

const std::initializer_list<const char*> kLoop = {"/WAIT", "#L", "/JUMP @L"};

// A dump that does not parse is recorded as a failure without stopping the test; the caller then
// gets whatever was read.
SJson ReadDump(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  SJson dump;
  EXPECT_TRUE(CJsonReader(text.str()).Read(dump)) << path;
  return dump;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The real executable started in the background, for signals.
class CBackgroundRun {
 public:
  // Forks and runs the binary directly, without a shell, so that pid is the process itself and
  // signals reach it. If fork fails, pid is -1 and the destructor leaves it alone.
  CBackgroundRun(const std::vector<std::string>& args, const std::string& logPath) {
    const std::string binary = std::string(VELMORA_BINARY_DIR) + "/velmora";
    pid = fork();
    if (pid == 0) {
      const int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // Both streams share one open file and so one write position; neither overwrites the other's
      // lines in the log.
      dup2(fd, 1);
      dup2(fd, 2);
      // An ignored signal stays ignored across execv. Resetting both gives the program the same
      // starting state however the test suite was started.
      signal(SIGINT, SIG_DFL);
      signal(SIGTERM, SIG_DFL);
      // These pointers refer to the strings in binary and args, which the child's copy of memory
      // keeps alive until execv.
      std::vector<char*> argv{const_cast<char*>(binary.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(binary.c_str(), argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and buffered output copied
      // from the test process; Wait then returns 127, which no test takes for the expected 2.
      _exit(127);
    }
  }
  // Cleans up when a failed ASSERT leaves the test early: the process is killed and then waited
  // for, so no zombie stays behind.
  ~CBackgroundRun() {
    if (pid > 0 && !reaped) {
      kill(pid, SIGKILL);
      Wait();
    }
  }

  // True once the process catches the signal and has spent `cpuMs` of processor time (it is
  // then well inside its run, not in start-up); false when it ended or after 20 s.
  bool WaitUntilBusy(int signal, int cpuMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      // The handler must be in place first: a signal sent earlier would kill the process by
      // default, and Wait would give -1 instead of 2.
      if (Catches(signal) && CpuMs() >= cpuMs) return true;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        // The process has been collected here and its pid may be reused, so the flag stops the
        // destructor from sending a signal to it. Wait can still report the stored status.
        reaped = true;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // The exit status, or -1 when it did not exit by itself.
  int Wait() {
    // waitpid can collect a child only once; later calls answer from the stored status.
    if (!reaped) {
      waitpid(pid, &status, 0);
      reaped = true;
    }
    // Death by a signal counts as -1, which separates a run that handled the signal and exited
    // from one that was killed by it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  pid_t pid = -1;

 private:
  bool Catches(int signal) const {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
      // The value is a hexadecimal mask in which signal n has bit n - 1. SIGTERM is 15, so it is
      // bit 14, or 4000 in hexadecimal; SIGINT is 2, so it is bit 1.
      if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
  }
  long long CpuMs() const {
    const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
    // The command name stands in parentheses and may itself hold blanks or parentheses, so fields
    // are counted from after the last closing one. Adding 2 skips it and the blank, which leaves
    // the state as the first word.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long long utime = 0, stime = 0;
    // After the command name: state is field 3, utime 14, stime 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14) utime = std::stoll(field);
      if (i == 15) stime = std::stoll(field);
    }
    // The kernel counts in clock ticks. With 100 ticks a second, utime 15 and stime 5 give 20 *
    // 1000 / 100 = 200 ms.
    return (utime + stime) * 1000 / sysconf(_SC_CLK_TCK);
  }

  int status = 0;
  bool reaped = false;
};

// A WAV file whose header agrees with its length: it was closed properly.
void ExpectClosedWave(const std::string& path, bool withSound) {
  const std::string bytes = ReadText(path);
  // Returns from this helper when the header is incomplete, which keeps the reads at offsets 4 and
  // 40 inside the string.
  ASSERT_GE(bytes.size(), 44u) << path;
  if (withSound) {
    EXPECT_GT(bytes.size(), 44u) << path;
  }
  // Reads a little-endian 32-bit number. Each byte goes through uint8_t first, as a negative char
  // would otherwise spread its sign into the upper bits.
  auto le32 = [&bytes](size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
  };
  // The RIFF size leaves out the first 8 bytes and the data size the whole 44-byte header: a file
  // of 1044 bytes must hold 1036 and 1000.
  EXPECT_EQ(le32(4), bytes.size() - 8);
  EXPECT_EQ(le32(40), bytes.size() - 44);
}

}  // namespace

TEST(HeadlessStop, AScriptThatNeverWaitsEndsAtTheCommandBound) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> lines;
    std::string args;
    std::string message;
  } cases[] = {
      // Ten million commands may take longer than the default time bound in a sanitized build.
      {"the default bound", kLoop, "--max-run-time 0",
       "velmora: scx\\init_system.scx:3: JUMP: 10000000 commands ran without a wait"},
      {"a bound of its own", {"/WAIT", "/SET 'a' \"1\"", "#L", "/JUMP @L"}, "--max-commands 5000",
       "velmora: scx\\init_system.scx:4: JUMP: 5000 commands ran without a wait"},
      // Before the window exists: the start script's first run.
      {"in start-up", {"#L", "/SET 'a' \"1\"", "/JUMP @L"}, "--max-commands 999",
       "velmora: scx\\init_system.scx:3: JUMP: 999 commands ran without a wait"},
  };
  for (const Case& c : cases) {
    CFixtureGame game;
    game.Script("scx/init_system.scx", c.lines);
    const SRunResult r = game.RunDriven("tick 5\n", c.args);
    EXPECT_EQ(r.exitCode, 2) << c.name;
    ASSERT_TRUE(r.dumpRead) << c.name << "\n" << r.output;
    EXPECT_EQ(r.dump["stop"].text, "commands") << c.name;
    EXPECT_EQ(r.dump["exitCode"].Int(), 2) << c.name;
    // The drive file asks for five ticks; zero shows that the bound ended the run before the first
    // was counted.
    EXPECT_EQ(r.dump["ticks"].Int(), 0) << c.name;
    EXPECT_NE(r.output.find(c.message + " (--max-commands)\n"), std::string::npos) << c.name << "\n" << r.output;
  }
}

// A jump through a line of a megabyte takes milliseconds: ten million of them would take hours.
TEST(HeadlessStop, SlowCommandsEndAtTheRunTimeBound) {
  // The tail after the semicolon is 1,048,576 characters long, which makes each jump expensive
  // while the number of commands stays low. That way the time bound is met before the command
  // bound.
  const std::string slowJump = "/JUMP @L ;" + std::string(1 << 20, 'x');
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string args;
    const char* stop;
    std::string message;
  } cases[] = {
      {"a slow loop", {"/WAIT", "#L", slowJump}, "--max-run-time 0.5", "runtime",
       "velmora: scx\\init_system.scx:3: JUMP: the script ran 0.5 s without a wait (--max-run-time)\n"},
      {"a fast loop without a command bound", {"/WAIT", "#L", "/JUMP @L"}, "--max-commands 0 --max-run-time 0.3",
       "runtime", "velmora: scx\\init_system.scx:3: JUMP: the script ran 0.3 s without a wait (--max-run-time)\n"},
      {"in start-up", {"#L", slowJump}, "--max-run-time 0.3", "runtime",
       "velmora: scx\\init_system.scx:2: JUMP: the script ran 0.3 s without a wait (--max-run-time)\n"},
      {"no bound: the timeout ends it", {"/WAIT", "#L", slowJump}, "--max-run-time 0 --timeout 1", "timeout",
       "the time of --timeout is over"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFixtureGame game;
    std::string text;
    // Each entry becomes one line of the script, so the line number in the expected message is the
    // entry's place in the list, counted from 1.
    for (const std::string& line : c.lines) text += line + "\r\n";
    game.WriteFile("scx/init_system.scx", text);
    const auto start = std::chrono::steady_clock::now();
    const SRunResult r = game.RunDriven("tick 5\n", c.args);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.exitCode, 2);
    ASSERT_TRUE(r.dumpRead) << r.output;
    EXPECT_EQ(r.dump["stop"].text, c.stop);
    EXPECT_EQ(r.dump["ticks"].Int(), 0);
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    // Deliberately loose: the bounds are a second or less, and the rest is room for start-up and a
    // slow machine.
    EXPECT_LT(took, std::chrono::seconds(30));
  }
}

// One round holds three commands, SET, WAIT and JUMP, and the bound is 3. A count carried across
// waits would pass it in the second round, so reaching tick 20 shows that waiting starts the count
// afresh.
TEST(HeadlessStop, ALoopThatWaitsEveryRoundIsNotCut) {
  CFixtureGame game;
  game.Script("scx/init_system.scx", {"/WAIT", "#L", "/SET 'a' \"1\"", "/WAIT [40]", "/JUMP @L"});
  const SRunResult r = game.RunDriven("tick 20\n", "--max-commands 3");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.dump["stop"].text, "directives");
  EXPECT_EQ(r.dump["ticks"].Int(), 20);
}

// Covers both states a run can be in when its time ends: inside a script that never gives control
// back, and between ticks while the script waits for a key. The other bounds are turned off or set
// far out of reach so that only the timeout can end the run.
TEST(HeadlessStop, TheTimeoutEndsALoopAndAWaitingRun) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> lines;
    std::string args;
    std::string place;
  } cases[] = {
      {"a loop without a bound", kLoop, "--max-commands 0 --timeout 0.3", "scx\\init_system.scx:3: JUMP"},
      {"ticks in a wait", {"/WAIT", "/KEYWAIT"}, "--max-ticks 100000000000 --timeout 0.3",
       "scx\\init_system.scx:2: KEYWAIT"},
  };
  for (const Case& c : cases) {
    CFixtureGame game;
    game.Script("scx/init_system.scx", c.lines);
    const auto start = std::chrono::steady_clock::now();
    const SRunResult r = game.Run("--headless " + c.args);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.exitCode, 2) << c.name;
    ASSERT_TRUE(r.dumpRead) << c.name << "\n" << r.output;
    EXPECT_EQ(r.dump["stop"].text, "timeout") << c.name;
    // The clock also covers start-up, so only a lower limit is checked: the run must not have
    // stopped before its 0.3 s were over.
    EXPECT_GE(took, std::chrono::milliseconds(300)) << c.name;
    EXPECT_NE(r.output.find("velmora: " + c.place + ": the time of --timeout is over"), std::string::npos)
        << c.name << "\n" << r.output;
  }
}

TEST(HeadlessStop, SignalsWriteTheDumpAndTheAudioThenExitTwo) {
  struct Case {
    int signal;
    std::initializer_list<const char*> lines;
    std::string extra;  // options
    std::string place;
    bool ticks;  // the run handles ticks, so that the audio output has sound
  } cases[] = {
      {SIGTERM, kLoop, "--max-commands 0", "scx\\init_system.scx:3: JUMP", false},
      {SIGINT, {"/WAIT", "/KEYWAIT"}, "--max-ticks 100000000000", "scx\\init_system.scx:2: KEYWAIT", true},
  };
  for (const Case& c : cases) {
    CFixtureGame game;
    game.Script("scx/init_system.scx", c.lines);
    const std::string dump = game.dir + "/dump.json", audio = game.dir + "/out.wav", log = game.dir + "/log.txt";
    std::vector<std::string> args{"--headless", "--dump", dump, "--audio-out", audio};
    std::istringstream extra(c.extra);
    // No shell splits the options here, so "--max-commands 0" is cut at the blank into the two
    // arguments the program expects.
    for (std::string word; extra >> word;) args.push_back(word);
    args.push_back(game.dir);
    CBackgroundRun run(args, log);
    // 200 ms of processor time puts the process well into its loop or its ticks, so the message
    // can name the script line expected below.
    ASSERT_TRUE(run.WaitUntilBusy(c.signal, 200)) << c.signal << "\n" << ReadText(log);
    kill(run.pid, c.signal);
    // The dump, log and audio file are read after this returns, since they are complete only once
    // the process has ended.
    EXPECT_EQ(run.Wait(), 2) << c.signal << "\n" << ReadText(log);
    const SJson d = ReadDump(dump);
    EXPECT_EQ(d["stop"].text, "signal") << c.signal;
    EXPECT_EQ(d["exitCode"].Int(), 2) << c.signal;
    EXPECT_NE(ReadText(log).find("velmora: " + c.place + ": stopped by a signal"), std::string::npos)
        << c.signal << "\n" << ReadText(log);
    // The looping script handles no ticks, so a bare header is enough there; the waiting one must
    // also have written samples.
    ExpectClosedWave(audio, c.ticks);
  }
}

// These ends exit with 0, unlike the cut runs, so the stop text alone tells them apart.
TEST(HeadlessStop, EveryOtherEndNamesItsReason) {
  struct Case {
    const char* name;
    std::initializer_list<const char*> lines;
    std::string drive;  // empty: an undriven run
    std::string args;
    const char* stop;
  } cases[] = {
      {"EXIT", {"/WAIT", "/KEYWAIT", "/EXIT"}, "click 1 1\n", "", "end"},
      {"a fatal script error", {"/WAIT", "/KEYWAIT", "/NOSUCHCOMMAND"}, "click 1 1\n", "", "end"},
      {"a confirmed close", {"/WAIT", "/KEYWAIT"}, "close\n", "", "end"},
      {"the directives ran out", {"/WAIT", "/KEYWAIT"}, "tick 3\n", "", "directives"},
      {"--max-ticks of a driven run", {"/WAIT", "/KEYWAIT"}, "tick 30\n", "--max-ticks 7", "ticks"},
      {"--max-ticks of an undriven run", {"/WAIT", "/KEYWAIT"}, "", "--max-ticks 7", "ticks"},
  };
  for (const Case& c : cases) {
    CFixtureGame game;
    game.Script("scx/init_system.scx", c.lines);
    const std::string mid = game.dir + "/mid.json";
    const SRunResult r =
        c.drive.empty() ? game.Run("--headless " + c.args) : game.RunDriven("dump " + mid + "\n" + c.drive, c.args);
    ASSERT_TRUE(r.dumpRead) << c.name << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << c.name;
    EXPECT_EQ(r.dump["stop"].text, c.stop) << c.name;
    if (!c.drive.empty()) {
      const SJson during = ReadDump(mid);
      EXPECT_EQ(during["stop"].type, SJson::Null) << c.name;
      // The type check alone would also pass if the key were absent, because a missing field reads
      // as Null. This makes sure that a running game writes the key with a null value.
      EXPECT_TRUE(during.Has("stop")) << c.name;
    }
  }
}

TEST(HeadlessDrive, RelativePathsAreTakenFromTheStartFolder) {
  CFixtureGame game;
  CFixtureGame start;  // only its folder: where the run is started from
  game.Script("scx/init_system.scx", {"/WAIT", "/SYSTEMBOOT 'dragdrop'", "/KEYWAIT"});
  start.Script("extra/dropped.scx", {"/SET 'dropped' \"yes\"", "/KEYWAIT"});
  // Game folder and start folder differ, so a path taken from the wrong one shows up as a file in
  // the wrong place.
  game.startDir = start.dir;
  const SRunResult r = game.RunDriven("screenshot shot.png\ndump mid.json\ndrop extra/dropped.scx\n");
  ASSERT_TRUE(r.dumpRead) << r.output;
  EXPECT_TRUE(std::filesystem::exists(start.dir + "/shot.png"));
  EXPECT_TRUE(std::filesystem::exists(start.dir + "/mid.json"));
  EXPECT_FALSE(std::filesystem::exists(game.dir + "/shot.png"));
  EXPECT_FALSE(std::filesystem::exists(game.dir + "/mid.json"));
  // Only the dropped script sets this variable, so its value proves that the script was found and
  // run, not merely accepted.
  EXPECT_EQ(r.dump["vars"]["dropped"].text, "yes");
  // The relative name from the drive file has become a full path under the start folder.
  EXPECT_EQ(r.dump["script"]["fileName"].text, start.dir + "/extra/dropped.scx");
}
