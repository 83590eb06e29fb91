// Where the output's bytes go, and the rules by which they are copied: a
// buffer in front of the output, short runs moved as whole 64-byte blocks,
// long runs written straight from the input's memory, and a line's window
// written with its CR LF. Every byte the extraction writes passes through
// here.
#ifndef ROWPLUCK_RUNTIME_BYTE_SINK_H
#define ROWPLUCK_RUNTIME_BYTE_SINK_H

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace rt {

// A buffer in front of an output. `flush` writes buffer[0, used) and sets
// used to 0; the sink calls it only when the buffer is full, so a file cut
// short by a failure holds whole buffers only. `write`, when set, writes
// bytes straight to the output; SinkPutRun hands it whole 128-byte blocks
// only, so such a file still holds whole 128-byte blocks only.
struct ByteSink {
  char* buffer = nullptr;
  std::size_t capacity = 0;
  std::size_t used = 0;
  void (*flush)(ByteSink& sink) = nullptr;
  void* context = nullptr;
  void (*write)(ByteSink& sink, const char* data, std::size_t size) = nullptr;
};

inline void SinkPut(ByteSink& sink, const char* data, std::size_t size) {
  while (size > sink.capacity - sink.used) {
    std::size_t room = sink.capacity - sink.used;
    std::memcpy(sink.buffer + sink.used, data, room);
    sink.used = sink.capacity;
    data += room;
    size -= room;
    sink.flush(sink);
  }
  std::memcpy(sink.buffer + sink.used, data, size);
  sink.used += size;
}

// Runs at least this long are worth a write of their own instead of a
// copy into the buffer.
inline constexpr std::size_t kLongRun = 16 * 1024;

// Puts the `size` bytes at `data`, as SinkPut does, but without copying
// the run through the buffer when the sink can write directly: what the
// buffer holds is moved into the `front` bytes before `data` (free memory
// the caller owns) when it fits there, so that buffered bytes and run leave
// in one write; otherwise the buffer is topped up to a whole 128-byte block
// and written first. Only the last part of the run that does not fill a
// 128-byte block stays in the buffer.
void SinkPutRun(ByteSink& sink, char* data, std::size_t size, std::size_t front);

// ---------------------------------------------------------------------------
// The short copy. Most runs and windows are short: they move as one or two
// whole 64-byte blocks, with no loop and no test of their length beyond
// one, whenever the input holds kShortCopy bytes from the run's start and
// the buffer has room for kShortCopy bytes from where it goes. The bytes
// moved past the run are not counted and are overwritten later.

inline constexpr std::size_t kShortCopy = 128;

// 32 and 64 bytes from `from` to `to`, as one and two 32-byte vector
// moves where the code is compiled for them. The vector type is read and
// written in place, as bytes at any address: no copy of it is kept on the
// stack, whose frame would then be aligned for it at the cost of a
// register in every loop that copies.
// (A typedef: one compiler keeps the vector's own alignment for an alias
// declared with `using`, and reads it with an aligned move.)
typedef char Bytes32 __attribute__((vector_size(32), aligned(1), may_alias));
[[gnu::always_inline]] inline void Copy32(char* to, const char* from) {
  *reinterpret_cast<Bytes32*>(to) = *reinterpret_cast<const Bytes32*>(from);
}
[[gnu::always_inline]] inline void Copy64(char* to, const char* from) {
  const Bytes32 a = *reinterpret_cast<const Bytes32*>(from);
  const Bytes32 b = *reinterpret_cast<const Bytes32*>(from + 32);
  *reinterpret_cast<Bytes32*>(to) = a;
  *reinterpret_cast<Bytes32*>(to + 32) = b;
}

// The one place a line's end is written: CR LF after the `size` bytes of
// a window put at `line`, where the buffer has room for 4 bytes more;
// returns the end of the line. The 4 bytes go in one store, since a 2-byte
// store of a constant is slow to decode on some processors; the 2 after
// the line's end are overwritten or never counted.
[[gnu::always_inline]] inline char* PutLineEnd(char* line, std::size_t size) {
  std::memcpy(line + size, "\r\n\r\n", 4);
  return line + size + 2;
}

// Puts a line's end into the sink.
inline void SinkPutLineEnd(ByteSink& sink) {
  if (sink.capacity - sink.used >= 4) {
    sink.used = static_cast<std::size_t>(PutLineEnd(sink.buffer, sink.used) - sink.buffer);
    return;
  }
  char end[4];
  SinkPut(sink, end, static_cast<std::size_t>(PutLineEnd(end, 0) - end));
}

// Copies the n bytes at `from` to `at` (n at most kShortCopy), moving up
// to kShortCopy bytes.
[[gnu::always_inline]] inline void ShortCopy(char* at, const char* from, std::size_t n) {
  Copy64(at, from);
  if (n > 64) Copy64(at + 64, from + 64);
}

// Where the runs of one block of input go. A long run can be written
// straight from the input block when its memory may be used (see
// SinkPutRun).
struct BlockOutput {
  ByteSink& sink;
  const char* begin;  // the block
  const char* end;
  char* writable;     // the same bytes, writable; null when they are not
  std::size_t front;  // free bytes in front of `writable`

  // The room of short copies, which read up to kShortCopy bytes from a
  // window's start and write as many from where it goes: the bytes from p
  // in the block, and from `at` in the buffer, that windows may lie in.
  std::ptrdiff_t ShortReadRoom(const char* p) const {
    return std::max<std::ptrdiff_t>(end - p - static_cast<std::ptrdiff_t>(kShortCopy), 0);
  }
  std::ptrdiff_t ShortWriteRoom(const char* at) const {
    return std::max<std::ptrdiff_t>(sink.buffer + sink.capacity - at - static_cast<std::ptrdiff_t>(kShortCopy), 0);
  }
  // How far the lines from p, the start of a line, may be cut with short
  // copies, read before they are known, while the buffer is filled up to
  // `at`: a line's window and line end take at most twice its bytes.
  const char* ShortCutLimit(const char* p, const char* at) const {
    return p + std::min(ShortReadRoom(p), ShortWriteRoom(at) / 2);
  }
  bool ShortFits(const char* from) const {
    return sink.capacity - sink.used >= kShortCopy && end - from >= static_cast<std::ptrdiff_t>(kShortCopy);
  }

  // Puts the run [p, q).
  void Put(const char* p, const char* q) {
    const std::size_t n = static_cast<std::size_t>(q - p);
    if (n <= kShortCopy && ShortFits(p)) {
      ShortCopy(sink.buffer + sink.used, p, n);
      sink.used += n;
      return;
    }
    if (writable == nullptr || n < kLongRun) {
      SinkPut(sink, p, n);
      return;
    }
    const std::size_t at = static_cast<std::size_t>(p - begin);
    SinkPutRun(sink, writable + at, n, front + at);
  }
};

}  // namespace rt

#endif  // ROWPLUCK_RUNTIME_BYTE_SINK_H
