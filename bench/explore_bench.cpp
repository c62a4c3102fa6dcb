// The explorer on its fixture games, played as --explore plays them (the default bound of
// 100,000 states): ten choices in a row with a shared middle (1024 paths, deduplicated to a few
// dozen states), and 12, 14 and 16 choices in a row whose every answer is kept (2^N paths, about
// 6 x 2^N states: 16 choices pass the bound, and breadth first turns to the newest branches as
// it nears, so that it still reaches the ending). The counters give the states explored, the
// endings found and the process's peak resident memory so far (the games run from small to
// large).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <string>

#include "app/ExploreRun.h"
#include "explore/MessageCatalogue.h"

namespace {

const std::string kGames = VELMORA_EXPLORE_GAMES;

// Depth first, in a build that has the order.
template <class Options>
bool UseDepthFirst(Options& options) {
  if constexpr (requires { options.depthFirst; }) {
    options.depthFirst = true;
    return true;
  }
  return false;
}

void Explore(benchmark::State& state, const std::string& game, bool depthFirst) {
  std::string why;
  CMessageCatalogue catalogue;
  if (!BuildMessageCatalogue(game.c_str(), &catalogue, &why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  SExploreOptions options;
  if (depthFirst && !UseDepthFirst(options)) {
    state.SkipWithError("this build has no --explore-order");
    return;
  }
  int64_t states = 0;
  size_t endings = 0;
  for (auto _ : state) {
    SExploreReport report;
    report.catalogue = catalogue;
    ExploreGame(game.c_str(), options, &report);
    states = report.statesExplored;
    endings = report.endings.size();
    benchmark::DoNotOptimize(report.endings.data());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["states"] = double(states);
  state.counters["endings"] = double(endings);
  state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
}

void BM_ExploreChain(benchmark::State& state) {
  Explore(state, kGames + "/chain", false);
  state.counters["paths"] = 1024;
}
BENCHMARK(BM_ExploreChain)->Unit(benchmark::kMillisecond);

void BM_ExploreChoices(benchmark::State& state) {
  Explore(state, kGames + "/choices" + std::to_string(state.range(0)), false);
}
BENCHMARK(BM_ExploreChoices)->ArgName("choices")->Arg(12)->Arg(14)->Arg(16)->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_ExploreChoicesDepthFirst(benchmark::State& state) {
  Explore(state, kGames + "/choices" + std::to_string(state.range(0)), true);
}
BENCHMARK(BM_ExploreChoicesDepthFirst)->ArgName("choices")->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
