// The build installed into a temporary prefix with `cmake --install`, as a distribution or a
// player installing from source does: every file in its place, the programs run from there, and
// the desktop entries, the metainfo and the man pages pass the tools that read them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

struct SRun {
  int code = -1;
  std::string out;
};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The width and height a PNG's header states; 0 x 0 when it is not a PNG.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& path) {
  const std::string b = ReadText(path);
  if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0) return {0, 0};
  auto be32 = [&](size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
  };
  return {be32(16), be32(20)};
}

// The prefix is installed once for every test of the suite.
class InstallTest : public TempDirTest {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/velmora-install-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    prefix = new fs::path(fs::path(pattern) / "usr");
    const std::string log = std::string(pattern) + "/install.log";
    installCode = std::system(("cmake --install '" VELMORA_BINARY_DIR "' --prefix '" + prefix->string() + "' >'" +
                               log + "' 2>&1")
                                  .c_str());
    installLog = new std::string(ReadText(log));
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(prefix->parent_path(), ignored);
    delete prefix;
    delete installLog;
  }
  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_EQ(installCode, 0) << *installLog;
  }
  // A shell command in the test's folder, its standard output and error together.
  SRun Run(const std::string& command) const {
    const std::string out = dir + "/run.out";
    const int status = std::system((command + " >'" + out + "' 2>&1").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out)};
  }
  bool OnPath(const std::string& tool) const { return Run("command -v '" + tool + "'").code == 0; }
  static fs::path Installed(const std::string& relative) { return *prefix / relative; }

  static fs::path* prefix;
  static std::string* installLog;
  static int installCode;
};

fs::path* InstallTest::prefix = nullptr;
std::string* InstallTest::installLog = nullptr;
int InstallTest::installCode = -1;

const std::string kId = VELMORA_APP_ID;

}  // namespace

TEST_F(InstallTest, EveryFileIsInItsPlaceAndTheProgramsRunFromThere) {
  const std::string bin = std::string(VELMORA_INSTALL_BINDIR) + "/";
  const std::string man = std::string(VELMORA_INSTALL_MANDIR) + "/man6/";
  for (const std::string& file :
       {bin + "velmora", bin + "velmora-arc", man + "velmora.6.gz", man + "velmora-arc.6.gz",
        "share/applications/" + kId + ".desktop", "share/applications/" + kId + ".sample.desktop",
        "share/metainfo/" + kId + ".metainfo.xml", "share/icons/hicolor/scalable/apps/" + kId + ".svg",
        std::string("share/doc/velmora/README.md"), std::string("share/doc/velmora/CHANGELOG.md"),
        std::string("share/doc/velmora/THIRD-PARTY"), std::string("share/doc/velmora/LICENSE"),
        std::string("share/doc/velmora/HEADLESS.md"), std::string("share/doc/velmora-sample/README.md")}) {
    EXPECT_TRUE(fs::is_regular_file(Installed(file))) << file;
  }
  // Each icon is as large as the folder it is in says (what icon themes and lintian rely on).
  int icons = 0;
  for (const auto& entry : fs::directory_iterator(Installed("share/icons/hicolor"))) {
    const std::string size = entry.path().filename().string();
    if (size == "scalable") continue;
    const auto [w, h] = PngSize(entry.path() / "apps" / (kId + ".png"));
    EXPECT_EQ(std::to_string(w) + "x" + std::to_string(h), size);
    ++icons;
  }
  EXPECT_GE(icons, 6);

  SRun version = Run("'" + Installed(bin + "velmora").string() + "' --version");
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind("velmora " VELMORA_VERSION "\n", 0), 0u) << version.out;
  version = Run("'" + Installed(bin + "velmora-arc").string() + "' --version");
  EXPECT_EQ(version.out.rfind("velmora-arc " VELMORA_VERSION "\n", 0), 0u) << version.out;
  // The release has its entry in the changelog and in the metainfo.
  EXPECT_NE(ReadText(Installed("share/doc/velmora/CHANGELOG.md")).find("\n## " VELMORA_VERSION " ("),
            std::string::npos);
  EXPECT_NE(ReadText(Installed("share/metainfo/" + kId + ".metainfo.xml")).find("<release version=\"" VELMORA_VERSION "\""),
            std::string::npos);
}

