// Picture and text search on 1920 x 1080 screens, with OpenCV's matchTemplate (TM_SQDIFF, its own
// threads) on the same images, in the same run, as the baseline: each picture case reports its
// median time (ours_ms), OpenCV's (opencv_ms) and ours / OpenCV (ratio). The Windows build of this
// benchmark has no OpenCV and reports ours alone. Our searches keep their threads from search to
// search, as the plugin does (and as OpenCV keeps its own).
//
// Desktop cases: the search's everyday work, where the colour filter gives up nearly every place.
// The screen: a wallpaper gradient, windows with white client areas full of dark text-like
// strokes, grey title bars and buttons, and a taskbar with coloured icons. The picture: a 32 x 32
// icon (a shaded disc with a dark outline and a white mark, magenta corners) searched with delta
// 050505 and similarity 0.8, as the program's bitmap steps do. The text: four 12 x 16 characters
// in black, searched exactly, as the program's text steps do.
//
// Hard cases: screens where the picture's colours are everywhere, so that the filter gives up
// nothing and every place is compared: noise of two, four or eight colours with pictures of the
// same colours up to 256 x 256; noise of two colours whose places match 77 % of a picture's pixels,
// just short of the 80 % sought, so that places fail late (the worst case of comparing by planes);
// and photo-like fields (a smooth colour field with fine noise, a picture cut from another field;
// and a flat field whose noise makes every place match some 70 % of the picture, the worst case for
// pictures of many colours).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "components/plugin/match/dictionary.h"
#include "components/plugin/match/parallel.h"
#include "components/plugin/match/picture_match.h"
#include "components/plugin/match/picture_places.h"
#include "components/plugin/match/text_match.h"
#include "components/plugin/tests/match_test_util.h"
#include "scenes.h"

#ifdef TARVO_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using match::Image;
using namespace bench_scenes;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Four 12 x 16 characters with shapes of their own.
std::string BenchDictionary() {
  std::string text;
  const char* names[] = {"A", "B", "C", "D"};
  std::mt19937 random(99);
  for (const char* name : names) {
    text += std::string("[") + name + "]\n";
    for (int r = 0; r < 16; ++r) {
      for (int c = 0; c < 12; ++c) text += (r > 1 && r < 14 && c > 0 && c < 11 && random() % 5 < 2) ? '#' : '.';
      text += '\n';
    }
  }
  return text;
}

struct Scene {
  Image screen = Desktop(kWidth, kHeight);
  Image withIcon = screen;
  Image withText = screen;
  Image icon = Icon();
  match::Dictionary dictionary;
  Scene() {
    Image placed = icon;  // on the taskbar: its own background there
    for (auto& p : placed.pixels) if (p == 0xFF00FF) p = 0x202A3A;
    match_test::Paste(withIcon, placed, kWidth - 32 - 60, kHeight - 36);
    dictionary.Parse(BenchDictionary());
    FillRect(withText, kWidth - 302, kHeight - 202, 56, 20, 0xFFFFFF);  // text stands on a clean background
    match_test::DrawText(withText, dictionary, "ABCD", kWidth - 300, kHeight - 200, 0x000000, 1);
  }
};

const Scene& TheScene() {
  static const Scene scene;
  return scene;
}

