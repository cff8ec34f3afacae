// The plugin's picture and text matching on pixel buffers, against straightforward reference
// searches and hand-made cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/plugin/match/bmp.h"
#include "components/plugin/match/dictionary.h"
#include "components/plugin/match/parallel.h"
#include "components/plugin/match/picture_match.h"
#include "components/plugin/match/picture_places.h"
#include "components/plugin/match/text_match.h"
#include "match_test_util.h"

namespace {

using match::Found;
using match::Image;
using match_test::BmpFile;
using match_test::Filled;
using match_test::Paste;

// Fills a picture with 24-bit colours from a seeded generator, so a seed always gives the same
// picture. Different seeds give pictures unlikely to appear elsewhere on a screen by chance.
Image Pattern(int width, int height, unsigned seed) {
  Image image = Filled(width, height, 0);
  std::mt19937 random(seed);
  for (auto& p : image.pixels) p = random() & 0xFFFFFF;
  return image;
}

// ---- BMP files ----

TEST(Bmp, ReadsBottomUp24AndTopDown32WithRowPadding) {
  const Image picture = Pattern(3, 2, 1);  // 9 bytes a row in 24 bits: three bytes of padding
  // Each depth is written and then read back, and it must give back the exact size and pixel
  // values.
  for (int bits : {24, 32}) {
    const std::vector<std::uint8_t> file = BmpFile(picture, bits);
    Image read;
    ASSERT_TRUE(match::ReadBmp(file.data(), file.size(), read)) << bits;
    EXPECT_EQ(read.width, 3);
    EXPECT_EQ(read.height, 2);
    EXPECT_EQ(read.pixels, picture.pixels) << bits;
  }
}

TEST(Bmp, Reads32BitFieldsWithPlainMasksOnly) {
  std::vector<std::uint8_t> file = BmpFile(Pattern(2, 2, 2), 32);
  // Offset 30 holds the compression field of the 40-byte info header, which begins at offset 14.
  file[30] = 3;  // BI_BITFIELDS; masks follow the 40-byte header
  // Little-endian masks 0x00FF0000, 0x0000FF00 and 0x000000FF, for red, green and blue in that
  // order.
  const std::uint8_t masks[12] = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0};
  file.insert(file.begin() + 54, masks, masks + 12);
  // The 12 inserted bytes push the pixel data back, so its offset becomes 54 + 12 = 66.
  file[10] = 66;
  Image read;
  EXPECT_TRUE(match::ReadBmp(file.data(), file.size(), read));
  file[54] = 0xFF;  // red mask no longer 0x00FF0000
  EXPECT_FALSE(match::ReadBmp(file.data(), file.size(), read));
}

TEST(Bmp, RefusesWhatIsNotAComplete24Or32BitPicture) {
  const std::vector<std::uint8_t> good = BmpFile(Pattern(4, 4, 3), 24);
  struct Case {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  } cases[] = {
      {"not BM", 0, 'X'},           {"8 bits a pixel", 28, 8},      {"RLE compressed", 30, 1},
      {"zero width", 18, 0},         {"two planes", 26, 2},          {"header size 12", 14, 12},
      {"pixel data past the end", 11, 0x10}, {"width beyond the limit", 20, 0x10},
      {"negative width", 21, 0x80},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> file = good;
    // Each case changes one byte of a good 4x4 file. For example, 0x10 at byte 20 makes the width
    // 4 + 16 * 65536 = 1048580, 0x80 at byte 21 sets the sign bit of the width, and 0x10 at byte
    // 11 adds 4096 to the pixel data offset.
    file[c.at] = c.value;
    // A zero width needs all four bytes of the little-endian width field cleared, not just the
    // lowest one.
    if (c.at == 18) file[19] = file[20] = file[21] = 0;
    Image read;
    // Set in advance so that a refused file can be shown to leave the output alone.
    read.width = 77;
    EXPECT_FALSE(match::ReadBmp(file.data(), file.size(), read)) << c.what;
    EXPECT_EQ(read.width, 77) << c.what;  // untouched
  }
  Image read;
  // Cut-off sizes from empty to one byte short must all be refused, and that includes exactly the
  // 54 header bytes.
  for (std::size_t size : {std::size_t{0}, std::size_t{10}, std::size_t{54}, good.size() - 1}) {
    EXPECT_FALSE(match::ReadBmp(good.data(), size, read)) << size;
  }
  EXPECT_FALSE(match::ReadBmp(nullptr, 100, read));
}

// ---- Colour texts ----

