// The extraction engine's time over an input held in memory, for each byte
// classifier this processor runs, side by side. The bytes go through
// app::ExtractBlock in read-only blocks of 256 KiB, as a run over a file
// reads them, into an output buffer of 256 KiB that is emptied when full:
// neither the disk nor the system's copies are in the figure, only the
// engine's own work. The classifiers take turns, one pass each a round, and
// each prints the median of its passes in nanoseconds a line.
//
//   rowpluck_engine_time FILE ROUNDS [/SLn] [/SIn] [/OLn] [/OIn] [/QTn]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/extraction.h"
#include "app/options.h"
#include "app/run_state.h"
#include "runtime/byte_classes.h"
#include "runtime/byte_sink.h"

namespace {

constexpr std::size_t kBlock = 256 * 1024;

// One pass of the engine over `input`; returns its seconds and sets the
// lines it read.
double Pass(const std::string& input, const app::RunState& settings, std::vector<char>& buffer,
            std::int64_t& lines) {
  app::RunState state = settings;
  rt::ByteSink sink;
  sink.buffer = buffer.data();
  sink.capacity = buffer.size();
  sink.flush = [](rt::ByteSink& s) { s.used = 0; };
  app::Extractor ex;
  const auto start = std::chrono::steady_clock::now();
  app::BeginExtraction(ex, state);
  const char* p = input.data();
  const char* const end = p + input.size();
  while (p < end && !ex.ended) p = app::ExtractBlock(ex, p, std::min(p + kBlock, end), sink);
  app::FinishExtraction(ex, sink);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  lines = state.InputCount;
  return took.count();
}

}  // namespace

int main(int argc, char** argv) {
  // The options are read as Rowpluck reads them.
  app::RunState settings;
  bool ok = argc >= 3;
  for (int i = 3; ok && i < argc; ++i) {
    ok = argv[i][0] == '/';
    app::ReadOptionText(argv[i], settings);
  }
  const int rounds = ok ? std::atoi(argv[2]) : 0;
  if (!ok || rounds < 1) {
    std::fprintf(stderr, "usage: rowpluck_engine_time FILE ROUNDS [/SLn] [/SIn] [/OLn] [/OIn] [/QTn]\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  const std::string input{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (!file.good() && !file.eof()) {
    std::fprintf(stderr, "rowpluck_engine_time: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<rt::Classifier> classifiers;
  for (rt::Classifier c : rt::kClassifiers)
    if (rt::ClassifierRuns(c)) classifiers.push_back(c);
  std::vector<std::vector<double>> seconds(classifiers.size());
  std::vector<char> buffer(kBlock);
  std::int64_t lines = 0;
  for (int round = 0; round <= rounds; ++round) {
    for (std::size_t k = 0; k < classifiers.size(); ++k) {
      rt::UseClassifier(classifiers[k]);
      const double s = Pass(input, settings, buffer, lines);
      if (round > 0) seconds[k].push_back(s);  // round 0 warms up
    }
  }
  std::printf("%lld lines, %zu bytes, %d rounds; the median pass of each classifier:\n",
              static_cast<long long>(lines), input.size(), rounds);
  for (std::size_t k = 0; k < classifiers.size(); ++k) {
    std::vector<double>& s = seconds[k];
    std::sort(s.begin(), s.end());
    const double median = s[s.size() / 2];
    std::printf("  %-10s %8.2f ms  %6.2f ns a line\n", rt::ClassifierName(classifiers[k]), median * 1e3,
                median * 1e9 / static_cast<double>(std::max<std::int64_t>(lines, 1)));
  }
  return 0;
}
