// What headless runs write, and where: dumps, screenshots and the audio output never replace what
// they should not (planted names, links, FIFOs, streams), outputs that cannot be written whole
// are said and end the run with 2, and drive files are read as streams.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Fixture.h"

namespace fs = std::filesystem;

namespace {

struct SShellRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr, unless the command redirects them
};

// A shell command line, for redirections, FIFO readers and limits a plain run cannot set up.
SShellRun Shell(const std::string& command) {
  SShellRun r;
  FILE* pipe = popen(("(" + command + ") 2>&1").c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
  const int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The timeout keeps a run that waits on a FIFO from holding up the suite.
std::string Velmora() { return std::string("timeout 60 '") + VELMORA_BINARY_DIR + "/velmora'"; }

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

unsigned Mode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
}

bool IsFifo(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// A game that plays a tone on the music channel, so the audio output has samples.
bool ToneGame(CFixtureGame& game) {
  fs::create_directories(game.dir + "/bgm");
  if (std::system(("sox -n -r 44100 -c 2 -b 16 '" + game.dir + "/bgm/m01.wav' synth 2 sine 440 2>&1").c_str()) != 0)
    return false;
  game.Script("scx/init_system.scx", {"/SYSTEMBOOT 'sound'", "/WAIT", "/SOUNDPLAY <BGM> [1]", "/KEYWAIT"});
  return true;
}

}  // namespace

TEST(HeadlessOutputs, DumpsScreenshotsAndAudioReplaceNothingTheyShouldNot) {
  CFixtureGame game;
  if (!ToneGame(game)) GTEST_SKIP() << "sox is not installed";
  const std::string out = game.dir + "/out";
  fs::create_directories(out + "/real");
  // A name planted where the old writer put its temporary file, pointing at a file of the player's.
  const std::string victim = game.dir + "/victim.txt";
  std::ofstream(victim) << "precious";
  ASSERT_EQ(::symlink(victim.c_str(), (out + "/state.json.tmp").c_str()), 0);
  ASSERT_EQ(::symlink(victim.c_str(), (out + "/shot.png.tmp").c_str()), 0);
  // Links to files kept private; a FIFO with its reader.
  std::ofstream(out + "/real/shot.png") << "old";
  std::ofstream(out + "/real/tone.wav") << "old";
  ASSERT_EQ(::chmod((out + "/real/tone.wav").c_str(), 0600), 0);
  ASSERT_EQ(::chmod((out + "/real/shot.png").c_str(), 0640), 0);
  ASSERT_EQ(::symlink("real/shot.png", (out + "/shot.png").c_str()), 0);
  ASSERT_EQ(::symlink("real/tone.wav", (out + "/tone.wav").c_str()), 0);
  ASSERT_EQ(::mkfifo((out + "/live.json").c_str(), 0600), 0);
  game.Drive("tick 3\ndump " + out + "/state.json\nscreenshot " + out + "/shot.png\ndump " + out + "/live.json\ntick 2\n");

  const std::string stdoutFile = game.dir + "/stdout.json";
  const SShellRun r = Shell("timeout 60 cat '" + out + "/live.json' > '" + game.dir + "/live.got' & " + Velmora() +
                            " --headless --drive '" + game.dir + "/drive.txt' --dump /dev/stdout --audio-out '" + out +
                            "/tone.wav' '" + game.dir + "' > '" + stdoutFile + "'; code=$?; wait; exit $code");
  ASSERT_EQ(r.exitCode, 0) << r.output << Read(stdoutFile);

  EXPECT_EQ(Read(victim), "precious");
  SJson state;
  ASSERT_TRUE(CJsonReader(Read(out + "/state.json")).Read(state));
  EXPECT_EQ(state["ticks"].Int(), 3);
  EXPECT_FALSE(fs::is_symlink(out + "/state.json"));

  EXPECT_TRUE(fs::is_symlink(out + "/shot.png"));
  EXPECT_EQ(Read(out + "/real/shot.png").substr(1, 3), "PNG");
  EXPECT_EQ(Mode(out + "/real/shot.png"), 0640u);

  EXPECT_TRUE(IsFifo(out + "/live.json")) << "the FIFO was replaced by a file";
  SJson live;
  ASSERT_TRUE(CJsonReader(Read(game.dir + "/live.got")).Read(live)) << Read(game.dir + "/live.got");
  EXPECT_EQ(live["ticks"].Int(), 3);

  // --dump /dev/stdout: the dump goes into whatever standard output is.
  SJson dump;
  ASSERT_TRUE(CJsonReader(Read(stdoutFile)).Read(dump)) << Read(stdoutFile);
  EXPECT_EQ(dump["ticks"].Int(), 5);
  EXPECT_EQ(dump["stop"].text, "directives");

  EXPECT_TRUE(fs::is_symlink(out + "/tone.wav"));
  EXPECT_EQ(Mode(out + "/real/tone.wav"), 0600u);
  EXPECT_EQ(fs::file_size(out + "/real/tone.wav"), 44u + 5u * 1764u * 4u);

  for (const auto& e : fs::recursive_directory_iterator(game.dir)) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name.find(".tmp") == std::string::npos || name == "state.json.tmp" || name == "shot.png.tmp") << name;
  }
}