TEST(ColourText, DeltaAndColourFormats) {
  match::Delta d;
  // A delta is exactly six hex digits, two for each channel, in either case.
  ASSERT_TRUE(match::ParseDelta("050a0F", d));
  EXPECT_EQ(d.r, 5);
  EXPECT_EQ(d.g, 10);
  EXPECT_EQ(d.b, 15);
  match::ColourRange c;
  ASSERT_TRUE(match::ParseColour("ffffff-000000", c));
  EXPECT_EQ(c.colour, 0xFFFFFFu);
  EXPECT_EQ(c.delta.r, 0);
  ASSERT_TRUE(match::ParseColour("1a2B3c-102030", c));
  EXPECT_EQ(c.colour, 0x1A2B3Cu);
  EXPECT_EQ(c.delta.b, 0x30);
  // When no delta is given, every channel gets a delta of zero.
  ASSERT_TRUE(match::ParseColour("00ff00", c));
  EXPECT_EQ(c.delta.g, 0);
  for (const char* bad : {"", "05050", "0505050", "05 505", "0x0505", "g50505"}) {
    EXPECT_FALSE(match::ParseDelta(bad, d)) << bad;
  }
  // A colour is six hex digits, optionally followed by '-' and a six-digit delta. Anything after
  // that, a second delta or another separator is refused.
  for (const char* bad : {"", "ffffff-", "ffffff-00000", "ffffff+000000", "fffff-000000", "ffffff-000000|",
                          "ffffff-000000-000000", "zzzzzz-000000"}) {
    EXPECT_FALSE(match::ParseColour(bad, c)) << bad;
  }
}

TEST(ColourText, RequiredMatchesRoundsUpWithoutFloatingPointNoise) {
  // The required count is similarity times the pixel count, rounded up: 0.8 * 11 = 8.8 gives 9.
  EXPECT_EQ(match::RequiredMatches(0.8, 10), 8);
  EXPECT_EQ(match::RequiredMatches(0.8, 11), 9);
  EXPECT_EQ(match::RequiredMatches(1.0, 1024), 1024);
  EXPECT_EQ(match::RequiredMatches(0.7, 100), 70);
  // Similarity is held to the range 0 to 1 of the pixels, so 1.5 of 9 gives 9 and -1 gives 0.
  EXPECT_EQ(match::RequiredMatches(1.5, 9), 9);
  EXPECT_EQ(match::RequiredMatches(-1, 9), 0);
}

// ---- Pictures ----

// Every way of comparing places, each with the widest vectors the processor has and with SSE2.
struct Way {
  match::places::Compare compare;
  match::places::Vectors vectors;
  const char* name;
};
const Way kWays[] = {
    {match::places::Compare::kAuto, match::places::Vectors::kBest, "auto"},
    {match::places::Compare::kPixels, match::places::Vectors::kBest, "pixels"},
    {match::places::Compare::kPixels, match::places::Vectors::kSse2, "pixels sse2"},
    {match::places::Compare::kPlanes, match::places::Vectors::kBest, "planes"},
    {match::places::Compare::kPlanes, match::places::Vectors::kSse2, "planes sse2"},
};

// Checks every way against the reference search on one case.
void ExpectAsReference(const Image& screen, const Image& picture, match::Delta delta, double similarity,
                       const std::string& label) {
  Found want{};
  // The reference alone decides whether there is a match. When there is one, every way must report
  // that same first place, not just any place that matches.
  const bool wanted = match_test::ReferenceFindPicture(screen, picture, delta, similarity, want);
  for (const Way& way : kWays) {
    Found got{};
    const bool found =
        match::places::FindPictureBy(match::ViewOf(screen), picture, delta, similarity, way.compare, way.vectors, got);
    ASSERT_EQ(found, wanted) << label << ", " << way.name;
    if (found) {
      ASSERT_EQ(got.x, want.x) << label << ", " << way.name;
      ASSERT_EQ(got.y, want.y) << label << ", " << way.name;
    }
  }
}

TEST(FindPicture, AgreesWithTheReferenceSearchOnRandomCases) {
  std::mt19937 random(7);
  // 0x204060 and 0x224462 differ by 2, 4 and 2 in red, green and blue. That is close to the random
  // deltas below, so some places pass on some channels and fail on others.
  const std::uint32_t palette[] = {0x000000, 0xFFFFFF, 0x204060, 0x224462, 0x807060, 0xFF0000};
  for (int round = 0; round < 400; ++round) {
    const int sw = 8 + random() % 40, sh = 8 + random() % 30;
    const int pw = 1 + random() % 7, ph = 1 + random() % 7;
    Image screen = Filled(sw, sh, 0), picture = Filled(pw, ph, 0);
    const int colours = 2 + random() % 5;
    for (auto& p : screen.pixels) p = palette[random() % colours];
    for (auto& p : picture.pixels) p = palette[random() % colours];
    // Half the rounds paste a copy so that matches exist. The paste is skipped when the picture is
    // larger than the screen.
    if (round % 2 == 0 && pw <= sw && ph <= sh) {
      Paste(screen, picture, random() % (sw - pw + 1), random() % (sh - ph + 1));
    }
    const match::Delta delta{static_cast<int>(random() % 4), static_cast<int>(random() % 4), 2};
    // Similarity is one of 0.5, 0.6 and so on up to 1.0.
    const double similarity = 0.5 + (random() % 6) * 0.1;
    ExpectAsReference(screen, picture, delta, similarity, "round " + std::to_string(round));
  }
}

