// Picture and text search on a 1920 x 1080 desktop-like screen, with OpenCV's matchTemplate on the
// same images as the baseline. Medians come from the repetitions.
//
// The screen: a wallpaper gradient, windows with white client areas full of dark text-like
// strokes, grey title bars and buttons, and a taskbar with coloured icons. The picture: a 32 x 32
// icon (a shaded disc with a dark outline and a white mark, magenta corners) searched with delta
// 050505 and similarity 0.8, as the program's bitmap steps do. The text: four 12 x 16 characters
// in black, searched exactly, as the program's text steps do.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "components/plugin/match/dictionary.h"
#include "components/plugin/match/picture_match.h"
#include "components/plugin/match/text_match.h"
#include "components/plugin/tests/match_test_util.h"

#ifdef TARVO_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using match::Image;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void FillRect(Image& image, int x, int y, int w, int h, std::uint32_t colour) {
  for (int yy = y; yy < y + h && yy < image.height; ++yy)
    for (int xx = x; xx < x + w && xx < image.width; ++xx) image.pixels[static_cast<std::size_t>(yy) * image.width + xx] = colour;
}

Image Desktop() {
  Image screen = match_test::Filled(kWidth, kHeight, 0);
  std::mt19937 random(2024);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      screen.pixels[static_cast<std::size_t>(y) * kWidth + x] =
          static_cast<std::uint32_t>((20 + y * 60 / kHeight) << 16 | (60 + x * 80 / kWidth) << 8 | (120 + y * 100 / kHeight));
  const int windows[][4] = {{60, 40, 900, 620}, {700, 300, 1000, 650}, {200, 500, 640, 500}, {1300, 60, 560, 400}};
  for (const auto& w : windows) {
    FillRect(screen, w[0], w[1], w[2], 28, 0xD4D0C8);           // title bar
    FillRect(screen, w[0], w[1] + 28, w[2], w[3] - 28, 0xFFFFFF);  // client area
    for (int line = w[1] + 40; line + 12 < w[1] + w[3] - 40; line += 18) {  // text-like strokes
      for (int x = w[0] + 10; x < w[0] + w[2] - 20;) {
        const int word = 10 + random() % 50;
        for (int i = 0; i < word; ++i)
          if (random() % 3 != 0) FillRect(screen, x + i, line + random() % 12, 1, 1 + random() % 3, 0x000000 + (random() % 3) * 0x202020);
        x += word + 6;
      }
    }
    FillRect(screen, w[0] + w[2] - 180, w[1] + w[3] - 36, 75, 24, 0xE1E1E1);  // buttons
    FillRect(screen, w[0] + w[2] - 95, w[1] + w[3] - 36, 75, 24, 0xE1E1E1);
  }
  FillRect(screen, 0, kHeight - 40, kWidth, 40, 0x202A3A);  // taskbar with icons
  for (int x = 60; x < kWidth - 300; x += 48)
    for (int i = 0; i < 24; ++i)
      FillRect(screen, x + (i % 4) * 6, kHeight - 34 + (i / 4) * 5, 6, 5, (random() & 0xFFFFFF) | 0x404040);
  return screen;
}

Image Icon() {
  Image icon = match_test::Filled(32, 32, 0xFF00FF);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const int dx = x - 16, dy = y - 16, d2 = dx * dx + dy * dy;
      std::uint32_t& p = icon.pixels[y * 32 + x];
      if (d2 < 13 * 13) p = static_cast<std::uint32_t>((0xF0 - d2 / 2) << 16 | (0x80 + dy * 3) << 8 | 0x20);
      else if (d2 < 15 * 15) p = 0x101010;  // outline
      if (std::abs(dx) < 2 && dy > -8 && dy < 6) p = 0xFFFFFF;  // a white mark
      if (std::abs(dx) < 2 && dy >= 8 && dy < 10) p = 0xFFFFFF;
    }
  }
  return icon;
}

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
  Image screen = Desktop();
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

void FindPicture(benchmark::State& state, bool present) {
  const Scene& s = TheScene();
  const Image& screen = present ? s.withIcon : s.screen;
  for (auto _ : state) {
    match::Found found;
    const bool ok = match::FindPicture(match::ViewOf(screen), s.icon, {5, 5, 5}, 0.8, found);
    if (ok != present) state.SkipWithError("wrong result");
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK_CAPTURE(FindPicture, absent, false)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(FindPicture, present_bottom_right, true)
    ->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void FindString(benchmark::State& state, bool present) {
  const Scene& s = TheScene();
  const Image& screen = present ? s.withText : s.screen;
  match::ColourRange black;
  match::ParseColour("000000-101010", black);
  for (auto _ : state) {
    match::Found found;
    const bool ok = match::FindString(match::ViewOf(screen), s.dictionary, "ABCD", black, 1.0, found);
    if (ok != present) state.SkipWithError("wrong result");
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK_CAPTURE(FindString, four_characters_absent, false)
    ->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(FindString, four_characters_present, true)
    ->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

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

// The baseline: squared differences at every place and the best one (OpenCV's own threads, or one).
void OpenCvMatchTemplate(benchmark::State& state, bool present, int threads) {
  const Scene& s = TheScene();
  const cv::Mat screen = ToMat(present ? s.withIcon : s.screen);
  const cv::Mat icon = ToMat(s.icon);
  const int before = cv::getNumThreads();
  if (threads > 0) cv::setNumThreads(threads);
  cv::Mat result;
  for (auto _ : state) {
    cv::matchTemplate(screen, icon, result, cv::TM_SQDIFF);
    double best;
    cv::Point where;
    cv::minMaxLoc(result, &best, nullptr, &where, nullptr);
    benchmark::DoNotOptimize(where);
  }
  cv::setNumThreads(before);
}
BENCHMARK_CAPTURE(OpenCvMatchTemplate, absent, false, 0)
    ->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(OpenCvMatchTemplate, present_bottom_right, true, 0)
    ->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(OpenCvMatchTemplate, absent_one_thread, false, 1)
    ->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
#endif

}  // namespace

BENCHMARK_MAIN();
