#include "runtime/textfile.h"

#include "platform/os.h"
#include "runtime/failure.h"

namespace rt {


void OpenInputFile(InputFile& file, const std::string& name, char* buffer,
                   std::size_t capacity, std::size_t headroom) {
  Handle h;
  if (Error e = os::OpenInput(name, &h)) FailInOut(e, RT_CALLER_ADDRESS());
  AttachInputFile(file, h, buffer, capacity, headroom);
}

void AttachInputFile(InputFile& file, Handle handle, char* buffer,
                     std::size_t capacity, std::size_t headroom) {
  file = InputFile{};
  file.handle = handle;
  file.buffer = buffer;
  file.capacity = capacity;
  file.headroom = headroom;
}

bool FillInput(InputFile& file) {
  if (file.pos < file.len) return true;
  file.pos = file.len = 0;
  if (file.endOfFile) return false;
  std::size_t got = 0;
  if (Error e = os::Read(file.handle, file.buffer, file.capacity, &got))
    FailInOut(e, RT_CALLER_ADDRESS());
  file.len = got;
  if (got == 0) file.endOfFile = true;
  return got != 0;
}

bool AtEndOfInput(InputFile& file) {
  return !FillInput(file) || file.buffer[file.pos] == kEndOfText;
}

std::string ReadLine(InputFile& file, std::size_t keep) {
  std::string line;
  while (FillInput(file)) {
    char c = file.buffer[file.pos];
    if (c == kEndOfText) break;  // left unread: the input has ended
    ++file.pos;
    if (c == '\n') break;
    if (c == '\r') continue;  // a CR is never part of a line
    if (line.size() < keep) line.push_back(c);
  }
  return line;
}

void CloseInputFile(InputFile& file) {
  if (Error e = os::Close(file.handle)) FailInOut(e, RT_CALLER_ADDRESS());
  file.handle = kNoHandle;
}

static void WriteOutputBytes(ByteSink& sink, const char* data, std::size_t size) {
  auto* file = static_cast<OutputFile*>(sink.context);
  std::size_t done = 0;
  Error e = os::Write(file->handle, data, size, &done);
  file->written += done;
  if (!e) return;
  // A disk that fills in the middle of a write takes part of the bytes: the
  // piece of a 128-byte block it took is cut off again, so that the file
  // keeps whole blocks only. Should even that fail, the write's own failure
  // is still the one shown.
  if (file->madeHere && file->written % kWriteBlock != 0)
    (void)os::Truncate(file->handle, file->written - file->written % kWriteBlock);
  FailInOut(e, RT_CALLER_ADDRESS());
}

static void FlushOutputSink(ByteSink& sink) {
  std::size_t n = sink.used;
  sink.used = 0;
  WriteOutputBytes(sink, sink.buffer, n);
}

Error CreateOutputFile(OutputFile& file, const std::string& name,
                        const InputFile& input, char* buffer, std::size_t capacity) {
  Handle h;
  if (Error e = os::CreateOutput(name, input.handle, &h)) {
    file = OutputFile{};
    return e;
  }
  AttachOutputFile(file, h, buffer, capacity);
  file.madeHere = true;
  return {};
}

void AttachOutputFile(OutputFile& file, Handle handle, char* buffer, std::size_t capacity) {
  file = OutputFile{};
  file.handle = handle;
  file.sink.buffer = buffer;
  file.sink.capacity = capacity;
  file.sink.flush = FlushOutputSink;
  file.sink.write = WriteOutputBytes;
  file.sink.context = &file;
}

void CloseOutputFile(OutputFile& file) {
  if (file.sink.used > 0) FlushOutputSink(file.sink);
  if (Error e = os::Close(file.handle)) FailInOut(e, RT_CALLER_ADDRESS());
  file.handle = kNoHandle;
}

}  // namespace rt