// Pictures cut from noise of a few colours (of many colours; of few values in each channel), some
// wider than 128 columns, on screens wider than a group of places compared at once, sought at
// exactly the best count that a place reaches, and at one more. Some copies stand at the last place
// of screens whose places end one past a multiple of 64.
TEST(FindPicture, AgreesWithTheReferenceSearchOnFewColourNoiseAndLargePictures) {
  std::mt19937 random(11);
  const match::Delta delta{2, 4, 3};
  for (int round = 0; round < 36; ++round) {
    const int kind = round % 6;  // 0-3: four to ten colours; 4: many colours; 5: few values a channel
    auto pixel = [&]() -> std::uint32_t {
      if (kind == 4) return (random() % 200) * 0x010305 + (random() % 2) * 0x030303;
      if (kind == 5) return 0x604020 + (random() % 8) * 0x020000 + (random() % 8) * 0x000200 + (random() % 8) * 2;
      return (random() % (2 + kind)) * 0x010305 + (random() % 2) * 0x030303;
    };
    const int pw = round % 3 == 0 ? 130 + random() % 20 : 1 + random() % 70;
    const int ph = 1 + random() % 20;
    // Every fourth round the screen is the picture width plus 64k, which gives 64k + 1 places in
    // each row. The copy then stands at px = sw - pw, the last of them.
    const int sw = round % 4 == 3 ? pw + 64 * (1 + random() % 4) : 150 + random() % 200;
    const int sh = ph + random() % 30;
    Image screen = Filled(sw, sh, 0);
    for (auto& p : screen.pixels) p = pixel();
    const int px = round % 4 == 3 ? sw - pw : random() % (sw - pw + 1), py = random() % (sh - ph + 1);
    // Of many colours: the copy's green is 3 off, within the delta for green alone.
    const std::uint32_t off = kind >= 4 ? 0x000300 : 0;
    Image picture = Filled(pw, ph, 0);
    for (int y = 0; y < ph; ++y)
      for (int x = 0; x < pw; ++x) picture.pixels[y * pw + x] = screen.At(px + x, py + y) + off;
    if (round % 4 == 1) {  // transparent corners
      // The four indices are the top-left, top-right, bottom-left and bottom-right corners. Giving
      // them one shared colour makes that colour the corner colour.
      for (int i : {0, pw - 1, (ph - 1) * pw, ph * pw - 1}) picture.pixels[i] = 0xFF00FF;
    }
    // About a fifth of the pixels are redrawn at random, so the copy usually no longer agrees
    // everywhere.
    for (int i = 0; i < pw * ph / 5; ++i) picture.pixels[random() % (pw * ph)] = pixel();
    // The reference sets counted to the number of picture pixels that take part. best keeps the
    // highest agreeing count found over all places.
    int best = 0, counted = 0;
    for (int y = 0; y + ph <= sh; ++y)
      for (int x = 0; x + pw <= sw; ++x) best = std::max(best, match_test::ReferenceMatches(screen, picture, delta, x, y, counted));
    // A similarity of best/counted requires exactly the best count, so at least one place passes.
    // best+1 asks for one more pixel than any place reaches, which shows an off-by-one in the
    // required count.
    for (int required : {best, best + 1}) {
      ExpectAsReference(screen, picture, delta, 1.0 * required / counted,
                        "round " + std::to_string(round) + ", " + std::to_string(required) + " of " +
                            std::to_string(counted));
    }
  }
}

