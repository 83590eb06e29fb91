#include "platform/faults.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace os {
namespace faults {
namespace {

constexpr int kKinds = static_cast<int>(Call::Count);

// The plan's names of the kinds, and their letters in the written sequence.
const char* const kNames[kKinds] = {"lookup", "size", "open",    "create", "read",
                                    "write",  "close", "console", "stdin",  "alloc"};
const char kLetters[kKinds + 1] = "LSOCRWXKIM";

struct Plan {
  long failAt = 0;  // the call to fail, counting from 1; 0 for none
  Fault fault;
};

bool gActive = false;  // armed or tracing: only then are calls counted
Plan gPlans[kKinds];
Plan gAnyPlan;  // the Nth call whatever its kind
long gSeen[kKinds];
long gSeenAll = 0;

// The sequence of calls, kept without taking memory: the seam counts
// allocations too and must not make any of its own.
char gTracePath[4096];
char gTrace[1 << 20];

// "112", "5!", "112/60": the error number, "!" for a platform number that
// has no message of its own, "/n" for the bytes a write takes first.
const char* ParseFault(const char* p, Fault* fault) {
  char* end = nullptr;
  if (*p == '=') {
    fault->error.number = static_cast<int>(std::strtol(p + 1, &end, 10));
    p = end;
  }
  if (*p == '!') {
    fault->error.native = true;
    ++p;
  }
  if (*p == '/') {
    fault->partial = static_cast<std::size_t>(std::strtoul(p + 1, &end, 10));
    p = end;
  }
  // Memory that runs out carries no number; any other call must fail.
  if (fault->error.number == 0) fault->error.number = 8;
  return p;
}

}  // namespace

bool Due(Call call, Fault* fault) {
  if (!gActive) return false;
  const int kind = static_cast<int>(call);
  if (gSeenAll < static_cast<long>(sizeof gTrace)) gTrace[gSeenAll] = kLetters[kind];
  ++gSeenAll;
  Plan& p = gPlans[kind];
  if (++gSeen[kind] == p.failAt) {
    *fault = p.fault;
    return true;
  }
  if (gSeenAll == gAnyPlan.failAt) {
    *fault = gAnyPlan.fault;
    return true;
  }
  return false;
}

void WriteTrace() {
  if (gTracePath[0] == '\0') return;
  std::FILE* f = std::fopen(gTracePath, "wb");
  if (f == nullptr) return;
  long n = gSeenAll < static_cast<long>(sizeof gTrace) ? gSeenAll : static_cast<long>(sizeof gTrace);
  std::fwrite(gTrace, 1, static_cast<std::size_t>(n), f);
  std::fclose(f);
}

}  // namespace faults

// "read:3=5,write:1=112/60,any:17=32,alloc:4": the third read fails with 5,
// the first write takes 60 bytes and then fails with 112, the 17th call of
// any kind fails with 32, the fourth allocation finds no memory.
void ArmFaults(const char* plan) {
  if (plan == nullptr) return;
  const char* p = plan;
  while (*p) {
    const char* colon = std::strchr(p, ':');
    if (!colon) return;
    const std::size_t len = static_cast<std::size_t>(colon - p);
    faults::Plan* target = nullptr;
    if (len == 3 && std::strncmp(p, "any", 3) == 0) target = &faults::gAnyPlan;
    for (int k = 0; k < faults::kKinds && target == nullptr; ++k) {
      if (len == std::strlen(faults::kNames[k]) && std::strncmp(p, faults::kNames[k], len) == 0)
        target = &faults::gPlans[k];
    }
    if (target == nullptr) return;
    char* end = nullptr;
    target->failAt = std::strtol(colon + 1, &end, 10);
    target->fault = faults::Fault{};
    p = faults::ParseFault(end, &target->fault);
    faults::gActive = true;
    p = std::strchr(p, ',');
    if (!p) return;
    ++p;
  }
}

void TraceFaultCalls(const char* path) {
  if (path == nullptr || std::strlen(path) >= sizeof faults::gTracePath) return;
  std::strcpy(faults::gTracePath, path);
  faults::gActive = true;
}

}  // namespace os
