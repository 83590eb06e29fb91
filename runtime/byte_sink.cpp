#include "runtime/byte_sink.h"

#include "runtime/system.h"

namespace rt {

// The output file grows in whole blocks of this size only, whatever stops
// the run.
constexpr std::size_t kBlock = kWriteBlock;

void SinkPutRun(ByteSink& sink, char* data, std::size_t size, std::size_t front) {
  if (sink.write == nullptr || size < kBlock) {
    SinkPut(sink, data, size);
    return;
  }
  if (sink.used > 0 && sink.used <= front) {
    data -= sink.used;
    std::memcpy(data, sink.buffer, sink.used);
    size += sink.used;
    sink.used = 0;
  } else if (sink.used > 0) {
    // The run is at least one block long, so it can top the buffer up.
    std::size_t fill = (kBlock - sink.used % kBlock) % kBlock;
    SinkPut(sink, data, fill);
    data += fill;
    size -= fill;
    std::size_t n = sink.used;
    sink.used = 0;
    if (n > 0) sink.write(sink, sink.buffer, n);
  }
  std::size_t whole = size - size % kBlock;
  if (whole > 0) sink.write(sink, data, whole);
  SinkPut(sink, data + whole, size - whole);
}

}  // namespace rt