// Black and white noise everywhere: every place passes the colour filter and the rows of places
// are shared among threads. Copies of the picture with exactly as many wrong pixels as allowed, and
// one more.
TEST(FindPicture, NoiseComparedOnThreadsGivesTheFirstMatchAtTheExactMissCount) {
  std::mt19937 random(21);
  Image screen = Filled(1200, 700, 0), picture = Filled(40, 30, 0);
  for (auto& p : screen.pixels) p = random() % 2 ? 0xFFFFFF : 0;
  for (auto& p : picture.pixels) p = random() % 2 ? 0xFFFFFF : 0;
  picture.pixels[0] = 0xFFFFFF;  // no transparent corners: all 1200 pixels count, 240 may miss at 0.8
  picture.pixels[39] = 0;
  // The wrong pixels fill the rows compared first (0, 16, 8, 24, 4, 12, then 20), so that the last
  // place to fail would be given up too early if the search miscounted what is left to compare.
  auto plant = [&](int x, int y, int wrong) {
    Image copy = picture;
    int i = 0;
    for (int row : {0, 16, 8, 24, 4, 12, 20})
      for (int column = 0; column < 40 && i < wrong; ++column, ++i) copy.pixels[row * 40 + column] ^= 0xFFFFFF;
    Paste(screen, copy, x, y);
  };
  // 0.8 of 1200 pixels means 960 must agree. The copy at (30,400) misses one pixel too many, the
  // one at (1000,600) passes exactly, and the exact copy at (20,601) lies in a later row, so
  // (1000,600) is the first match.
  plant(30, 400, 241);
  plant(1000, 600, 240);
  plant(20, 601, 0);
  match::Workers kept;  // as the plugin keeps them, from search to search
  // Each way runs once without workers and once with the same Workers object reused across all the
  // ways.
  for (match::Workers* workers : {static_cast<match::Workers*>(nullptr), &kept}) {
    for (const Way& way : kWays) {
      Found f;
      ASSERT_TRUE(match::places::FindPictureBy(match::ViewOf(screen), picture, {5, 5, 5}, 0.8, way.compare,
                                               way.vectors, f, workers))
          << way.name;
      EXPECT_EQ(f.x, 1000) << way.name;
      EXPECT_EQ(f.y, 600) << way.name;
    }
  }
}

TEST(Workers, RunEveryTaskOnceAndComeBackForTheNextRun) {
  match::Workers workers;
  const unsigned capacity = match::Workers::Capacity();
  for (unsigned round = 0; round < 200; ++round) {
    // The task count cycles from 1 to capacity + 2.
    const unsigned count = 1 + round % (capacity + 2);  // also more tasks than threads
    // There is one atomic counter for each task, because tasks can run on different threads at the
    // same time.
    std::vector<std::atomic<int>> runs(count);
    workers.Run(count, [&](unsigned k) { runs[k].fetch_add(1); });
    // Every task index must have run exactly once by the time Run returns.
    for (unsigned k = 0; k < count; ++k) ASSERT_EQ(runs[k].load(), 1) << "round " << round << ", task " << k;
  }
  // A task that throws: the others still run, and the exception comes out once they have returned.
  for (unsigned thrower : {0u, capacity - 1}) {
    std::vector<std::atomic<int>> runs(capacity);
    EXPECT_THROW(workers.Run(capacity,
                             [&](unsigned k) {
                               runs[k].fetch_add(1);
                               if (k == thrower) throw std::runtime_error("task");
                             }),
                 std::runtime_error);
    for (unsigned k = 0; k < capacity; ++k) EXPECT_EQ(runs[k].load(), 1) << "task " << k;
  }
}

TEST(FindPicture, DeltaIsPerChannelAndSimilarityCountsPixels) {
  Image picture = Pattern(10, 10, 4);
  Image shifted = picture;
  // The 0xFEFEFE mask keeps bits from crossing channels while halving, so each channel ends in
  // 5..127. Adding 5 later then gives at most 132 and never carries into the next channel.
  for (auto& p : shifted.pixels) p = ((p & 0xFEFEFE) >> 1) | 0x050505;  // keep room to shift
  picture = shifted;
  for (auto& p : shifted.pixels) p += 0x050505;  // every channel 5 higher
  Image screen = Filled(200, 100, 0x102030);
  Paste(screen, shifted, 150, 60);
  Found f;
  EXPECT_TRUE(match::FindPicture(match::ViewOf(screen), picture, {5, 5, 5}, 1.0, f));
  EXPECT_EQ(f.x, 150);
  EXPECT_EQ(f.y, 60);
  // A green delta of 4 is one short of the shift of 5, so no place matches at 1.0.
  EXPECT_FALSE(match::FindPicture(match::ViewOf(screen), picture, {5, 4, 5}, 1.0, f));

  Image damaged = picture;
  // Flipping the top bit of each channel moves it by 128, far beyond the delta.
  for (int i = 0; i < 20; ++i) damaged.pixels[i * 5] ^= 0x808080;  // 20 of 100 pixels wrong
  Paste(screen, damaged, 10, 10);
  // 0.8 of 100 needs 80 agreeing pixels, which the damaged copy has, and (10,10) comes before
  // (150,60) in row order.
  EXPECT_TRUE(match::FindPicture(match::ViewOf(screen), picture, {5, 5, 5}, 0.8, f));
  EXPECT_EQ(f.x, 10);
  EXPECT_EQ(f.y, 10);
  // 0.81 of 100 needs 81 pixels, one more than the damaged copy offers.
  EXPECT_TRUE(match::FindPicture(match::ViewOf(screen), picture, {5, 5, 5}, 0.81, f));
  EXPECT_EQ(f.x, 150) << "at 0.81 only the undamaged copy matches";
}

