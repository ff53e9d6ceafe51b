#pragma once
#include <cstddef>

namespace vxbench {

/// Heap allocations made by this process since start (the benchmark program replaces operator new).
std::size_t Allocations();

}  // namespace vxbench
