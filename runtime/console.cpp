#include "runtime/console.h"

#include <cstring>
#include <string>

#include "platform/os.h"
#include "runtime/failure.h"
#include "runtime/text.h"

namespace rt {
namespace {

constexpr std::size_t kBufferSize = kWriteBlock;

struct Console {
  bool attached = false;
  bool isConsole = false;
  Error unusable;  // the handle takes no writes at all
  Handle handle = kNoHandle;
  char buffer[kBufferSize];
  std::size_t used = 0;
};

Console gOut;
bool gLineLeftOpen = false;
// Standard output carries the run's data: the console lines go to
// standard error instead.
bool gOnStandardError = false;

void Attach() {
  if (gOut.attached) return;
  gOut.attached = true;
  gOut.handle = gOnStandardError ? os::StdError() : os::StdOutput();
  gOut.unusable = os::CheckOutputHandle(gOut.handle);
  gOut.isConsole = !gOut.unusable && os::IsConsole(gOut.handle);
}

// Appends to the 128-byte buffer, writing it whenever it is full.
Error Buffer(std::string_view text) {
  while (!text.empty()) {
    std::size_t room = kBufferSize - gOut.used;
    std::size_t n = text.size() < room ? text.size() : room;
    std::memcpy(gOut.buffer + gOut.used, text.data(), n);
    gOut.used += n;
    text.remove_prefix(n);
    if (gOut.used == kBufferSize) {
      gOut.used = 0;  // a failed block is not written again
      if (Error e = os::Write(gOut.handle, gOut.buffer, kBufferSize)) return e;
    }
  }
  return {};
}

Error WriteWhole(Handle h, bool console, const Line& line) {
  if (console) {
    // A console acts on control characters: a name on it is shown so that
    // it cannot drive it. A file or pipe keeps the name's exact bytes.
    const Line shown = line.OnConsole(ActiveCharset());
    if (!os::ConsoleTakesText()) {
      const std::string bytes = shown.Bytes();
      return os::Write(h, bytes.data(), bytes.size());
    }
    std::size_t done = 0;
    Error e = os::WriteConsoleText(h, shown.Characters(), &done);
    if (e && done > 0) gLineLeftOpen = true;
    return e;
  }
  const std::string bytes = line.Bytes();
  return os::Write(h, bytes.data(), bytes.size());
}

}  // namespace

Line& Line::Add(const Text& text) {
  pieces_.push_back({Kind::Text, text, {}});
  return *this;
}

Line& Line::Add(const Line& other) {
  pieces_.insert(pieces_.end(), other.pieces_.begin(), other.pieces_.end());
  return *this;
}

Line& Line::Plain(std::string_view text) {
  pieces_.push_back({Kind::Plain, {}, std::string(text)});
  return *this;
}

Line& Line::Name(std::string_view name) {
  pieces_.push_back({Kind::Name, {}, std::string(name)});
  return *this;
}

Line Line::OnConsole(const Charset& cs) const {
  Line shown = *this;
  for (Piece& p : shown.pieces_)
    if (p.kind == Kind::Name) p.bytes = TerminalSafeName(p.bytes, cs);
  return shown;
}

std::string Line::Bytes() const {
  std::string out;
  for (const Piece& p : pieces_) {
    if (p.kind == Kind::Text) out += Local(p.text);
    else if (p.kind == Kind::Name) out += os::NameBytes(p.bytes);
    else out += p.bytes;
  }
  return out;
}

std::string Line::Characters() const {
  std::string out;
  for (const Piece& p : pieces_) out += p.kind == Kind::Text ? p.text.utf8 : p.bytes;
  return out;
}

bool ConsoleLineLeftOpen() { return gLineLeftOpen; }

void MoveConsoleToStandardError() {
  // Nothing is written before the move; should a line be buffered already,
  // it goes out where it was meant to go.
  if (gOut.attached) {
    if (Error e = FlushConsole()) FailInOut(e, RT_CALLER_ADDRESS());
    gOut = Console{};
  }
  gOnStandardError = true;
}

Error WriteLineNow(Handle h, const Line& line) {
  return WriteWhole(h, os::IsConsole(h), line);
}

void WriteConsoleLine(const Line& line) {
  Attach();
  Line whole = line;
  whole.Plain(LineEnd());
  Error e;
  if (gOut.unusable) {
    // Even a line that would only have been buffered fails at once.
    e = gOut.unusable;
  } else if (gOut.isConsole) {
    e = WriteWhole(gOut.handle, true, whole);
  } else {
    e = Buffer(whole.Bytes());
  }
  if (e) FailInOut(e, RT_CALLER_ADDRESS());
}

Error FlushConsole() {
  if (!gOut.attached || gOut.used == 0) return {};
  std::size_t n = gOut.used;
  gOut.used = 0;
  return os::Write(gOut.handle, gOut.buffer, n);
}

}  // namespace rt
