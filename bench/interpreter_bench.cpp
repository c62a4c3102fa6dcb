// The interpreter on the tightest loop a script can make (a label and a JUMP to it): what one
// command costs, with the bound on commands alone and with the stop request checked as well.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/Commands.h"
#include "script/Dispatcher.h"
#include "script/GameSystem.h"

namespace {

constexpr long long kCommandsPerRun = 1000000;

void Loop(benchmark::State& state) {
  const bool withRequest = state.range(0) != 0;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "velmora-interpreter-bench";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "loop.scx", std::ios::binary) << "#L\r\n/JUMP @L\r\n";
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  CCommandTable commands;
  RegisterEngineCommands(commands);
  std::atomic<int> request{0};
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<CGameSystem>(&commands);
    game->LoadMainScript("loop.scx");
    game->bounds.maxCommands = kCommandsPerRun;
    if (withRequest) game->bounds.stopRequest = &request;
    state.ResumeTiming();
    game->RunScript();
    benchmark::DoNotOptimize(game->Stopped());
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kCommandsPerRun);
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(Loop)->Name("velmora/interpreter_loop")->ArgName("stop_request")->Arg(0)->Arg(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
