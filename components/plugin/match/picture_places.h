// The picture search's second stage: comparing the picture at the places that the colour filter
// let through, several places at once. Internal to picture_match.cpp (and its tests).
//
// Two ways, both exact (a place's count of matching pixels is the plain one):
//  - by pixels: each counted picture pixel against the screen pixels under it at four or eight
//    neighbouring places in one vector operation; for pictures of any number of colours.
//  - by planes, for pictures of few colours (or of few values in each channel): bit planes of the
//    screen, one per picture colour (its bit set where the screen pixel is within the delta of that
//    colour; or one per channel value), and each counted picture pixel's plane bits under 128 or
//    256 neighbouring places added to their counts at once (picture_planes.cpp).
// Both take the picture in an order spread over it and give places up once more pixels have failed
// than the similarity allows (by planes: all the places of a group at once). The vector code is
// SSE2 (every x86 processor the program runs on has it), and AVX2 where the processor has it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "image.h"

namespace match {
class Workers;
}

namespace match::places {

struct CountedPixel {
  int offset;  // y * stride + x in the screen
  int x;
  int y;
  std::uint32_t colour;
};

// Which vector instructions to use: the widest that the processor has, or SSE2 alone (so that the
// tests check both on a processor that has both).
enum class Vectors { kBest, kSse2 };

// What a search needs to know to compare the picture at places.
struct Search {
  ImageView screen;
  int pictureWidth = 0;
  int pictureHeight = 0;
  const std::vector<CountedPixel>* pixels = nullptr;  // counted pixels, in comparing order
  Delta delta;
  int required = 0;  // matches needed
  int lastX = 0;     // the places' x runs from 0 to lastX, their y from 0 to lastY
  int lastY = 0;
  Workers* workers = nullptr;  // that share a large search's work
};

class Places {
 public:
  virtual ~Places() = default;
  // The first place on row y, from x0 up to, not including, x1, where the picture matches; -1 when
  // there is none. x0 <= x1 <= lastX + 1. Safe to call from several threads at once.
  virtual int First(int y, int x0, int x1) const = 0;
};

// Pictures of at most this many distinct counted colours can be compared by colour planes; others
// by channel planes while their red, green and blue values number no more than kMaxChannelPlanes.
constexpr int kMaxPlaneColours = 32;
constexpr int kMaxChannelPlanes = 64;

std::unique_ptr<Places> ByPixels(const Search& search, Vectors vectors);
// Null when the picture would take more than `maxPlanes` planes, or has too many colours and channel
// values for planes.
std::unique_ptr<Places> ByPlanes(const Search& search, Vectors vectors, long long maxPlanes);

// How FindPictureBy compares places: as FindPicture chooses, or always one way (tests and
// benchmarks).
enum class Compare { kAuto, kPixels, kPlanes };

// FindPicture (picture_match.h) with the way of comparing and the vectors chosen.
bool FindPictureBy(const ImageView& screen, const Image& picture, Delta delta, double similarity, Compare compare,
                   Vectors vectors, Found& out, Workers* workers = nullptr);

}  // namespace match::places
