// FindPicE end to end on the Wine desktop (scripts/bench runs it on a 1920 x 1080 screen), as a
// scheme's bitmap step calls it: the plugin, created by its ProgID and called late-bound by name,
// captures the screen, reads the picture file and searches. A window of our own covers the screen
// with a scene whose picture stands at the bottom right: a desktop with an icon, or black and white
// noise with a 32 x 32 picture of it. Beside the whole call, where its time goes: the capture alone
// (the plugin's own code), reading the picture file, the search on the captured pixels, and the
// call with a picture file that does not exist (the late-bound call and the file's opening).
#include <benchmark/benchmark.h>

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "components/plugin/binding.h"
#include "components/plugin/match/bmp.h"
#include "components/plugin/match/parallel.h"
#include "components/plugin/match/picture_match.h"
#include "components/plugin/tests/match_test_util.h"
#include "components/plugin/tests/plugin_client.h"
#include "components/plugin/tests/target_window.h"
#include "scenes.h"

namespace {

enum class Scene { kDesktop, kNoise };

// The scene on the screen and its picture in a file.
class Stage {
 public:
  explicit Stage(Scene scene)
      : scene_(scene), width_(GetSystemMetrics(SM_CXSCREEN)), height_(GetSystemMetrics(SM_CYSCREEN)) {
    const int canvasWidth = width_ - 80, canvasHeight = height_ - 120;
    match::Image pixels = scene == Scene::kDesktop
                              ? bench_scenes::Desktop(canvasWidth, canvasHeight)
                              : bench_scenes::Noise(bench_scenes::Kind::kBlackWhite, canvasWidth, canvasHeight, 5);
    picture_ = scene == Scene::kDesktop ? bench_scenes::Icon()
                                        : bench_scenes::Noise(bench_scenes::Kind::kBlackWhite, 32, 32, 6);
    match::Image shown = picture_;
    if (scene == Scene::kDesktop) {
      for (auto& p : shown.pixels) if (p == 0xFF00FF) p = 0x202A3A;  // the icon on the taskbar's colour
    }
    match_test::Paste(pixels, shown, canvasWidth - 32 - 10, canvasHeight - 32 - 4);
    window_ = std::make_unique<plugin_test::TargetWindow>(0, 0, width_ - 40, height_ - 80, canvasWidth, canvasHeight,
                                                          0, true);
    window_->ShowPicture(pixels, 0, 0);
    placed_ = {canvasWidth - 32 - 10, canvasHeight - 32 - 4};
    path_ = plugin_test::MakeTestFolder("find_pic_bench") + "\\picture.bmp";
    const std::vector<std::uint8_t> file = match_test::BmpFile(picture_, 24);
    plugin_test::WriteFileBytes(path_, file.data(), file.size());
  }

  Scene scene() const { return scene_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& path() const { return path_; }
  const match::Image& picture() const { return picture_; }
  // Where the picture stands on the screen.
  POINT where() const {
    POINT point = placed_;
    ClientToScreen(window_->Canvas(), &point);
    return point;
  }

 private:
  Scene scene_;
  int width_;
  int height_;
  std::unique_ptr<plugin_test::TargetWindow> window_;
  match::Image picture_;
  std::string path_;
  POINT placed_{0, 0};  // in the canvas
};

plugin_test::Plugin* thePlugin = nullptr;
std::unique_ptr<Stage> theStage;

const Stage& StageOf(Scene scene) {
  if (theStage == nullptr || theStage->scene() != scene) {
    theStage.reset();
    theStage = std::make_unique<Stage>(scene);
  }
  return *theStage;
}

std::string FindPicE(const Stage& stage, const std::string& path) {
  return thePlugin->Text("FindPicE", {0, 0, stage.width(), stage.height(), path, "050505", 0.8, 0});
}

void WholeCall(benchmark::State& state, Scene scene) {
  const Stage& stage = StageOf(scene);
  for (auto _ : state) {
    const plugin_test::FindResult found = plugin_test::ParseFind(FindPicE(stage, stage.path()));
    if (found.index != 0 || found.x != stage.where().x + 16 || found.y != stage.where().y + 16) {  // its centre
      state.SkipWithError("FindPicE did not find the picture where it stands");
    }
  }
}

void CallWithoutFile(benchmark::State& state, Scene scene) {
  const Stage& stage = StageOf(scene);
  for (auto _ : state) benchmark::DoNotOptimize(FindPicE(stage, stage.path() + ".missing"));
}

void Capture(benchmark::State& state, Scene scene) {
  const Stage& stage = StageOf(scene);
  dm::Binding binding;
  for (auto _ : state) {
    dm::Captured area;
    if (!binding.Capture(0, 0, stage.width(), stage.height(), area)) state.SkipWithError("no capture");
    benchmark::DoNotOptimize(area.pixels.pixels);
  }
}

void ReadPicture(benchmark::State& state, Scene scene) {
  const Stage& stage = StageOf(scene);
  for (auto _ : state) {
    std::vector<std::uint8_t> data;
    HANDLE file = CreateFileA(stage.path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    data.resize(GetFileSize(file, nullptr));
    DWORD read = 0;
    ReadFile(file, data.data(), static_cast<DWORD>(data.size()), &read, nullptr);
    CloseHandle(file);
    match::Image image;
    if (!match::ReadBmp(data.data(), data.size(), image)) state.SkipWithError("no picture");
  }
}

void Search(benchmark::State& state, Scene scene) {
  const Stage& stage = StageOf(scene);
  dm::Binding binding;  // holds the captured pixels
  dm::Captured area;
  binding.Capture(0, 0, stage.width(), stage.height(), area);
  match::Workers workers;  // kept from search to search, as the plugin keeps them
  for (auto _ : state) {
    match::Found found;
    if (!match::FindPicture(area.pixels, stage.picture(), {5, 5, 5}, 0.8, found, &workers)) {
      state.SkipWithError("not found");
    }
  }
}

#define PART(function, scene, iterations)                                                          \
  BENCHMARK_CAPTURE(function, scene, Scene::scene)->Unit(benchmark::kMillisecond)->UseRealTime() \
      ->Iterations(iterations)->Repetitions(3)->ReportAggregatesOnly(true)
PART(WholeCall, kDesktop, 20);
PART(Capture, kDesktop, 20);
PART(ReadPicture, kDesktop, 20);
PART(Search, kDesktop, 20);
PART(CallWithoutFile, kDesktop, 20);
PART(WholeCall, kNoise, 10);
PART(Capture, kNoise, 10);
PART(Search, kNoise, 10);

}  // namespace

int main(int argc, char** argv) {
  CoInitialize(nullptr);
  {
    plugin_test::Plugin plugin;
    if (!plugin.Valid()) {
      std::fprintf(stderr, "find_pic_bench: the plugin cannot be created\n");
      return 1;
    }
    thePlugin = &plugin;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theStage.reset();
    thePlugin = nullptr;
  }
  CoUninitialize();
  return 0;
}
