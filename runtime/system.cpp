/*
 * Answers each of rt's system questions by passing it unchanged to the matching os function and
 * returning that answer as is. The layers above call only rt, so only this file names the platform
 * layer.
 */
#include "runtime/system.h"

#include "platform/os.h"

namespace rt {

void InitProcess() { os::Init(); }

void ExitNow(int code) { os::Exit(code); }

// The error pointer, null by default from the declaration, reaches os::Lookup as given.
EntryKind Lookup(const std::string& name, Error* error) { return os::Lookup(name, error); }

bool ReportsLookupFailures() { return os::ReportsLookupFailures(); }

Error FileSize(const std::string& name, std::uint64_t* size) {
  return os::FileSize(name, size);
}

bool IsStandardInput(const std::string& name) { return os::IsStandardInput(name); }

bool NamesOpenDescriptor(const std::string& name) { return os::NamesOpenDescriptor(name); }

// Whatever handle os returns is passed on; nothing here checks it against kNoHandle.
Handle StandardInput() { return os::StdInput(); }

Handle StandardOutput() { return os::StdOutput(); }

bool SameFile(Handle a, Handle b) { return os::SameFile(a, b); }

bool SlashIsPathSeparator() { return os::SlashIsPathSeparator(); }

bool AbsolutePathsBeginWithSlash() { return os::AbsolutePathsBeginWithSlash(); }

const char* ExecutableSuffix() { return os::ExecutableSuffix(); }

bool DashOptionsAskForHelp() { return os::DashOptionsAskForHelp(); }

}  // namespace rt
