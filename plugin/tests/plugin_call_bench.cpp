// One late-bound plugin call on the thread that created the Plugin object, against the test plugin
// server: the name bound anew through the type information, the arguments converted, the result
// coerced. Goal: well under 0.05 ms per call. Runs under Wine (scripts/bench).
#include <benchmark/benchmark.h>

#include "plugin/automation_plugin.h"
#include "plugin/tests/test_server_client.h"

namespace {

// A method without arguments and an int result, as the run's clicks are.
void BM_CallWithoutArguments(benchmark::State& state) {
  AutomationPlugin plugin;
  if (!test_plugin::CreateIntoPluginObject()) {
    state.SkipWithError("the test plugin server cannot be created");
    return;
  }
  test_plugin::Control control;
  control.Open();
  control.SetAnswer("LeftClick", 1.0);
  for (auto _ : state) benchmark::DoNotOptimize(plugin.LeftClick());
  control.Reset();
  pluginObject.reset();
}
BENCHMARK(BM_CallWithoutArguments)->Unit(benchmark::kMicrosecond);

// The run's text search: seven arguments, two of them texts, and a text result.
void BM_CallWithTextsAndTextResult(benchmark::State& state) {
  AutomationPlugin plugin;
  if (!test_plugin::CreateIntoPluginObject()) {
    state.SkipWithError("the test plugin server cannot be created");
    return;
  }
  test_plugin::Control control;
  control.Open();
  control.SetAnswer("FindStrE", "0|120|45");
  const std::string text = "确定", colour = "ffffff-000000";
  for (auto _ : state) {
    benchmark::DoNotOptimize(plugin.FindStrE(0, 0, 2000, 2000, text, colour, 1.0));
  }
  control.Reset();
  pluginObject.reset();
}
BENCHMARK(BM_CallWithTextsAndTextResult)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
