#include "platform/core/Contract.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace vx {
namespace {

// The thread of the first call: static initialisation (component types register themselves then) or, at
// the latest, the initialisation of this file; both run on the main thread before any other thread exists.
std::thread::id MainThreadId() {
    static const std::thread::id s_main = std::this_thread::get_id();
    return s_main;
}
[[maybe_unused]] const std::thread::id s_mainAtStart = MainThreadId();
std::atomic<bool> s_trapped{false};
std::atomic<int> s_broken{0};

}  // namespace

void ContractBroken(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: contract broken: %s\n", file, line, what);
    std::fflush(stderr);
    s_broken.fetch_add(1);
    if (!s_trapped.load()) std::abort();
}

bool OnMainThread() {
    return std::this_thread::get_id() == MainThreadId();
}

ContractTrap::ContractTrap() {
    s_broken.store(0);
    s_trapped.store(true);
}

ContractTrap::~ContractTrap() {
    s_trapped.store(false);
}

int ContractTrap::Count() const {
    return s_broken.load();
}

}  // namespace vx
