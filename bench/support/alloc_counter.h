#pragma once
// Counts every heap allocation of the benchmark process (the global allocation functions are replaced).

namespace nm::bench {
long long allocationCount();
}  // namespace nm::bench
