// Concatenates files into the benchmark corpus: "lzss_corpus OUT --take N FILE... --take N FILE...",
// each group contributing at most N bytes (files taken in the order given).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: lzss_corpus OUT [--take BYTES FILE...]...\n");
    return 2;
  }
  std::vector<char> corpus;
  size_t budget = 0;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--take") == 0 && i + 1 < argc) {
      budget = std::strtoull(argv[++i], nullptr, 10);
      continue;
    }
    std::ifstream in(argv[i], std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t take = data.size() < budget ? data.size() : budget;
    corpus.insert(corpus.end(), data.begin(), data.begin() + long(take));
    budget -= take;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out.write(corpus.data(), long(corpus.size()));
  if (!out) {
    std::fprintf(stderr, "lzss_corpus: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("lzss_corpus: %zu bytes\n", corpus.size());
  return 0;
}
