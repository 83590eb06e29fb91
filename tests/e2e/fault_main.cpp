// Rowpluck with its fault seam armed from ROWPLUCK_FAULTS, for the
// end-to-end cases of failures the real system will not produce on demand.
// ROWPLUCK_FAULT_TRACE names a file that receives the sequence of platform
// calls and allocations of the run when it ends, so that a test can fail
// each of them in turn.
//
// Only this program reads those variables; the product has no such code.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "app/Rowpluck.h"
#include "platform/faults.h"
#include "platform/os.h"

// Every allocation of the program passes the seam, so that running out of
// memory can be made to happen at each of them. A failed allocation acts as
// the real one does: the program's handler runs, or std::bad_alloc is thrown.
static void* Allocate(std::size_t size) {
  for (;;) {
    if (os::faults::Fault f; !os::faults::CallFails(os::faults::Call::Alloc, &f)) {
      if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    }
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
  os::TraceFaultCalls(std::getenv("ROWPLUCK_FAULT_TRACE"));
  const char* bad = nullptr;
  if (!os::ArmFaults(std::getenv("ROWPLUCK_FAULTS"), &bad)) {
    std::fprintf(stderr, "Rowpluck-faults: ROWPLUCK_FAULTS cannot be read from \"%s\"\n", bad);
    return 125;
  }
  app::Start(argc, argv);
}
