// libFuzzer target: the picture search against the straightforward reference search on small
// screens made from the bytes, in every way of comparing places (by pixels, by colour or channel
// planes; the widest vectors and SSE2 alone). Any difference in what is found, or where, stops
// the run.
#include <cstddef>
#include <cstdint>

#include "components/plugin/match/picture_places.h"
#include "match_test_util.h"

namespace {

// Reads the bytes in turn, then goes on with a sequence seeded by them.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {
    for (std::size_t i = 0; i < size; ++i) state_ = state_ * 31 + data[i];
  }
  std::uint32_t Next() {
    if (at_ < size_) return data_[at_++];
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state_ >> 33) & 0xFF;
  }
  std::uint32_t Next(std::uint32_t below) { return Next() % below; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  std::uint64_t state_ = 1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes bytes(data, size);
  const int sw = 1 + static_cast<int>(bytes.Next(48)) + (bytes.Next(4) == 0 ? 256 : 0);  // past a group of places
  const int sh = 1 + static_cast<int>(bytes.Next(24));
  const int pw = 1 + static_cast<int>(bytes.Next(16));
  const int ph = 1 + static_cast<int>(bytes.Next(12));
  if (pw > sw || ph > sh) return 0;
  // Colours: a palette of a few (colour planes), few values in each channel (channel planes), or any.
  const std::uint32_t kind = bytes.Next(3);
  std::uint32_t palette[4];
  for (std::uint32_t& c : palette) c = bytes.Next() << 16 | bytes.Next() << 8 | bytes.Next();
  auto colour = [&]() -> std::uint32_t {
    if (kind == 0) return palette[bytes.Next(4)];
    if (kind == 1) return 0x402010 + bytes.Next(6) * 0x030000 + bytes.Next(6) * 0x000300 + bytes.Next(6) * 3;
    return bytes.Next() << 16 | bytes.Next() << 8 | bytes.Next();
  };
  match::Image screen = match_test::Filled(sw, sh, 0), picture = match_test::Filled(pw, ph, 0);
  for (auto& p : picture.pixels) p = colour();
  for (auto& p : screen.pixels) p = colour() | bytes.Next() << 24;  // the top byte never counts
  if (bytes.Next(2) == 0) {  // a copy, some of its pixels changed
    const int x = static_cast<int>(bytes.Next(static_cast<std::uint32_t>(sw - pw + 1)));
    const int y = static_cast<int>(bytes.Next(static_cast<std::uint32_t>(sh - ph + 1)));
    match_test::Paste(screen, picture, x, y);
    for (int changes = static_cast<int>(bytes.Next(4)); changes > 0; --changes) {
      screen.pixels[static_cast<std::size_t>(y + bytes.Next(ph)) * sw + x + bytes.Next(pw)] = colour();
    }
  }
  const match::Delta delta{static_cast<int>(bytes.Next(8)), static_cast<int>(bytes.Next(8)),
                           static_cast<int>(bytes.Next(8))};
  const double similarity = bytes.Next(4) == 0 ? 1.0 : 0.5 + bytes.Next(50) / 100.0;

  // The search also runs on a view into a wider buffer (as on part of a capture), past whose rows
  // it must not look.
  const int left = static_cast<int>(bytes.Next(3)), right = static_cast<int>(bytes.Next(3));
  match::Image wider = match_test::Filled(left + sw + right, sh, 0x123456);
  match_test::Paste(wider, screen, left, 0);
  const match::ImageView view{wider.pixels.data() + left, sw, sh, wider.width};

  match::Found want{};
  const bool wanted = match_test::ReferenceFindPicture(screen, picture, delta, similarity, want);
  using match::places::Compare;
  using match::places::Vectors;
  for (Compare compare : {Compare::kAuto, Compare::kPixels, Compare::kPlanes}) {
    for (Vectors vectors : {Vectors::kBest, Vectors::kSse2}) {
      match::Found got{};
      const bool found =
          match::places::FindPictureBy(view, picture, delta, similarity, compare, vectors, got);
      if (found != wanted || (found && (got.x != want.x || got.y != want.y))) __builtin_trap();
    }
  }
  return 0;
}