TEST_F(InstallTest, TheSampleGameIsTheBuiltOneAndPlaysFromTheInstalledFolder) {
  const fs::path built = fs::path(VELMORA_BINARY_DIR) / "game" / "sample";
  const fs::path installed = Installed(VELMORA_SAMPLE_DIR);
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(built)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), built);
    if (entry.path().extension() == ".stamp") {
      EXPECT_FALSE(fs::exists(installed / relative)) << "the build's stamp " << relative;
      continue;
    }
    EXPECT_EQ(ReadText(installed / relative), ReadText(entry.path())) << relative;
    ++files;
  }
  EXPECT_GT(files, 10u);
  const SRun lint = Run("'" + Installed(std::string(VELMORA_INSTALL_BINDIR) + "/velmora").string() + "' --lint '" +
                        installed.string() + "'");
  EXPECT_EQ(lint.code, 0) << lint.out;
  EXPECT_NE(lint.out.find(", 0 problems"), std::string::npos) << lint.out;
}

TEST_F(InstallTest, DesktopEntriesMetainfoAndManPagesPassTheirTools) {
  const std::string entry = Installed("share/applications/" + kId + ".desktop").string();
  const std::string sample = Installed("share/applications/" + kId + ".sample.desktop").string();
  // The entries start the program where the build installs it, the sample with its game folder.
  EXPECT_NE(ReadText(entry).find("\nExec=" VELMORA_FULL_BINDIR "/velmora %f\n"), std::string::npos);
  EXPECT_NE(ReadText(sample).find("\nExec=" VELMORA_FULL_BINDIR "/velmora /"), std::string::npos);
  EXPECT_NE(ReadText(sample).find(std::string(VELMORA_SAMPLE_DIR) + "\n"), std::string::npos);
  for (const std::string& e : {entry, sample}) EXPECT_NE(ReadText(e).find("\nIcon=" + kId + "\n"), std::string::npos);

  if (OnPath("desktop-file-validate")) {
    const SRun valid = Run("desktop-file-validate '" + entry + "' '" + sample + "'");
    EXPECT_EQ(valid.code, 0) << valid.out;
    EXPECT_EQ(valid.out, "");
  }
  if (OnPath("appstreamcli")) {
    const SRun valid = Run("appstreamcli validate --no-net --no-color '" +
                           Installed("share/metainfo/" + kId + ".metainfo.xml").string() + "'");
    EXPECT_EQ(valid.code, 0) << valid.out;
    EXPECT_NE(valid.out.find("Validation was successful"), std::string::npos) << valid.out;
  }
  if (!OnPath("man")) return;
  const std::string man = std::string(VELMORA_INSTALL_MANDIR) + "/man6/";
  // Each page shows its synopsis and the options or commands its program's --help lists.
  const struct {
    const char* page;
    std::vector<std::string> words;
  } pages[] = {
      {"velmora.6.gz", {"NAME", "velmora - play visual novels", "SYNOPSIS", "--headless", "--explore", "FILES",
                        "velmora-arc(6)"}},
      {"velmora-arc.6.gz", {"NAME", "SYNOPSIS", "verify ARC", "diff ARC DIR", "EXIT STATUS", "velmora(6)"}},
  };
  for (const auto& p : pages) {
    const SRun page = Run("MANWIDTH=100 MAN_KEEP_FORMATTING= man -P cat -l '" + Installed(man + p.page).string() + "'");
    EXPECT_EQ(page.code, 0) << p.page << page.out;
    for (const std::string& word : p.words) EXPECT_NE(page.out.find(word), std::string::npos) << p.page << ": " << word
                                                                                               << "\n" << page.out;
  }
}
