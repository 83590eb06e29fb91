#include "platform/faults.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace os {
namespace faults {
namespace {

constexpr int kKinds = static_cast<int>(Call::Count);

// The plan's names of the kinds, and their letters in the written sequence.
const char* const kNames[kKinds] = {"lookup", "size",     "open",    "create", "read", "write",
                                    "close",  "truncate", "console", "stdin",  "alloc"};
const char kLetters[kKinds + 1] = "LSOCRWXTKIM";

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

// A count of one or more decimal digits; nullptr when there is none.
const char* ParseCount(const char* p, long* value) {
  if (*p < '0' || *p > '9') return nullptr;
  char* end = nullptr;
  *value = std::strtol(p, &end, 10);
  return end;
}

// "=112", "=5!", "=112/60", or nothing: the error number, "!" for a
// platform number that has no message of its own, "/n" for the bytes a
// write takes first. nullptr when a part is there without its number.
const char* ParseFault(const char* p, Fault* fault) {
  long value = 0;
  if (*p == '=') {
    if (!(p = ParseCount(p + 1, &value))) return nullptr;
    fault->error.number = static_cast<int>(value);
  }
  if (*p == '!') {
    fault->error.native = true;
    ++p;
  }
  if (*p == '/') {
    if (!(p = ParseCount(p + 1, &value))) return nullptr;
    fault->partial = static_cast<std::size_t>(value);
  }
  // Memory that runs out carries no number; any other call must fail.
  if (fault->error.number == 0) fault->error.number = err::kNotEnoughMemory;
  return p;
}

}  // namespace

bool CallFails(Call call, Fault* fault) {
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
// any kind fails with 32, the fourth allocation finds no memory. The plan
// is read whole before any of it is armed: a test whose plan has a slip
// would otherwise run without the fault it meant and pass for nothing.
bool ArmFaults(const char* plan, const char** bad) {
  if (plan == nullptr || *plan == '\0') return true;
  faults::Plan plans[faults::kKinds];
  for (int k = 0; k < faults::kKinds; ++k) plans[k] = faults::gPlans[k];
  faults::Plan anyPlan = faults::gAnyPlan;
  for (const char* p = plan;; ++p) {
    const char* entry = p;
    const char* colon = std::strchr(p, ':');
    faults::Plan* target = nullptr;
    if (colon) {
      const std::size_t len = static_cast<std::size_t>(colon - p);
      if (len == 3 && std::strncmp(p, "any", 3) == 0) target = &anyPlan;
      for (int k = 0; k < faults::kKinds && target == nullptr; ++k) {
        if (len == std::strlen(faults::kNames[k]) && std::strncmp(p, faults::kNames[k], len) == 0)
          target = &plans[k];
      }
    }
    faults::Plan read;
    if (target) p = faults::ParseCount(colon + 1, &read.failAt);
    if (target && p && read.failAt > 0) p = faults::ParseFault(p, &read.fault);
    if (!target || !p || read.failAt <= 0 || (*p != ',' && *p != '\0')) {
      if (bad) *bad = entry;
      return false;
    }
    *target = read;
    if (*p == '\0') break;
  }
  for (int k = 0; k < faults::kKinds; ++k) faults::gPlans[k] = plans[k];
  faults::gAnyPlan = anyPlan;
  faults::gActive = true;
  return true;
}

void TraceFaultCalls(const char* path) {
  if (path == nullptr || std::strlen(path) >= sizeof faults::gTracePath) return;
  std::strcpy(faults::gTracePath, path);
  faults::gActive = true;
}

}  // namespace os