void FindString(benchmark::State& state, bool present) {
  const Scene& s = TheScene();
  const Image& screen = present ? s.withText : s.screen;
  match::ColourRange black;
  match::ParseColour("000000-101010", black);
  match::Workers workers;
  for (auto _ : state) {
    match::Found found;
    const bool ok = match::FindString(match::ViewOf(screen), s.dictionary, "ABCD", black, 1.0, found, &workers);
    if (ok != present) state.SkipWithError("wrong result");
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK_CAPTURE(FindString, four_characters_absent, false)
    ->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(FindString, four_characters_present, true)
    ->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> times) {
  if (times.empty()) return 0;
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

#ifdef TARVO_HAVE_OPENCV
cv::Mat ToMat(const Image& image) {
  cv::Mat mat(image.height, image.width, CV_8UC3);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t p = image.At(x, y);
      mat.at<cv::Vec3b>(y, x) = cv::Vec3b(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF);
    }
  return mat;
}

// The baseline's median time on the same images: squared differences at every place and the best
// one, with OpenCV's own threads.
double OpenCvMs(const Image& screen, const Image& picture) {
  const cv::Mat s = ToMat(screen), p = ToMat(picture);
  cv::Mat result;
  std::vector<double> times;
  for (int i = 0; i < 3; ++i) {
    const auto start = Clock::now();
    cv::matchTemplate(s, p, result, cv::TM_SQDIFF);
    double best;
    cv::Point where;
    cv::minMaxLoc(result, &best, nullptr, &where, nullptr);
    benchmark::DoNotOptimize(where);
    times.push_back(MsSince(start));
  }
  return Median(times);
}
#endif

// FindPicture with delta 050505 and similarity 0.8, as the program's bitmap steps search; `at` is
// where it must find the picture, or null when it must find nothing. With SSE2 alone when `sse2`
// (the shipped build on a processor without AVX2).
void TimePicture(benchmark::State& state, const Image& screen, const Image& picture, const match::Found* at,
                 bool sse2 = false) {
  using match::places::Vectors;
  std::vector<double> times;
  match::Workers workers;  // kept from search to search, as the plugin keeps them
  for (auto _ : state) {
    const auto start = Clock::now();
    match::Found found;
    const bool ok = match::places::FindPictureBy(match::ViewOf(screen), picture, {5, 5, 5}, 0.8,
                                                 match::places::Compare::kAuto, sse2 ? Vectors::kSse2 : Vectors::kBest,
                                                 found, &workers);
    times.push_back(MsSince(start));
    if (ok != (at != nullptr) || (ok && (found.x != at->x || found.y != at->y))) state.SkipWithError("wrong result");
  }
  state.counters["ours_ms"] = Median(times);
#ifdef TARVO_HAVE_OPENCV
  state.counters["opencv_ms"] = OpenCvMs(screen, picture);
  state.counters["ratio"] = state.counters["ours_ms"] / state.counters["opencv_ms"];
#endif
}

void DesktopPicture(benchmark::State& state, bool present) {
  const Scene& s = TheScene();
  const match::Found at{kWidth - 32 - 60, kHeight - 36, 32, 32};
  TimePicture(state, present ? s.withIcon : s.screen, s.icon, present ? &at : nullptr);
}
BENCHMARK_CAPTURE(DesktopPicture, icon_absent, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK_CAPTURE(DesktopPicture, icon_present_bottom_right, true)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// ---- Hard cases ----

const Image& NoiseScreen(Kind kind) {
  static std::map<Kind, Image> screens;
  auto it = screens.find(kind);
  if (it == screens.end()) it = screens.emplace(kind, Noise(kind, kWidth, kHeight, 1000 + static_cast<int>(kind))).first;
  return it->second;
}

// A picture of the screen's kind that is not on it (for a photo-like screen: cut from another
// field), or pasted at the last place, bottom right.
void HardPicture(benchmark::State& state, Kind kind, int side, bool present, bool sse2 = false) {
  const Image field = Noise(kind, side + 8, side + 8, 7 + side);
  Image picture = match_test::Filled(side, side, 0);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) picture.pixels[static_cast<std::size_t>(y) * side + x] = field.At(x + 3, y + 5);
  // Every pixel counts: no transparent corner colour (which would leave a biased picture's few
  // white pixels alone to count).
  if (picture.At(side - 1, 0) == picture.At(0, 0)) picture.pixels[side - 1] = picture.At(0, 0) == 0 ? 0xFFFFFF : 0;
  if (!present) {
    TimePicture(state, NoiseScreen(kind), picture, nullptr, sse2);
    return;
  }
  Image screen = NoiseScreen(kind);
  match_test::Paste(screen, picture, kWidth - side, kHeight - side);
  const match::Found at{kWidth - side, kHeight - side, side, side};
  TimePicture(state, screen, picture, &at, sse2);
}

#define HARD_CASE(name, kind, side, present) \
  BENCHMARK_CAPTURE(HardPicture, name, kind, side, present)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)
HARD_CASE(black_white_32_absent, Kind::kBlackWhite, 32, false);
HARD_CASE(black_white_32_present_bottom_right, Kind::kBlackWhite, 32, true);
HARD_CASE(grey4_48_absent, Kind::kGrey4, 48, false);
HARD_CASE(black_white_128_absent, Kind::kBlackWhite, 128, false);
HARD_CASE(black_white_200_absent, Kind::kBlackWhite, 200, false);
HARD_CASE(black_white_256_absent, Kind::kBlackWhite, 256, false);
HARD_CASE(palette8_64_absent, Kind::kPalette8, 64, false);
HARD_CASE(palette8_256_absent, Kind::kPalette8, 256, false);
HARD_CASE(biased_128_absent, Kind::kBiased, 128, false);
HARD_CASE(biased_256_absent, Kind::kBiased, 256, false);
HARD_CASE(photo_64_absent, Kind::kPhoto, 64, false);
HARD_CASE(photo_256_absent, Kind::kPhoto, 256, false);
HARD_CASE(flat_noise_64_absent, Kind::kFlat, 64, false);
HARD_CASE(flat_noise_128_absent, Kind::kFlat, 128, false);
HARD_CASE(flat_noise_256_absent, Kind::kFlat, 256, false);
// The worst of them with SSE2 alone.
#define SSE2_CASE(name, kind, side) \
  BENCHMARK_CAPTURE(HardPicture, name, kind, side, false, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)
SSE2_CASE(sse2_black_white_256_absent, Kind::kBlackWhite, 256);
SSE2_CASE(sse2_biased_256_absent, Kind::kBiased, 256);
SSE2_CASE(sse2_photo_256_absent, Kind::kPhoto, 256);
SSE2_CASE(sse2_flat_noise_128_absent, Kind::kFlat, 128);

}  // namespace

BENCHMARK_MAIN();
