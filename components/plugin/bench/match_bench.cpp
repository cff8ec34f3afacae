// Picture and text search on 1920 x 1080 screens, with OpenCV's matchTemplate (TM_SQDIFF, its own
// threads) on the same images, in the same run, as the baseline: each picture case reports its
// median time (ours_ms), OpenCV's (opencv_ms) and ours / OpenCV (ratio). The Windows build of this
// benchmark has no OpenCV and reports ours alone.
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
// where it must find the picture, or null when it must find nothing.
void TimePicture(benchmark::State& state, const Image& screen, const Image& picture, const match::Found* at) {
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = Clock::now();
    match::Found found;
    const bool ok = match::FindPicture(match::ViewOf(screen), picture, {5, 5, 5}, 0.8, found);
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

enum class Kind {
  kBlackWhite,  // black or white, evenly
  kGrey4,       // four grey levels
  kPalette8,    // eight colours
  kBiased,      // black 86.8 % of the time, else white: two such pixels agree 77 % of the time
  kPhoto,       // a smooth colour field with fine noise
  kFlat,        // grey with noise of +-3 in red and +-4 in green and blue: two such pixels are within
                // the delta of each other 70 % of the time
};

std::uint32_t Rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
  return c(r) << 16 | c(g) << 8 | c(b);
}

Image Noise(Kind kind, int width, int height, unsigned seed) {
  Image image = match_test::Filled(width, height, 0);
  std::mt19937 random(seed);
  const std::uint32_t palette[] = {0x000000, 0xFFFFFF, 0x555555, 0xAAAAAA, 0xFF0000, 0x00C000, 0x0000FF, 0xE0E000};
  const double phase = seed % 97;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t& p = image.pixels[static_cast<std::size_t>(y) * width + x];
      switch (kind) {
        case Kind::kBlackWhite: p = palette[random() % 2]; break;
        case Kind::kGrey4: p = (random() % 4) * 0x555555; break;
        case Kind::kPalette8: p = palette[random() % 8]; break;
        case Kind::kBiased: p = random() % 1000 < 868 ? 0x000000 : 0xFFFFFF; break;
        case Kind::kPhoto: {
          const int n = static_cast<int>(random() % 5) - 2;
          p = Rgb(128 + static_cast<int>(100 * std::sin(x / 97.0 + phase) * std::cos(y / 131.0)) + n,
                  128 + static_cast<int>(90 * std::cos(x / 153.0 - phase) * std::sin(y / 71.0 + 1)) - n,
                  128 + static_cast<int>(80 * std::sin((x + y) / 111.0 + phase)) + n);
          break;
        }
        case Kind::kFlat:
          p = Rgb(128 + static_cast<int>(random() % 7) - 3, 128 + static_cast<int>(random() % 9) - 4,
                  128 + static_cast<int>(random() % 9) - 4);
          break;
      }
    }
  }
  return image;
}

const Image& NoiseScreen(Kind kind) {
  static std::map<Kind, Image> screens;
  auto it = screens.find(kind);
  if (it == screens.end()) it = screens.emplace(kind, Noise(kind, kWidth, kHeight, 1000 + static_cast<int>(kind))).first;
  return it->second;
}

// A picture of the screen's kind that is not on it (for a photo-like screen: cut from another
// field), or pasted at the last place, bottom right.
void HardPicture(benchmark::State& state, Kind kind, int side, bool present) {
  const Image field = Noise(kind, side + 8, side + 8, 7 + side);
  Image picture = match_test::Filled(side, side, 0);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) picture.pixels[static_cast<std::size_t>(y) * side + x] = field.At(x + 3, y + 5);
  // Every pixel counts: no transparent corner colour (which would leave a biased picture's few
  // white pixels alone to count).
  if (picture.At(side - 1, 0) == picture.At(0, 0)) picture.pixels[side - 1] = picture.At(0, 0) == 0 ? 0xFFFFFF : 0;
  if (!present) {
    TimePicture(state, NoiseScreen(kind), picture, nullptr);
    return;
  }
  Image screen = NoiseScreen(kind);
  match_test::Paste(screen, picture, kWidth - side, kHeight - side);
  const match::Found at{kWidth - side, kHeight - side, side, side};
  TimePicture(state, screen, picture, &at);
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

}  // namespace

BENCHMARK_MAIN();
