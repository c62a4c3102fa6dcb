// SHELLEXEC starts real programs with separate arguments; no shell sees the script's text.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Process.h"
#include "script/GameSystem.h"
#include "TestEngine.h"
#include "script/StringMap.h"
#include "script/SystemMemory.h"
#include "TestUtil.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void MakeExecutable(const CGameDir& dir, const std::string& name, const std::string& body) {
  dir.Write(name, body);
  chmod((dir.Path() + "/" + name).c_str(), 0755);
}

TEST(SplitParametersTest, Table) {
  const struct {
    const char* line;
    std::vector<std::string> args;
  } cases[] = {
      {"", {}},
      {"a b  c", {"a", "b", "c"}},
      {"\"a b\" c", {"a b", "c"}},
      {"x\\\"y", {"x\"y"}},
      {"\"\"", {""}},
      {"; rm -rf / $(id) `id`", {";", "rm", "-rf", "/", "$(id)", "`id`"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitParameters(c.line), c.args) << c.line;
}

class ShellExecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<CGameSystem>(EngineCommands());
  }
  void TearDown() override {
    game.reset();
    SetDocumentOpener("");
  }
  CGameDir dir;
  std::unique_ptr<CGameSystem> game;
};

TEST_F(ShellExecTest, ProgramGetsSeparateArgumentsAndIsWaitedFor) {
  // The program writes each argument on a line of its own, after a pause: only a waiting
  // engine sees the file complete.
  MakeExecutable(dir, "tool/record.sh",
                 "#!/bin/sh\nsleep 0.2\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > out.tmp\nmv out.tmp out.txt\n");
  dir.Write("main.scx", Lines({"/SHELLEXEC \"tool\\record.sh\" 'one two $HOME' [0]", "/KEYWAIT"}));
  game->LoadMainScript("main.scx");
  game->RunScript();
  // No shell expands the script's text: $HOME arrives as written.
  EXPECT_EQ(ReadAll(dir.Path() + "/out.txt"), "one\ntwo\n$HOME\n");
}

TEST_F(ShellExecTest, DocumentsGoToTheOpener) {
  MakeExecutable(dir, "opener.sh", "#!/bin/sh\nprintf '%s' \"$1\" > opened.tmp\nmv opened.tmp opened.txt\n");
  SetDocumentOpener(dir.Path() + "/opener.sh");
  dir.Write("readme.txt", "hello");
  dir.Write("main.scx", Lines({"/SHELLEXEC \"README.TXT\" [1]", "/KEYWAIT", "/SHELLEXEC \"readme.txt\"", "/KEYWAIT"}));
  game->LoadMainScript("main.scx");
  game->RunScript();
  // The file name was matched on the disk ignoring case, and the opener was waited for.
  EXPECT_EQ(ReadAll(dir.Path() + "/opened.txt"), "readme.txt");
  std::filesystem::remove(dir.Path() + "/opened.txt");
  // Without a bracket nothing waits: the opener finishes on its own.
  game->RunScript();
  for (int i = 0; i < 500 && !std::filesystem::exists(dir.Path() + "/opened.txt"); i++) usleep(10000);
  EXPECT_EQ(ReadAll(dir.Path() + "/opened.txt"), "readme.txt");
}

TEST_F(ShellExecTest, TargetsThatLookLikeOptionsReachTheOpenerAsPaths) {
  // The opener records its arguments; one that starts with '-' would have been taken as an option.
  MakeExecutable(dir, "opener.sh", "#!/bin/sh\nprintf '%s|' \"$@\" > opened.tmp\nmv opened.tmp opened.txt\n");
  SetDocumentOpener(dir.Path() + "/opener.sh");
  dir.Write("-notes.txt", "hello");
  const struct {
    const char* target;
    const char* opened;
  } cases[] = {{"-notes.txt", "./-notes.txt|"}, {"--version", "./--version|"}, {"-x://host", "./-x://host|"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    std::filesystem::remove(dir.Path() + "/opened.txt");
    ASSERT_TRUE(OpenTarget(c.target, {}, true));
    EXPECT_EQ(ReadAll(dir.Path() + "/opened.txt"), c.opened);
  }
}

TEST(ProcessTest, ExitHandlerSeesTheCode) {
  int seen = -1;
  SetExitHandler([&](int code) {
    seen = code;
    throw SProcessExit{code};
  });
  EXPECT_THROW(ExitProcess(3), SProcessExit);
  EXPECT_EQ(seen, 3);
  SetExitHandler({});
  EXPECT_EXIT(ExitProcess(0), ::testing::ExitedWithCode(0), "");
}

TEST(ProcessTest, NothingToStart) {
  EXPECT_FALSE(OpenTarget("", {}, true));
  SetDocumentOpener("/nonexistent/opener");
  EXPECT_FALSE(OpenTarget("some.txt", {}, true));
  SetDocumentOpener("");
}

}  // namespace
