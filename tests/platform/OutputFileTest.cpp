// How outputs are put in place, on real links, FIFOs and stream names in a scratch folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/OutputFile.h"

namespace fs = std::filesystem;

namespace {

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmora-output-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  static unsigned Mode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
  }
  // Every name in the folder and below, for checking that nothing else was made or left.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir)) names.push_back(e.path().string().substr(dir.size() + 1));
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir;
};

TEST_F(OutputFileTest, ReplacesAFileWholeKeepingItsPermissionBitsAndLeavesNothingBehind) {
  const std::string save = Path("save12.dat");
  Write(save, "old");
  ASSERT_EQ(::chmod(save.c_str(), 0600), 0);
  COutputFile out;
  ASSERT_TRUE(out.Open(save));
  EXPECT_FALSE(out.WritesThrough());
  ASSERT_EQ(out.Write("new bytes", 9), 9u);
  EXPECT_EQ(Read(save), "old") << "the target changed before Commit";
  ASSERT_TRUE(out.Commit()) << out.ErrorText();
  EXPECT_EQ(Read(save), "new bytes");
  EXPECT_EQ(Mode(save), 0600u);
  EXPECT_EQ(Names(), std::vector<std::string>({"save12.dat"}));

  // A discarded file leaves the target as it was.
  ASSERT_TRUE(out.Open(save));
  out.Write("half", 4);
  out.Discard();
  EXPECT_EQ(Read(save), "new bytes");
  EXPECT_EQ(Names(), std::vector<std::string>({"save12.dat"}));
}

// Names planted where a temporary file could go are never followed or truncated.
TEST_F(OutputFileTest, PlantedTemporaryNamesAreLeftAlone) {
  const std::string victim = Path("victim.txt");
  Write(victim, "precious");
  const std::string dump = Path("state.json");
  const std::string pid = std::to_string(::getpid());
  ASSERT_EQ(::symlink(victim.c_str(), (dump + ".tmp").c_str()), 0);
  for (int n = 0; n < 40; ++n) ASSERT_EQ(::symlink(victim.c_str(), (dump + "." + pid + "-" + std::to_string(n) + ".tmp").c_str()), 0);
  ASSERT_TRUE(WriteWholeFile(dump, "{}\n", 3));
  EXPECT_EQ(Read(victim), "precious");
  EXPECT_EQ(Read(dump), "{}\n");
  EXPECT_FALSE(fs::is_symlink(dump));
  EXPECT_EQ(Names().size(), 43u) << "a planted name was removed or a temporary file left";
}

TEST_F(OutputFileTest, ALinkKeepsPointingAtItsReplacedTarget) {
  fs::create_directories(Path("real"));
  const std::string target = Path("real/shot.png");
  Write(target, "old picture");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(::symlink("real/shot.png", Path("link.png").c_str()), 0);
  ASSERT_EQ(::symlink("link.png", Path("chain.png").c_str()), 0);
  // A link that points nowhere yet makes the file it names.
  ASSERT_EQ(::symlink("real/new.json", Path("dangling.json").c_str()), 0);
  struct SCase {
    const char* written;
    const char* lands;
  };
  for (const SCase& c : {SCase{"link.png", "real/shot.png"}, SCase{"chain.png", "real/shot.png"},
                         SCase{"dangling.json", "real/new.json"}}) {
    std::string why;
    ASSERT_TRUE(WriteWholeFile(Path(c.written), c.written, std::strlen(c.written), &why)) << why;
    EXPECT_TRUE(fs::is_symlink(Path(c.written))) << c.written;
    EXPECT_EQ(Read(Path(c.lands)), c.written);
  }
  EXPECT_EQ(Mode(target), 0640u);
  EXPECT_EQ(Names(), std::vector<std::string>({"chain.png", "dangling.json", "link.png", "real", "real/new.json",
                                               "real/shot.png"}));
}

TEST_F(OutputFileTest, AFifoAndAStreamNameAreWrittenStraightThrough) {
  const std::string fifo = Path("audio.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::future<std::string> reader = std::async(std::launch::async, [&] { return Read(fifo); });
  ASSERT_TRUE(WriteWholeFile(fifo, "through the pipe", 16));
  EXPECT_EQ(reader.get(), "through the pipe");
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced by a file";

  // /dev/fd/N shares the descriptor's position, as /dev/stdout does when it is redirected.
  const std::string log = Path("stream.txt");
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "before|", 7), 7);
  COutputFile out;
  ASSERT_TRUE(out.Open("/dev/fd/" + std::to_string(fd)));
  EXPECT_TRUE(out.WritesThrough());
  EXPECT_EQ(out.Write("dump", 4), 4u);
  EXPECT_TRUE(out.Commit());
  ASSERT_EQ(::write(fd, "|after", 6), 6);
  ::close(fd);
  EXPECT_EQ(Read(log), "before|dump|after");
  EXPECT_EQ(Names(), std::vector<std::string>({"audio.fifo", "stream.txt"}));
}

// The engine's own files never go into a FIFO (it would wait for a reader forever), and a reader
// that goes away is a failed write, not the end of the process.
TEST_F(OutputFileTest, StreamsCanBeRefusedAndAClosedReaderIsAFailedWrite) {
  const std::string fifo = Path("save00.dat");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  COutputFile save;
  EXPECT_FALSE(save.Open(fifo, false));
  EXPECT_EQ(save.ErrorText(), "it is not a regular file");
  // Nor into a stream's name, whatever it stands for now: it is a link of the system's.
  EXPECT_FALSE(save.Open("/dev/stdout", false));
  EXPECT_EQ(save.ErrorText(), "it is not a regular file");

  std::future<void> reader = std::async(std::launch::async, [&] {
    const int in = ::open(fifo.c_str(), O_RDONLY);
    char c;
    if (in >= 0 && ::read(in, &c, 1) == 1) ::close(in);
  });
  COutputFile out;
  ASSERT_TRUE(out.Open(fifo));
  const std::string block(1 << 20, 'x');  // more than the pipe holds
  EXPECT_LT(out.Write(block.data(), block.size()), block.size());
  EXPECT_EQ(out.Error(), EPIPE);
  reader.get();
  out.Discard();

  COutputFile folder;
  EXPECT_FALSE(folder.Open(dir));
  EXPECT_EQ(folder.Error(), EISDIR);
  COutputFile nowhere;
  EXPECT_FALSE(nowhere.Open(Path("no/such/folder/x")));
  EXPECT_EQ(nowhere.Error(), ENOENT);
}

}  // namespace