TEST(FindPicture, CornerColourIsTransparentUnlessItIsTheOnlyColour) {
  Image icon = Filled(8, 8, 0xFF00FF);  // magenta frame, a cross inside
  // The cross is four pixels along row 4 and four down column 4, at positions 2 to 5.
  for (int i = 2; i < 6; ++i) icon.pixels[4 * 8 + i] = icon.pixels[i * 8 + 4] = 0x0000FF;
  Image screen = Filled(60, 40, 0xC0C0C0);
  Image onScreen = icon;
  // The frame on screen is green while the icon's is magenta, so a zero-delta match at 1.0 is
  // possible only if the frame is skipped.
  for (auto& p : onScreen.pixels) if (p == 0xFF00FF) p = 0x00FF00;  // another background
  Paste(screen, onScreen, 30, 20);
  Found f;
  ASSERT_TRUE(match::FindPicture(match::ViewOf(screen), icon, {0, 0, 0}, 1.0, f));
  EXPECT_EQ(f.x, 30);
  EXPECT_EQ(f.y, 20);

  const Image red = Filled(5, 5, 0xFF0000);  // one colour: every pixel counts
  // The grey screen holds no red yet, so a match here would mean the single corner colour had been
  // skipped.
  EXPECT_FALSE(match::FindPicture(match::ViewOf(screen), red, {0, 0, 0}, 1.0, f));
  Paste(screen, red, 3, 4);
  ASSERT_TRUE(match::FindPicture(match::ViewOf(screen), red, {0, 0, 0}, 1.0, f));
  EXPECT_EQ(f.x, 3);
  EXPECT_EQ(f.y, 4);
}

TEST(FindPicture, FirstMatchByRowsThenColumnsAndNothingForImpossibleSearches) {
  const Image picture = Pattern(6, 6, 5);
  Image screen = Filled(100, 80, 0);
  Paste(screen, picture, 70, 30);
  // Row 10 comes before row 30, and x 20 comes before x 70 within row 30, so (90,10) is the first
  // place even though its x is the largest.
  Paste(screen, picture, 20, 30);
  Paste(screen, picture, 90, 10);
  Found f;
  ASSERT_TRUE(match::FindPicture(match::ViewOf(screen), picture, {0, 0, 0}, 1.0, f));
  EXPECT_EQ(f.x, 90);
  EXPECT_EQ(f.y, 10);
  match::ImageView lower = match::ViewOf(screen);
  // The view starts at screen row 20 and is 60 rows high. The copy at row 10 no longer fits inside
  // it, so the first match is the copy at screen row 30, reported as y 10 relative to the view.
  lower.pixels = screen.pixels.data() + 20 * screen.width;
  lower.height = 60;
  ASSERT_TRUE(match::FindPicture(lower, picture, {0, 0, 0}, 1.0, f));
  EXPECT_EQ(f.x, 20);
  EXPECT_EQ(f.y, 10);

  // 101 columns is one more than the screen's 100.
  const Image big = Pattern(101, 5, 6);
  EXPECT_FALSE(match::FindPicture(match::ViewOf(screen), big, {0, 0, 0}, 0.5, f));
  // An empty picture, a NaN similarity and an empty screen view each give no match.
  EXPECT_FALSE(match::FindPicture(match::ViewOf(screen), Image{}, {0, 0, 0}, 0.5, f));
  EXPECT_FALSE(match::FindPicture(match::ViewOf(screen), picture, {0, 0, 0}, std::nan(""), f));
  EXPECT_FALSE(match::FindPicture(match::ImageView{}, picture, {0, 0, 0}, 1.0, f));
}

TEST(FindPicture, LargeScreensCountedByThreadsStillGiveTheFirstMatch) {
  Image screen = Pattern(1500, 900, 8);  // over a million pixels: the count is shared out
  Image picture = Pattern(20, 16, 9);
  for (int i : {0, 19, 300, 319}) picture.pixels[i] = 0x00FF00;  // transparent corners
  Found f;
  Paste(screen, picture, 1480, 884);  // the very last place
  ASSERT_TRUE(match::FindPicture(match::ViewOf(screen), picture, {5, 5, 5}, 0.8, f));
  EXPECT_EQ(f.x, 1480);
  EXPECT_EQ(f.y, 884);
  // (900,499) lies in an earlier row than (3,500), so it must win despite its larger x, wherever
  // the rows are split among threads.
  Paste(screen, picture, 3, 500);
  Paste(screen, picture, 900, 499);
  ASSERT_TRUE(match::FindPicture(match::ViewOf(screen), picture, {5, 5, 5}, 0.8, f));
  EXPECT_EQ(f.x, 900);
  EXPECT_EQ(f.y, 499);
}

