/*
 * Gives each test its own scratch game directory and turns short requests into script files,
 * system memory values, ticks and clicks. SetUp has to come first, because Script and WriteFile
 * write beneath dir and Start loads by a path relative to the current directory, which SetUp
 * switches to the scratch one. Tick, Click and RightClick send their events through the shared
 * step and learn from the host's run counter whether the interpreter ran. TearDown returns to the
 * old directory and deletes the scratch one.
 */
#include "ServicesFixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Sjis.h"
#include "resources/Archive.h"
#include "script/StringMap.h"
#include "script/SystemMemory.h"
#include "services/SystemModes.h"

std::string Sjis(const char* utf8) { return Utf8ToSjis(utf8); }
std::string Utf8(const char* sjis) { return sjis ? SjisToUtf8(sjis) : std::string("(null)"); }

void CServicesTest::SetUp() {
  char pattern[] = "/tmp/velmora-services-XXXXXX";
  // mkdtemp overwrites the six X in place, so the pattern must be a writable array and names the
  // real directory only after this call.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir = pattern;
  oldDir = std::filesystem::current_path().string();
  std::filesystem::create_directories(dir + "/scx");
  std::filesystem::current_path(dir);

  ClearMessages();
  ClearMessageBoxHistory();
  ClearMounts();
  SetSystem("speed", 50);
  SetSystem("timeout", 0);
  SetSystem("alpha", 100);
  SetSystem("mvoice", 1);
  SetSystem("fvoice", 1);
  SetSystem("auto", 0);

  // The game owns the backlog; the fixture's plain pointer is good only while game->backlog holds
  // this object.
  game->backlog = std::make_unique<CBacklog>();
  backlog = game->backlog.get();
  backlog->Attach(game);
}

void CServicesTest::TearDown() {
  ClearMessages();
  // The process must leave the scratch directory before it is deleted.
  std::filesystem::current_path(oldDir);
  std::error_code ignored;
  // With an error_code, a removal that fails doesn't throw out of TearDown.
  std::filesystem::remove_all(dir, ignored);
}

void CServicesTest::WriteFile(const std::string& relative, const std::string& bytes) {
  const std::filesystem::path path = std::filesystem::path(dir) / relative;
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream closes at the end of the statement, so the file is complete when this
  // returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

void CServicesTest::Script(const std::string& name, std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  WriteFile("scx/" + name, Utf8ToSjis(text));
}

void CServicesTest::Start(const std::string& name) {
  const std::string path = "scx\\" + name;
  ASSERT_TRUE(game->LoadMainScript(path.c_str()));
  game->RunScript();
}

bool CServicesTest::Tick() {
  const int before = host.runs;
  step.DeliverTick(*game, 40);
  return host.runs != before;
}

bool CServicesTest::Click(int x, int y) {
  const int before = host.runs;
  step.Click(*game, x, y);
  return host.runs != before;
}

bool CServicesTest::RightClick(int x, int y) {
  // Counted before the press, so a run caused by either the press or the release makes the result
  // true.
  const int before = host.runs;
  SPlayerInput e;
  e.x = x;
  e.y = y;
  e.kind = PlayerRightDown;
  step.DeliverInput(*game, e);
  e.kind = PlayerRightUp;
  step.DeliverInput(*game, e);
  return host.runs != before;
}

void CServicesTest::SetSystem(const char* name, int value) { game->systemMemory.AssignInt(name, value); }
int CServicesTest::SystemValue(const char* name) const { return game->systemMemory.GetInt(name); }
bool CServicesTest::SystemFlag(int flag) const { return game->systemMemory.TestFlag(flag); }

CLayer& CServicesTest::Picture(int slot, int k, int w, int h) {
  CLayer& layer = *game->layers[slot];
  CSurface& image = layer.surfaces[k];
  image.Create(w, h);
  image.Fill(0xFF808080);
  image.SetVisible(true);
  image.alpha = 255;
  return layer;
}
