#include "runtime/system.h"

#include <type_traits>

#include "platform/os.h"

namespace rt {

static_assert(std::is_same_v<Handle, os::Handle>, "handles pass through unchanged");
static_assert(kNoHandle == os::kNoHandle, "no handle is the same on both sides");

// The platform's error as the run-time library hands it on.
static Error FromSystem(os::Error e) { return {e.number, e.native}; }

void InitProcess() { os::Init(); }

void ExitNow(int code) { os::Exit(code); }

static EntryKind KindOf(os::EntryKind kind) {
  switch (kind) {
    case os::EntryKind::File: return EntryKind::File;
    case os::EntryKind::Directory: return EntryKind::Directory;
    case os::EntryKind::Stream: return EntryKind::Stream;
    case os::EntryKind::Missing: break;
  }
  return EntryKind::Missing;
}

EntryKind Lookup(const std::string& name, Error* error) {
  os::Error e;
  const os::EntryKind kind = os::Lookup(name, &e);
  if (error) *error = FromSystem(e);
  return KindOf(kind);
}

bool ReportsLookupFailures() { return os::ReportsLookupFailures(); }

Error FileSize(const std::string& name, std::uint64_t* size) {
  return FromSystem(os::FileSize(name, size));
}

bool IsStandardInput(const std::string& name) { return os::IsStandardInput(name); }

bool NamesOpenDescriptor(const std::string& name) { return os::NamesOpenDescriptor(name); }

Handle StandardInput() { return os::StdInput(); }

bool SlashIsPathSeparator() { return os::SlashIsPathSeparator(); }

bool AbsolutePathsBeginWithSlash() { return os::AbsolutePathsBeginWithSlash(); }

const char* ExecutableSuffix() { return os::ExecutableSuffix(); }

bool DashOptionsAskForHelp() { return os::DashOptionsAskForHelp(); }

}  // namespace rt