// ---- Dictionaries ----

TEST(Dictionary, ParsesGridsCommentsCrLfAndDoubleByteNames) {
  match::Dictionary d;
  ASSERT_TRUE(d.Parse(match_test::SampleDictionaryText()));
  const match::Glyph* one = d.Find("1");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->width, 3);
  EXPECT_EQ(one->height, 5);
  // The first row sets only the middle column, with column 0 held in the lowest bit.
  EXPECT_EQ(one->rows[0], 0b010u);
  EXPECT_EQ(one->rows[1], 0b011u);  // "##." : columns 0 and 1
  EXPECT_EQ(one->rows[4], 0b111u);
  const match::Glyph* a = d.Find("\xB0\xA1");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->width, 5);
  // A character that is not in the file is not found, and neither is the lead byte of a two-byte
  // name on its own.
  EXPECT_EQ(d.Find("3"), nullptr);
  EXPECT_EQ(d.Find("\xB0"), nullptr);

  // Names and rows may have blanks and tabs around them, and the brackets themselves can be names:
  // the space, '[' and ']'.
  ASSERT_TRUE(d.Parse("  [ ]  \n ... \n...\t\n[[]\n#\n[]]\n#\n"));
  // A row of dots gives an all-zero row.
  EXPECT_EQ(d.Find(" ")->rows[0], 0u);
  EXPECT_NE(d.Find("["), nullptr);
  EXPECT_NE(d.Find("]"), nullptr);
}

TEST(Dictionary, AFileThatBreaksARuleLoadsNothing) {
  const std::string row64(64, '#'), row65(65, '.');
  std::string tall = "[t]\n";
  // 65 one-column rows, one more than 64.
  for (int i = 0; i < 65; ++i) tall += "#\n";
  const std::string cases[] = {
      "",
      "; only a comment\n\n",
      "#.#\n[a]\n#\n",             // a row before any header
      "[a]\n##\n#\n",              // rows of different widths
      "[a]\n#x#\n",                // a cell that is neither '#' nor '.'
      "[a]\n" + row65 + "\n",      // too wide
      tall,                        // too high
      "[a]\n[b]\n#\n",             // a header without rows
      "[b]\n#\n[a]\n",             // the last header without rows
      "[a]\n#\n[a]\n.\n",          // defined twice
      "[ab]\n#\n",                 // two characters in one header
      "[]\n#\n",                   // no character
      std::string("[a]\n#\0#\n", 8),
  };
  for (const std::string& text : cases) {
    match::Dictionary d;
    // Each dictionary first holds a valid entry, so a failed parse is shown to clear what was
    // there, not merely to add nothing.
    ASSERT_TRUE(d.Parse("[z]\n#\n"));
    EXPECT_FALSE(d.Parse(text)) << text;
    EXPECT_TRUE(d.Empty()) << text;
  }
  match::Dictionary d;
  // 64 columns is the widest row accepted, and it sets all 64 bits.
  EXPECT_TRUE(d.Parse("[w]\n" + row64 + "\n"));
  EXPECT_EQ(d.Find("w")->rows[0], ~std::uint64_t{0});
}

TEST(Dictionary, SplitsGbkTextIntoCharacters) {
  // The two two-byte sequences each stay whole, while 'a' and '1' are parts of their own, which
  // makes four.
  const auto parts = match::SplitCharacters("a\xB0\xA1" "1\xD6\xD0");
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[1], "\xB0\xA1");
  EXPECT_EQ(parts[3], "\xD6\xD0");
  EXPECT_EQ(match::SplitCharacters("\xB0").size(), 1u);  // a lone lead byte at the end
  EXPECT_TRUE(match::SplitCharacters("").empty());
}

// ---- Texts ----

class FindText : public ::testing::Test {
 protected:
  // Every test in this fixture searches with the sample dictionary. If parsing fails, the test
  // stops.
  void SetUp() override { ASSERT_TRUE(dictionary.Parse(match_test::SampleDictionaryText())); }

  bool Find(const Image& screen, std::string_view text, const char* colour, double similarity, Found& f) {
    match::ColourRange range;
    // EXPECT is used instead of ASSERT because gtest's ASSERT macros can only be used in functions
    // that return void.
    EXPECT_TRUE(match::ParseColour(colour, range));
    return match::FindString(match::ViewOf(screen), dictionary, text, range, similarity, f);
  }

  match::Dictionary dictionary;
};

