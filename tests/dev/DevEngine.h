#pragma once
// The engine in-process with the author's tools, on the headless back end, in a temporary game
// folder of real files: scripts are written (and edited) on disk, ticks, clicks and keys go
// through the window procedure as the message loop sends them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

#include "app/DevHooks.h"
#include "app/Engine.h"
#include "app/Shell.h"
#include "app/WindowProc.h"
#include "dev/DevTools.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Sjis.h"
#include "platform/Timer.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessDriver.h"
#include "script/GameSystem.h"
#include "script/Keywords.h"

class CDevEngineTest : public ::testing::Test {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/velmora-dev-XXXXXX";
    dir = mkdtemp(pattern);
    std::filesystem::create_directories(dir + "/scx");
    char cwd[4096];
    oldDir = getcwd(cwd, sizeof cwd);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    ClearMessages();
    ClearMessageBoxHistory();
    ClearMessageBoxAnswers();
    StartPlatform(kHeadlessDriver, SPlatformOptions{});
    engine = std::make_unique<CEngine>();
    terminal = std::fopen((dir + "/terminal.txt").c_str(), "w+");
    ASSERT_NE(terminal, nullptr);
    engine->dev = std::make_unique<CDevTools>(SDevOptions{}, terminal);
  }
  void TearDown() override {
    if (engine->Game()) engine->ShutDownAndDestroyWindow();
    engine.reset();
    std::fclose(terminal);
    ClearMessages();
    StopPlatform();
    EXPECT_EQ(chdir(oldDir.c_str()), 0);
    std::filesystem::remove_all(dir);
  }
  // A script from UTF-8 lines, CR LF ended, as Shift-JIS.
  void Script(const std::string& name, std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    std::ofstream(dir + "/scx/" + name, std::ios::binary) << Utf8ToSjis(text);
  }
  bool Drain() {
    SMessage m;
    while (PeekMessage(m)) {
      if (m.id == kWmQuit) return false;
      WindowProc(m.id, m.wParam, m.lParam);
    }
    return true;
  }
  void Start() {
    ASSERT_TRUE(engine->StartUp());
    ASSERT_TRUE(Drain());  // WM_USER continues the start script to its wait
  }
  void Tick() {
    AdvanceVirtualClock(CMMTimer::kPeriodMs);
    engine->timer->SetPending();
    SendMessage(kWmTimer);
    Drain();
  }
  void Click() {
    SendMessage(kWmLButtonDown, 0, MakePointLParam(10, 10));
    SendMessage(kWmLButtonUp, 0, MakePointLParam(10, 10));
    Drain();
  }
  void Key(uint32_t vk) {
    SendMessage(kWmKeyDown, vk, 1);
    SendMessage(kWmKeyUp, vk, 1);
    Drain();
  }
  CGameSystem& Game() const { return *engine->Game(); }
  // "LABEL +N line L NAME" of where the script waits.
  std::string Where() const {
    const SPlaceInfo p = CurrentPlace(*Game().scenario);
    const char* name = CommandName(Game().Params().commandId);
    return "#" + p.place.label + " +" + std::to_string(p.place.afterLabel) + " line " + std::to_string(p.line) + " " +
           (name ? name : "?");
  }
  std::string Var(const char* name) const {
    const char* v = Game().workMemory.GetValue(name);
    return v ? v : "(none)";
  }
  std::string Terminal() const {
    std::fflush(terminal);
    std::ifstream in(dir + "/terminal.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  const CLiveReload& Reload() const { return engine->dev->Reload(); }

  std::string dir, oldDir;
  std::unique_ptr<CEngine> engine;
  std::FILE* terminal = nullptr;
};
