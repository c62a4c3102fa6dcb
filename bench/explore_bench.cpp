// The explorer on the game of ten choices in a row with a shared middle: 1024 paths, played
// with the deduplication of states. The counters give the states explored for those paths.
#include <benchmark/benchmark.h>

#include <string>

#include "app/ExploreRun.h"
#include "explore/MessageCatalogue.h"

namespace {

const std::string kChain = std::string(VELMORA_EXPLORE_GAMES) + "/chain";

void BM_ExploreChain(benchmark::State& state) {
  std::string why;
  CMessageCatalogue catalogue;
  if (!BuildMessageCatalogue(kChain.c_str(), &catalogue, &why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  int64_t states = 0;
  for (auto _ : state) {
    SExploreReport report;
    report.catalogue = catalogue;
    ExploreGame(kChain.c_str(), SExploreOptions{}, &report);
    states = report.statesExplored;
    benchmark::DoNotOptimize(report.endings.data());
  }
  state.counters["paths"] = 1024;
  state.counters["states"] = double(states);
}
BENCHMARK(BM_ExploreChain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
