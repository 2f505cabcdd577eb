// The engine's own cost per frame: 1,000 objects with one every-frame component each.

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "platform/core/engine.h"

namespace {

// The same float addition runs in 1,000 objects twice: once as engine components driven by
// Engine::step, once in a plain loop of virtual calls over heap objects. Both benchmarks report
// ns/callback, so the gap between the two figures is what the engine adds per callback. The engine
// run also counts heap allocations per frame.
struct Spinner : nm::Component {
  float angle = 0;
  void update() override { angle += 1.0f; }
};

// The same work without the engine: the baseline the engine's overhead is measured against.
struct Plain {
  float angle = 0;
  virtual ~Plain() = default;
  virtual void update() { angle += 1.0f; }
};

constexpr int kObjects = 1000;

void BM_FrameWith1000Updates(benchmark::State& state) {
  nm::Engine engine;
  for (int i = 0; i < kObjects; ++i) engine.createObject(std::to_string(i)).addComponent<Spinner>();
  for (int i = 0; i < 3; ++i) engine.step(0.02f);  // past the first starts
  long long allocations = 0;
  for (auto _ : state) {
    // Reading the counter directly around the step keeps allocations made elsewhere in the loop
    // out of the figure.
    const long long before = nm::bench::allocationCount();
    engine.step(0.02f);
    allocations += nm::bench::allocationCount() - before;
  }
  state.counters["callbacks/frame"] = kObjects;
  // A rate divides by elapsed seconds and the inversion turns it into seconds per callback: 1,000
  // frames in 0.01 s are 1,000,000 callbacks, shown as 10n.
  state.counters["ns/callback"] = benchmark::Counter(static_cast<double>(state.iterations()) * kObjects,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWith1000Updates);

void BM_Plain1000VirtualCalls(benchmark::State& state) {
  std::vector<std::unique_ptr<Plain>> objects;
  for (int i = 0; i < kObjects; ++i) objects.push_back(std::make_unique<Plain>());
  for (auto _ : state) {
    for (auto& o : objects) o->update();
    // Makes the compiler treat the written angles as observed, so it cannot drop or merge the
    // additions.
    benchmark::ClobberMemory();
  }
  state.counters["ns/callback"] = benchmark::Counter(static_cast<double>(state.iterations()) * kObjects,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Plain1000VirtualCalls);

}  // namespace

BENCHMARK_MAIN();
