// Speed of the LZSS codec on a mixed corpus and of archive lookups in an 8000-entry table.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "LzssReference.h"
#include "resources/Archive.h"
#include "resources/ByteOrder.h"
#include "resources/Lzss.h"

namespace {

// The function-local static reads the file on the first call only, and the cases call this before
// their timed loops, so they all share the same bytes and no file reading is timed.
const std::vector<uint8_t>& Corpus() {
  static const std::vector<uint8_t> corpus = [] {
    std::ifstream in(VELMORA_LZSS_CORPUS, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened also yields no bytes, so this one test covers missing and empty
    // alike.
    if (data.empty()) {
      std::fprintf(stderr, "lzss_bench: corpus %s is missing\n", VELMORA_LZSS_CORPUS);
      std::exit(1);
    }
    return data;
  }();
  return corpus;
}

const std::vector<uint8_t>& EncodedCorpus() {
  static const std::vector<uint8_t> stream = [] {
    const auto& corpus = Corpus();
    // LzssEncode is told no capacity, so the room must exist beforehand; twice the input leaves
    // space for data that does not shrink. The true length comes back through the pointer and
    // trims the vector.
    std::vector<uint8_t> out(corpus.size() * 2);
    uint32_t length = 0;
    LzssEncode(corpus.data(), uint32_t(corpus.size()), out.data(), &length);
    out.resize(length);
    return out;
  }();
  return stream;
}

void Decode(benchmark::State& state) {
  const auto& corpus = Corpus();
  const auto& stream = EncodedCorpus();
  std::vector<uint8_t> out(corpus.size());
  for (auto _ : state) {
    LzssDecode(stream.data(), uint32_t(stream.size()), out.data(), uint32_t(out.size()));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Compared after the loop, so the check costs no measured time; it sees the output of the last
  // iteration.
  if (out != corpus) state.SkipWithError("decoded corpus differs");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(corpus.size()));
  // Encoded size over plain size: 0.4 would mean the stream takes 40 percent of the corpus.
  state.counters["ratio"] = double(stream.size()) / double(corpus.size());
}

void Encode(benchmark::State& state) {
  const auto& corpus = Corpus();
  std::vector<uint8_t> out(corpus.size() * 2);
  uint32_t length = 0;
  for (auto _ : state) {
    LzssEncode(corpus.data(), uint32_t(corpus.size()), out.data(), &length);
    benchmark::DoNotOptimize(out.data());
  }
  out.resize(length);
  // Both streams come from LzssEncode, so this checks that repeated runs agree; the round trip is
  // checked in Decode.
  if (out != EncodedCorpus()) state.SkipWithError("stream differs");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(corpus.size()));
}

// The plain forms, for comparison.
void ReferenceDecode(benchmark::State& state) {
  const auto& corpus = Corpus();
  const auto& stream = EncodedCorpus();
  for (auto _ : state) {
    // The result is a new object in each iteration, so its allocation is part of the time, while
    // Decode reuses one buffer.
    auto out = ReferenceLzssDecode(stream, uint32_t(corpus.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(corpus.size()));
}

void ReferenceEncode(benchmark::State& state) {
  const auto& corpus = Corpus();
  for (auto _ : state) {
    auto out = ReferenceLzssEncode(corpus);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(corpus.size()));
}

// An 8000-entry archive written to a temporary file; every name looked up in another case.
void Find8000(benchmark::State& state) {
  constexpr uint32_t kCount = 8000;
  // mkstemp writes the final name over the X characters, so this must be a writable array, not a
  // pointer to a literal.
  char path[] = "/tmp/velmora-find8000-XXXXXX";
  int fd = ::mkstemp(path);
  if (fd < 0) {
    state.SkipWithError("cannot create the archive");
    return;
  }
  std::vector<uint8_t> image(kArcHeaderSize + kCount * kArcEntrySize);
  std::memcpy(image.data(), "ARCX", 4);
  WriteLe32(&image[4], kCount);
  // The header holds the entry count, the offset where the entries start and the size of header
  // plus table.
  WriteLe32(&image[8], kArcHeaderSize);
  WriteLe32(&image[12], uint32_t(image.size()));
  std::vector<std::string> lookups;
  for (uint32_t i = 0; i < kCount; ++i) {
    SArcEntry entry;
    std::snprintf(entry.name, sizeof entry.name, "velmora-find8000\\%s\\Image_%05u.bmp",
                  i % 3 == 0 ? "bg" : i % 3 == 1 ? "chara" : "voice", i);
    // The archive has no file data, so every entry points at the end of the image.
    entry.offset = uint32_t(image.size());
    FormatArcEntry(entry, &image[kArcHeaderSize + i * kArcEntrySize]);
    std::string lookup = entry.name;
    // Upper-cases ASCII letters only: entry 4 is stored as velmora-find8000\chara\Image_00004.bmp
    // and looked up as VELMORA-FIND8000\CHARA\IMAGE_00004.BMP, so a hit needs a search that
    // ignores case.
    for (char& c : lookup) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
    lookups.push_back(lookup);
  }
  bool written = ::write(fd, image.data(), image.size()) == ssize_t(image.size());
  ::close(fd);
  CArcFile archive;
  if (!written || !archive.Open(path)) {
    ::unlink(path);
    state.SkipWithError("cannot open the archive");
    return;
  }
  int64_t found = 0;
  for (auto _ : state) {
    for (const std::string& name : lookups) found += archive.Find(name.c_str()) >= 0;
  }
  archive.Close();
  ::unlink(path);
  // Each pass must find all 8000 names; 10 iterations have to give 80000.
  if (found != int64_t(state.iterations()) * kCount) state.SkipWithError("a name was not found");
  state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}

}  // namespace

BENCHMARK(Decode)->Name("velmora/decode")->Unit(benchmark::kMillisecond);
BENCHMARK(Encode)->Name("velmora/encode")->Unit(benchmark::kMillisecond);
// One iteration is all 8000 lookups, so a reported 800 microseconds means 0.1 per name.
BENCHMARK(Find8000)->Name("velmora/find_8000")->Unit(benchmark::kMicrosecond);
BENCHMARK(ReferenceDecode)->Name("reference/decode")->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenceEncode)->Name("reference/encode")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