TEST_F(FindText, FindsTheWholeTextWithGapsAndReportsItsBox) {
  Image screen = Filled(300, 100, 0x000000);
  const char* text = "12\xB0\xA1" "7";
  match_test::DrawText(screen, dictionary, text, 200, 40, 0xFFFFFF, 1);
  // The first two characters of the text are drawn alone at an earlier row, and that partial copy
  // must not be reported.
  match_test::DrawText(screen, dictionary, "12", 10, 10, 0xFFFFFF, 1);  // a start of the text, alone
  Found f;
  ASSERT_TRUE(Find(screen, text, "ffffff-000000", 1.0, f));
  EXPECT_EQ(f.x, 200);
  EXPECT_EQ(f.y, 40);
  // Four glyph widths and three one-pixel gaps add up to 17.
  EXPECT_EQ(f.width, 3 + 1 + 3 + 1 + 5 + 1 + 3);
  EXPECT_EQ(f.height, 5);
  // The right characters in the wrong order are not found.
  EXPECT_FALSE(Find(screen, "21", "ffffff-000000", 1.0, f));
  EXPECT_FALSE(Find(screen, "13", "ffffff-000000", 1.0, f)) << "3 is not in the dictionary";
  EXPECT_FALSE(Find(screen, "", "ffffff-000000", 1.0, f));
  // Red with no delta does not match white text.
  EXPECT_FALSE(Find(screen, text, "ff0000-000000", 1.0, f));
}

TEST_F(FindText, GapsUpToHalfTheHeightAndColourWithinItsDelta) {
  Image screen = Filled(120, 30, 0x303030);
  match_test::DrawText(screen, dictionary, "17", 5, 2, 0x80A0C0, 2);   // gap 2: within 5 / 2
  match_test::DrawText(screen, dictionary, "27", 5, 15, 0x80A0C0, 3);  // gap 3: too wide
  Found f;
  // 82a2c2 is 2 away from 80a0c0 in every channel, so a delta of 02 passes and a red delta of 01
  // fails.
  ASSERT_TRUE(Find(screen, "17", "82a2c2-020202", 1.0, f));
  EXPECT_EQ(f.x, 5);
  EXPECT_EQ(f.y, 2);
  EXPECT_FALSE(Find(screen, "17", "82a2c2-010202", 1.0, f));
  EXPECT_FALSE(Find(screen, "27", "80a0c0", 1.0, f));
  // MaxGap is half the height rounded down, but never below 1: a height of 5 gives 2, and 1 gives
  // 1.
  EXPECT_EQ(match::MaxGap(5), 2);
  EXPECT_EQ(match::MaxGap(1), 1);
}

TEST_F(FindText, BackgroundPixelsMustNotBeTextColourAndSimilarityAllowsMisses) {
  Image screen = Filled(80, 20, 0x000000);
  match_test::DrawText(screen, dictionary, "\xD6\xD0\xB0\xA1", 40, 5, 0xFFFFFF);
  Found f;
  ASSERT_TRUE(Find(screen, "\xD6\xD0\xB0\xA1", "ffffff", 1.0, f));
  screen.pixels[5 * 80 + 40] = 0xFFFFFF;  // a '.' of the first character now in the text colour
  EXPECT_FALSE(Find(screen, "\xD6\xD0\xB0\xA1", "ffffff", 1.0, f));
  ASSERT_TRUE(Find(screen, "\xD6\xD0\xB0\xA1", "ffffff", 0.96, f));  // 24 of 25 pixels agree
  EXPECT_EQ(f.x, 40);
  // 0.97 of 25 is 24.25, which rounds up to 25 agreeing pixels, so the one changed pixel fails the
  // text.
  EXPECT_FALSE(Find(screen, "\xD6\xD0\xB0\xA1", "ffffff", 0.97, f));
}

TEST_F(FindText, TextAtTheEdgesOfTheBufferIsFound) {
  Image screen = Filled(70, 5, 0x000000);  // exactly one text high
  // Three 3-wide glyphs drawn with no gaps, starting 9 columns from the edge, end exactly at
  // column 70, which DrawText returns.
  const int end = match_test::DrawText(screen, dictionary, "712", 70 - 9, 0, 0xFFFFFF);
  ASSERT_EQ(end, 70);
  Found f;
  ASSERT_TRUE(Find(screen, "712", "ffffff", 1.0, f));
  EXPECT_EQ(f.x, 61);
  // The same place must be reported when misses are allowed.
  ASSERT_TRUE(Find(screen, "712", "ffffff", 0.9, f));
  EXPECT_EQ(f.x, 61);
  // A buffer 4 rows high is one row short of the 5-row glyph.
  Image tiny = Filled(3, 4, 0);
  EXPECT_FALSE(Find(tiny, "1", "ffffff", 1.0, f));
}

