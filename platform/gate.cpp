// The fault gate: the one place where each platform operation that can fail
// asks the fault plan (platform/faults.h) whether this call is the one to
// fail, and where a due fault is acted out, the same way on every platform:
// the call fails with the planned error number; a write first really
// writes the planned number of bytes (a write the system completes only in
// part); a read that meets a broken pipe has reached the end of its input.
// Otherwise the platform's own call runs (platform/native.h), which holds
// no test code at all.
//
// One wrapper per call rather than a table of function pointers: the faults
// are acted out in front of the calls, never by swapping a call for another,
// so nothing needs to be replaced at run time, and each wrapper reads as
// what it does. The product links the same gate; with no plan armed it only
// tests one flag per call.
#include "platform/os.h"

#include "platform/faults.h"
#include "platform/native.h"

namespace os {
namespace {

using faults::Call;
using faults::CallFails;

// A reader that has gone: met while reading, it is the end of the input.
bool IsBrokenPipe(Error e) { return !e.native && e.number == err::kBrokenPipe; }

bool IsStandardHandle(Handle h) { return h == StdOutput() || h == StdError(); }

}  // namespace

Error OpenInput(const std::string& name, Handle* out) {
  *out = kNoHandle;
  const native::SystemName systemName = native::ToSystemName(name);
  if (Error e; CallFails(Call::Open, &e)) return e;
  return native::OpenInput(systemName, out);
}

Error CreateOutput(const std::string& name, Handle input, Handle* out) {
  *out = kNoHandle;
  const native::SystemName systemName = native::ToSystemName(name);
  if (Error e; CallFails(Call::Create, &e)) return e;
  return native::CreateOutput(systemName, input, out);
}

Error Read(Handle h, void* buffer, std::size_t size, std::size_t* got) {
  *got = 0;
  if (Error e; CallFails(h == StdInput() ? Call::StdinRead : Call::Read, &e))
    return IsBrokenPipe(e) ? Error{} : e;
  return native::Read(h, buffer, size, got);
}

Error Write(Handle h, const void* buffer, std::size_t size, std::size_t* done) {
  std::size_t ignored;
  if (done == nullptr) done = &ignored;
  *done = 0;
  if (faults::Fault f; CallFails(IsStandardHandle(h) ? Call::ConsoleWrite : Call::Write, &f)) {
    // The system took the first bytes, then failed.
    (void)native::Write(h, buffer, f.partial < size ? f.partial : size, done);
    return f.error;
  }
  return native::Write(h, buffer, size, done);
}

Error WriteConsoleText(Handle h, std::string_view text, std::size_t* done) {
  std::size_t ignored;
  if (done == nullptr) done = &ignored;
  *done = 0;
  const native::SystemText systemText = native::ToSystemText(text);
  const std::size_t units = native::Units(systemText);
  if (faults::Fault f; CallFails(Call::ConsoleWrite, &f)) {
    // The console showed the first characters, then failed.
    (void)native::WriteConsoleText(h, systemText, f.partial < units ? f.partial : units, done);
    return f.error;
  }
  return native::WriteConsoleText(h, systemText, units, done);
}

Error Truncate(Handle h, std::uint64_t length) {
  if (Error e; CallFails(Call::Truncate, &e)) return e;
  return native::Truncate(h, length);
}

Error Close(Handle h) {
  if (Error e; CallFails(Call::Close, &e)) return e;
  return native::Close(h);
}

Error FileSize(const std::string& name, std::uint64_t* size) {
  *size = 0;
  const native::SystemName systemName = native::ToSystemName(name);
  if (Error e; CallFails(Call::Size, &e)) return e;
  return native::FileSize(systemName, size);
}

EntryKind Lookup(const std::string& name, Error* error) {
  Error ignored;
  if (error == nullptr) error = &ignored;
  *error = {};
  const native::SystemName systemName = native::ToSystemName(name);
  if (CallFails(Call::Lookup, error)) return EntryKind::Missing;
  return native::Lookup(systemName, error);
}

void Exit(int code) {
  faults::WriteTrace();
  native::Exit(code);
}

}  // namespace os
