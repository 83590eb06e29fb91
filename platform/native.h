// The platform's own calls behind the operations that the fault gate
// (platform/gate.cpp) stands in front of: os_posix.cpp and os_win32.cpp
// define them with the real system calls only. Nothing but the gate calls
// them; every other layer calls the os:: operation of the same name.
#ifndef ROWPLUCK_PLATFORM_NATIVE_H
#define ROWPLUCK_PLATFORM_NATIVE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os.h"

namespace os::native {

// A name and a console text in the form the system's calls take them:
// UTF-16 on Windows; on POSIX the bytes as they are, with nothing made.
// The gate makes them before it counts the call, so that the memory a
// conversion takes is no part of the call: a failed allocation there comes
// before the call, as it does in the real order of events.
#ifdef _WIN32
using SystemName = std::wstring;
using SystemText = std::wstring;
#else
using SystemName = const char*;
using SystemText = std::string_view;
#endif
SystemName ToSystemName(const std::string& name);
SystemText ToSystemText(std::string_view text);
std::size_t Units(const SystemText& text);

Error OpenInput(const SystemName& name, Handle* out);
Error CreateOutput(const SystemName& name, Handle input, Handle* out);
// A broken pipe met by the real call is the end of the input here already.
Error Read(Handle h, void* buffer, std::size_t size, std::size_t* got);
// `*done` is set on every path.
Error Write(Handle h, const void* buffer, std::size_t size, std::size_t* done);
// Shows the first `units` of `text` (all of it when `units` is Units(text));
// `*done` counts the units shown.
Error WriteConsoleText(Handle h, const SystemText& text, std::size_t units, std::size_t* done);
Error Truncate(Handle h, std::uint64_t length);
Error Close(Handle h);
Error FileSize(const SystemName& name, std::uint64_t* size);
EntryKind Lookup(const SystemName& name, Error* error);
[[noreturn]] void Exit(int code);

}  // namespace os::native

#endif  // ROWPLUCK_PLATFORM_NATIVE_H
