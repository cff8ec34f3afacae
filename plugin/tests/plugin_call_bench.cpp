// One late-bound plugin call on the thread that created the Plugin object, against the test plugin
// server: the name bound anew through the type information, the arguments converted, the result
// coerced. Goal: under 0.05 ms per call. Runs under Wine (scripts/bench).
#include <benchmark/benchmark.h>

#include "plugin/automation_plugin.h"
#include "plugin/tests/test_server_client.h"

namespace {

// The test plugin server as the Plugin object, `method` answering `answer`, while it lives.
class BenchPlugin {
 public:
  BenchPlugin(benchmark::State& state, const std::string& method, const rt::Variant& answer) {
    if (!test_plugin::CreateIntoPluginObject() || !control_.Open()) {
      state.SkipWithError("the test plugin server cannot be created");
      return;
    }
    control_.SetAnswer(method, answer);
    ready_ = true;
  }
  ~BenchPlugin() {
    control_.Reset();
    pluginObject.reset();
  }
  bool ready() const { return ready_; }
  AutomationPlugin& plugin() { return plugin_; }

 private:
  AutomationPlugin plugin_;  // first: initialises COM
  test_plugin::Control control_;
  bool ready_ = false;
};

// A method without arguments and an int result, as the run's clicks are.
void BM_CallWithoutArguments(benchmark::State& state) {
  BenchPlugin bench(state, "LeftClick", rt::Variant(1));
  if (!bench.ready()) return;
  for (auto _ : state) benchmark::DoNotOptimize(bench.plugin().LeftClick());
}
BENCHMARK(BM_CallWithoutArguments)->Unit(benchmark::kMicrosecond);

// The run's text search: seven arguments, two of them texts, and a text result.
void BM_CallWithTextsAndTextResult(benchmark::State& state) {
  BenchPlugin bench(state, "FindStrE", rt::Variant(std::string("0|120|45")));
  if (!bench.ready()) return;
  const std::string text = "确定", colour = "ffffff-000000";
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.plugin().FindStrE(0, 0, 2000, 2000, text, colour, 1.0));
  }
}
BENCHMARK(BM_CallWithTextsAndTextResult)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
