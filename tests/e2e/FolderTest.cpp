// Game folders a player meets: one whose path is Japanese (the sample game played, saved, checked,
// explored and its archives packed there), and one that refuses every new file (a read-only
// mount), whose saves go to the player's folder, or, when that refuses them too, are told once.
#include <gtest/gtest.h>
#include <unistd.h>

#include "Fixture.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

SJson ReadJson(const std::string& path) {
  SJson json;
  CJsonReader(ReadText(path)).Read(json);
  return json;
}

// The output and exit code of a shell command.
std::pair<std::string, int> Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return {"", -1};
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = pclose(pipe);
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

int CountBoxes(const SJson& dump, const char* caption) {
  int n = 0;
  for (const SJson& box : dump["messageBoxes"].items) n += box["caption"].text == caption;
  return n;
}

const std::string kBin = VELMORA_BINARY_DIR;

}  // namespace

TEST(Folders, TheSampleGameInAJapaneseFolderPlaysSavesChecksExploresAndPacks) {
  const std::filesystem::path sample = kBin + "/game/sample";
  if (!std::filesystem::exists(sample / "scx.arc")) GTEST_SKIP() << "the sample game was not built";
  CFixtureGame root;
  // き ends in the byte 0x8D, which reads as a Shift-JIS lead byte: the separator after it stays.
  const std::string folder = root.dir + "/ゲーム/夕暮れのき";
  std::filesystem::create_directories(folder);
  std::filesystem::copy(sample, folder, std::filesystem::copy_options::recursive);
  // Past the movie, a new game, the name as it is, a line, and the save screen's first slot.
  root.WriteFile("drive.txt",
                 "tick 10\nclick 400 300\ntick 60\nclick 400 348\ntick 60\nkey RETURN\ntick 60\nclick 400 300\n"
                 "tick 30\nkey S\ntick 10\nclick 230 160\ntick 10\nrclick 400 300\ntick 10\n");
  const auto [played, playedCode] =
      Shell("cd " + Quoted(folder) + " && " + kBin + "/velmora --headless --max-ticks 600 --drive " + root.dir +
            "/drive.txt --dump " + Quoted(folder + "/dump.json") + " .");
  EXPECT_EQ(playedCode, 0) << played;
  const SJson dump = ReadJson(folder + "/dump.json");
  EXPECT_EQ(dump["stop"].text, "directives") << played;
  EXPECT_TRUE(std::filesystem::exists(folder + "/sysdata.dat")) << played;
  EXPECT_TRUE(std::filesystem::exists(folder + "/save11.dat")) << played;
  EXPECT_EQ(played.find("read-only"), std::string::npos) << played;

  const auto [lint, lintCode] = Shell(kBin + "/velmora --lint " + Quoted(folder));
  EXPECT_EQ(lintCode, 0) << lint;
  EXPECT_NE(lint.find(" 0 problems"), std::string::npos) << lint;
  const auto [explore, exploreCode] = Shell(kBin + "/velmora --explore --max-states 40 --report " +
                                            Quoted(root.dir + "/ゲーム/報告.json") + " " + Quoted(folder));
  EXPECT_NE(exploreCode, 2) << explore;
  EXPECT_EQ(explore.find("cannot enter"), std::string::npos) << explore;
  EXPECT_TRUE(std::filesystem::exists(root.dir + "/ゲーム/報告.json")) << explore;

  // The archive tool: list and extract an archive of the Japanese folder, pack a folder there.
  const auto [list, listCode] = Shell(kBin + "/velmora-arc list " + Quoted(folder + "/scx.arc"));
  EXPECT_EQ(listCode, 0) << list;
  EXPECT_NE(list.find("scx\\init_system.scx"), std::string::npos) << list;
  const auto [extract, extractCode] =
      Shell(kBin + "/velmora-arc extract " + Quoted(folder + "/scx.arc") + " " + Quoted(root.dir + "/ゲーム/取り出し"));
  EXPECT_EQ(extractCode, 0) << extract;
  EXPECT_TRUE(std::filesystem::exists(root.dir + "/ゲーム/取り出し/scx/init_system.scx")) << extract;
  const auto [pack, packCode] = Shell("cd " + Quoted(root.dir + "/ゲーム/取り出し") + " && " + kBin + "/velmora-arc pack scx");
  EXPECT_EQ(packCode, 0) << pack;
  EXPECT_EQ(ReadText(root.dir + "/ゲーム/取り出し/scx.arc").size(), std::filesystem::file_size(folder + "/scx.arc"));
}

// Read-only as a player meets it: a read-only mount (what root cannot write either), else the
// write bits taken away. The player's folder lies below a name ending in き.
TEST(Folders, AGameFolderThatRefusesFilesSavesInThePlayersFolderOrTellsOnce) {
  CFixtureGame game, outside;
  game.Script("scx/init_system.scx", {"/READSYSDAT \"sysdata.dat\"", "/SYSSET 'speed' [30]", "/WAIT",
                                      "/SAVEDATA [0]", "/SAVEDATA (1,1) [0] 'x'", "/SAVEDATA (1,2) [0] 'y'",
                                      "/EXIT"});
  const std::string data = outside.dir + "/ひろき";
  std::filesystem::create_directories(data);
  const bool root = geteuid() == 0;
  if (root && Shell("unshare -m true").second != 0) GTEST_SKIP() << "no mount namespace for a read-only folder";
  auto readOnly = [&](std::vector<std::string> folders) {
    if (!root) {
      for (const std::string& f : folders) Shell("chmod -R a-w " + Quoted(f));
      return std::string("env XDG_DATA_HOME=" + Quoted(data) + " ");
    }
    std::string script;
    for (size_t i = 0; i < folders.size(); ++i)
      script += "mount --bind -o ro \"$" + std::to_string(i) + "\" \"$" + std::to_string(i) + "\" && ";
    std::string wrapper = "env XDG_DATA_HOME=" + Quoted(data) + " unshare -m sh -c '" + script +
                          "shift " + std::to_string(folders.size() - 1) + " && exec \"$@\"'";
    for (const std::string& f : folders) wrapper += " " + Quoted(f);
    return wrapper + " ";
  };
  const std::string args = "--headless --max-ticks 50 --dump " + outside.dir + "/dump.json " + game.dir;

  game.wrapper = readOnly({game.dir});
  SRunResult r = game.Run(args, false);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("is read-only; saves go to " + data + "/velmora/"), std::string::npos) << r.output;
  std::string saved;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data))
    if (entry.path().filename() == "save12.dat") saved = entry.path().string();
  EXPECT_FALSE(saved.empty()) << r.output;
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(saved).parent_path() / "sysdata.dat"));
  EXPECT_FALSE(std::filesystem::exists(game.dir + "/save11.dat"));
  EXPECT_EQ(CountBoxes(ReadJson(outside.dir + "/dump.json"), "セーブエラー"), 0);

  // The player's folder refuses files too: every write fails, the terminal says each, the box once.
  game.wrapper = readOnly({game.dir, data});
  r = game.Run(args, false);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("use --save-dir"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("the game could not be saved to save11.dat"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("the game could not be saved to save12.dat"), std::string::npos) << r.output;
  EXPECT_EQ(CountBoxes(ReadJson(outside.dir + "/dump.json"), "セーブエラー"), 1) << r.output;
  if (!root) Shell("chmod -R u+w " + Quoted(game.dir) + " " + Quoted(data));
}
