// When the system data file is written: once for the values a run of the interpreter stores,
// not again for an image the file already holds, and before the script reads it back or a fatal
// error ends the process. The writes are counted with inotify (Linux): the file is replaced
// whole, so every write is one file moved into its name.
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "SaveLoadFixture.h"
#include "platform/Process.h"
#include "script/SystemDataFile.h"
#include "script/SystemMemory.h"

namespace {

class SystemDataWritesTest : public CSaveLoadTest {
 protected:
  // The writes of sys.dat in the game folder from now on.
  class CWrites {
   public:
    explicit CWrites(const std::string& dir) : fd(inotify_init1(IN_NONBLOCK)) {
      if (fd >= 0) inotify_add_watch(fd, dir.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~CWrites() {
      if (fd >= 0) close(fd);
    }
    bool Watching() const { return fd >= 0; }
    int Count() {
      alignas(inotify_event) char buffer[8192];
      for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        for (char* p = buffer; p < buffer + n;) {
          const auto* event = reinterpret_cast<const inotify_event*>(p);
          // Replaced through a temporary file (moved in), or written in place.
          if (event->len && std::strcmp(event->name, "sys.dat") == 0) ++count;
          p += sizeof(inotify_event) + event->len;
        }
      }
      return count;
    }

   private:
    int fd;
    int count = 0;
  };
};

}  // namespace

// The start script of a first start stores a dozen settings before its first wait: one write,
// holding them all. Storing what the file already holds, and the shutdown write after nothing
// changed, write nothing; a read mark changes the image, so the shutdown write happens.
TEST_F(SystemDataWritesTest, StoredValuesAreWrittenOnceWhenTheScriptWaits) {
  CWrites writes(dir);
  ASSERT_TRUE(writes.Watching());
  RunLines({"/READSYSDAT \"sys.dat\"", "/SYSSET 'speed' [50]", "/SYSSET 'timeout' [40]", "/SYSSET 'alpha' [90]",
            "/SYSSET 'mvv' [100]", "/SYSSET 'mvb' [80]", "/SYSSET [1001]", "/SYSSET 'setup' [1]", "/WAIT [1000]",
            "/SYSSET 'speed' [50]", "/SYSSET 'alpha' [90]", "/WAIT [1000]"});
  EXPECT_EQ(writes.Count(), 1);
  std::vector<uint8_t> image(CSystemMemory::kImageSize);
  game->systemMemory.SaveImage(image.data());
  EXPECT_EQ(ReadBytes("sys.dat"), image);
  game->RunScript();  // the same values once more
  EXPECT_EQ(writes.Count(), 1);
  EXPECT_TRUE(WriteSystemData(*game));  // the shutdown write
  EXPECT_EQ(writes.Count(), 1);
  game->systemMemory.SetFlag(1002);
  EXPECT_TRUE(WriteSystemData(*game));
  EXPECT_EQ(writes.Count(), 2);
  game->systemMemory.SaveImage(image.data());
  EXPECT_EQ(ReadBytes("sys.dat"), image);
  // A file taken away is written again, changed or not.
  std::filesystem::remove(dir + "/sys.dat");
  EXPECT_TRUE(WriteSystemData(*game));
  EXPECT_EQ(ReadBytes("sys.dat"), image);
}

// What a script stored is in the file before the script reads it back, and when a fatal script
// error has stopped the run (the engine ends the process after it).
TEST_F(SystemDataWritesTest, AStoreIsWrittenBeforeAReadAndBeforeAFatalError) {
  RunLines({"/READSYSDAT \"sys.dat\"", "/SYSSET 'speed' [33]", "/SYSSET 'speed' [34]",
            "/READSYSDAT \"sys.dat\"", "/SET 'read' \"$ret\"", "/WAIT [1000]"});
  EXPECT_EQ(Var("read"), 1);
  EXPECT_EQ(SystemValue("speed"), 34);

  RunLines({"/READSYSDAT \"sys.dat\"", "/SYSSET 'speed' [12]", "/NOSUCHCOMMAND"});
  EXPECT_TRUE(game->scenario->FatalError());
  game->systemDataName[0] = 0;
  game->systemMemory.AssignInt("speed", 0);
  EXPECT_TRUE(ReadSystemData(*game, "sys.dat"));
  EXPECT_EQ(SystemValue("speed"), 12);
}
