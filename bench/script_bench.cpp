// Indexing and fully parsing a generated script of about 10 MB and 200000 commands, the size
// of a long game's largest file several times over.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "script/Scenario.h"
#include "script/WorkMemory.h"

namespace {

// A mix of what story scripts hold: messages with Shift-JIS text, speakers and voices, layer
// commands with positions and boxes, brackets, labels and comments, CR LF line ends.
const std::string& GeneratedScript() {
  static const std::string text = [] {
    std::string s;
    s.reserve(11 << 20);
    int commands = 0;
    char line[256];
    for (int i = 0; commands < 200000; i++) {
      if (i % 50 == 0) {
        std::snprintf(line, sizeof(line), "#scene%d\r\n; scene %d begins\r\n", i / 50, i / 50);
        s += line;
      }
      switch (i % 5) {
        case 0:
          std::snprintf(line, sizeof(line),
                        "/MES [%d] \"voice\\%05d.ogg\" '\x82\xCD\x82\xC8\x82\xB1' \x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD"
                        "\x81\x41$name\x82\xB3\x82\xF1\x81\x42\r\n"
                        "\x8D\xA1\x93\xFA\x82\xCD\x82\xA2\x82\xA2\x93\x56\x8B\x43\x82\xC5\x82\xB7\x82\xCB\x81\x42"
                        "\x8D\xA1\x93\xFA\x82\xCD\x82\xA2\x82\xA2\x93\x56\x8B\x43\x82\xC5\x82\xB7\x82\xCB\x81\x42"
                        "\x8D\xA1\x93\xFA\x82\xCD\x82\xA2\x82\xA2\x93\x56\x8B\x43\x82\xC5\x82\xB7\x82\xCB\x81\x42\r\n",
                        i, i);
          break;
        case 1: s += "/MESWAIT\r\n; the reader clicks on; the next picture follows after a short pause here\r\n"; break;
        case 2:
          std::snprintf(line, sizeof(line), "/READ <CHR_1> \"chr\\c%02d.bmp\" (CENTER) {0,0,400,600}\r\n", i % 40);
          break;
        case 3: std::snprintf(line, sizeof(line), "/CALC [$count=$count+%d]\r\n", i % 9); break;
        case 4: std::snprintf(line, sizeof(line), "/IF [$count>%d]\r\n/SET 'x' \"%d\"\r\n/ENDIF\r\n", i, i); break;
      }
      if (i % 5 != 1) s += line;
      commands += i % 5 == 4 ? 3 : 1;
    }
    return s;
  }();
  return text;
}

void Index(benchmark::State& state) {
  const std::string& text = GeneratedScript();
  CWorkMemory memory;
  CScenario scenario;
  scenario.workMemory = &memory;
  for (auto _ : state) {
    // Taking the text copies it (indexing cleans in place); the copy is counted too.
    scenario.SetScriptText("scx\\bench.scx", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    benchmark::DoNotOptimize(scenario.CurrentFrame().commandCount);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["commands"] = scenario.CurrentFrame().commandCount;
  state.counters["MB"] = double(text.size()) / 1e6;
}

void ParseAll(benchmark::State& state) {
  const std::string& text = GeneratedScript();
  CWorkMemory memory;
  memory.Assign("name", "\x91\xBE\x98\x59");
  memory.Assign("count", "0");
  CScenario scenario;
  scenario.workMemory = &memory;
  scenario.SetScriptText("scx\\bench.scx", reinterpret_cast<const uint8_t*>(text.data()), text.size());
  const int32_t count = scenario.CurrentFrame().commandCount;
  for (auto _ : state) {
    for (int32_t i = 0; i < count; i++) scenario.ParseCommand(scenario.CommandOffset(i), true);
    benchmark::DoNotOptimize(scenario.params.commandId);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

}  // namespace

BENCHMARK(Index)->Name("velmora/index")->Unit(benchmark::kMillisecond);
BENCHMARK(ParseAll)->Name("velmora/parse_all")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