// A disk that fills (a file size limit stands in for it) and a reader that goes away: the output
// that was cut short is named, with the system's reason, and the run exits with 2.
TEST(HeadlessOutputs, ACutAudioOutputAndAFailedDumpAreSaidAndExitTwo) {
  CFixtureGame game;
  if (!ToneGame(game)) GTEST_SKIP() << "sox is not installed";
  game.Drive("tick 20\n");
  const std::string run = Velmora() + " --headless --drive '" + game.dir + "/drive.txt' ";
  // The limit is in blocks of 512 bytes; SIGXFSZ ignored makes the write fail as on a full disk.
  const SShellRun audio =
      Shell("trap '' XFSZ; ulimit -f 16; " + run + "--audio-out '" + game.dir + "/a.wav' '" + game.dir + "'");
  EXPECT_EQ(audio.exitCode, 2) << audio.output;
  EXPECT_NE(audio.output.find("the audio output " + game.dir + "/a.wav was cut short after 0."), std::string::npos)
      << audio.output;
  EXPECT_NE(audio.output.find("File too large"), std::string::npos) << audio.output;
  EXPECT_LE(fs::file_size(game.dir + "/a.wav"), 16u * 512u);

  const SShellRun dump = Shell("trap '' XFSZ; ulimit -f 1; " + run + "--dump '" + game.dir + "/d.json' '" + game.dir + "'");
  EXPECT_EQ(dump.exitCode, 2) << dump.output;
  EXPECT_NE(dump.output.find("cannot write the state dump " + game.dir + "/d.json: File too large"), std::string::npos)
      << dump.output;
  EXPECT_FALSE(fs::exists(game.dir + "/d.json"));

  const std::string fifo = game.dir + "/a.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const SShellRun pipe = Shell("timeout 60 head -c 100 '" + fifo + "' > '" + game.dir + "/head.got' & " + run + "--audio-out '" +
                               fifo + "' '" + game.dir + "'; code=$?; wait; exit $code");
  EXPECT_EQ(pipe.exitCode, 2) << pipe.output;
  EXPECT_NE(pipe.output.find("was cut short after"), std::string::npos) << pipe.output;
  EXPECT_NE(pipe.output.find("Broken pipe"), std::string::npos) << pipe.output;
  // What went through starts as a wave file whose sizes say "to the end".
  EXPECT_EQ(Read(game.dir + "/head.got").substr(0, 4), "RIFF");
  EXPECT_TRUE(IsFifo(fifo));
}

TEST(HeadlessOutputs, DriveFilesAreReadAsStreamsWithTheSameBound) {
  CFixtureGame game;
  game.Script("scx/init_system.scx", {"/WAIT", "/KEYWAIT"});
  const std::string dumpPath = game.dir + "/d.json";
  const std::string run = Velmora() + " --headless --dump '" + dumpPath + "' --drive ";
  const SShellRun piped = Shell("printf 'tick 3\\n' | " + run + "/dev/stdin '" + game.dir + "'");
  EXPECT_EQ(piped.exitCode, 0) << piped.output;
  SJson dump;
  ASSERT_TRUE(CJsonReader(Read(dumpPath)).Read(dump)) << piped.output;
  EXPECT_EQ(dump["ticks"].Int(), 3);
  EXPECT_EQ(dump["stop"].text, "directives");
  // A device that never ends is refused at the bound.
  const SShellRun endless = Shell(run + "/dev/zero '" + game.dir + "'");
  EXPECT_EQ(endless.exitCode, 2) << endless.output;
  EXPECT_NE(endless.output.find("/dev/zero: cannot read the drive file: longer than 16777216 bytes"), std::string::npos)
      << endless.output;
}

// Nothing to play: the terminal line says what was looked for and where before the box shows,
// and the box says it too.
TEST(HeadlessStart, TheNoGameBoxSaysWhatWasLookedForAndWhere) {
  CFixtureGame empty;
  const SRunResult r = empty.Run("--headless --max-ticks 2");
  ASSERT_TRUE(r.dumpRead) << r.output;
  const size_t line = r.output.find("no game to start: scx\\init_system.scx is neither in scx.arc nor on disk in " + empty.dir);
  const size_t box = r.output.find("[読み込み失敗]");
  ASSERT_NE(line, std::string::npos) << r.output;
  ASSERT_NE(box, std::string::npos) << r.output;
  EXPECT_LT(line, box) << r.output;
  ASSERT_EQ(r.dump["messageBoxes"].items.size(), 1u) << r.output;
  EXPECT_EQ(r.dump["messageBoxes"][0]["caption"].text, "読み込み失敗");
  EXPECT_EQ(r.dump["messageBoxes"][0]["text"].text,
            "scx\\init_system.scx\nscx.arc の中にも " + empty.dir + " にもありません");
}