TEST_F(FindText, LargeScreensMaskedByThreadsStillGiveTheFirstPlace) {
  Image screen = Filled(1600, 1000, 0x000000);
  for (std::size_t i = 0; i < screen.pixels.size(); i += 7) screen.pixels[i] = 0xFFFFFF;  // scattered text colour
  // Clears the 9x5 corner of scattered pixels before drawing, so the text is exact there: 1591 + 9
  // = 1600 and 995 + 5 = 1000.
  Paste(screen, Filled(9, 5, 0x000000), 1591, 995);
  match_test::DrawText(screen, dictionary, "7\xB0\xA1", 1591, 995, 0xFFFFFF, 1);  // ends at the very corner
  Found f;
  ASSERT_TRUE(Find(screen, "7\xB0\xA1", "ffffff-000000", 1.0, f));
  EXPECT_EQ(f.x, 1591);
  EXPECT_EQ(f.y, 995);
}

// Straight per-pixel search with the same rules, for random comparisons.
bool ReferenceFindText(const Image& screen, const match::Dictionary& d, const std::vector<const match::Glyph*>& text,
                       std::uint32_t ink, double similarity, int& foundX, int& foundY) {
  // The gap limit comes from the tallest glyph, and a start row is tried only where that glyph
  // fits.
  int tallest = 0;
  for (auto* g : text) tallest = std::max(tallest, g->height);
  const int gap = match::MaxGap(tallest);
  auto stands = [&](const match::Glyph* g, int x, int y) {
    if (x + g->width > screen.width || y + g->height > screen.height) return false;
    int agree = 0;
    for (int r = 0; r < g->height; ++r)
      for (int c = 0; c < g->width; ++c)
        agree += (((g->rows[r] >> c) & 1) != 0) == (screen.At(x + c, y + r) == ink);
    // Each glyph is judged on its own count, so misses are not pooled across the text.
    return agree >= match::RequiredMatches(similarity, g->width * g->height);
  };
  // Tries every gap from 0 up to the limit after the previous glyph, keeping the same row, and
  // backtracks. A narrow gap that fails further on therefore cannot hide a wider gap that
  // succeeds.
  std::function<bool(std::size_t, int, int)> rest = [&](std::size_t i, int end, int y) {
    if (i == text.size()) return true;
    for (int x = end; x <= end + gap; ++x)
      if (stands(text[i], x, y) && rest(i + 1, x + text[i]->width, y)) return true;
    return false;
  };
  (void)d;
  // Rows first, then columns, so the first hit is the first place the tested search must report.
  for (int y = 0; y + tallest <= screen.height; ++y)
    for (int x = 0; x < screen.width; ++x)
      if (stands(text[0], x, y) && rest(1, x + text[0]->width, y)) {
        foundX = x;
        foundY = y;
        return true;
      }
  return false;
}

TEST_F(FindText, AgreesWithTheReferenceSearchOnRandomCases) {
  std::mt19937 random(11);
  const char* characters[] = {"1", "2", "7", "\xB0\xA1", "\xD6\xD0"};
  for (int round = 0; round < 300; ++round) {
    // Screens are 40 to 139 columns wide and 6 to 25 rows high.
    Image screen = Filled(40 + random() % 100, 6 + random() % 20, 0);
    // A third of the pixels are ink, so chance matches appear once misses are allowed.
    for (auto& p : screen.pixels) p = random() % 3 == 0 ? 0xFFFFFF : 0;
    std::string text;
    std::vector<const match::Glyph*> glyphs;
    for (int n = 1 + random() % 3; n > 0; --n) {
      text += characters[random() % 5];
    }
    // Every character comes from the sample dictionary, so no glyph pointer is null.
    for (auto c : match::SplitCharacters(text)) glyphs.push_back(dictionary.Find(c));
    if (round % 2 == 0) {
      // Every other round draws the text with a gap of 0 to 2, at a row that leaves room for the
      // 5-row glyphs.
      match_test::DrawText(screen, dictionary, text, random() % 20, random() % (screen.height - 5), 0xFFFFFF,
                           random() % 3);
    }
    // Every third round asks for an exact match, and the others allow 0.8, 0.85 or 0.9.
    const double similarity = round % 3 == 0 ? 1.0 : 0.8 + (random() % 3) * 0.05;
    int wantX = 0, wantY = 0;
    const bool wanted = ReferenceFindText(screen, dictionary, glyphs, 0xFFFFFF, similarity, wantX, wantY);
    Found f;
    ASSERT_EQ(Find(screen, text, "ffffff", similarity, f), wanted) << "round " << round;
    if (wanted) {
      ASSERT_EQ(f.x, wantX) << "round " << round;
      ASSERT_EQ(f.y, wantY) << "round " << round;
    }
  }
}

}  // namespace
