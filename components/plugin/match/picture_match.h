// Finds a picture in a pixel buffer, with a per-channel tolerance and a similarity.
#pragma once

#include "image.h"

namespace match {

class Workers;

// Searches `screen` for `picture`, rows top to bottom and each row left to right, and reports the
// first place where the picture matches.
//
// A pixel matches when each of its channels differs from the picture's by at most `delta`. The
// picture matches where at least similarity x (its counted pixels) match. When all four corners of
// the picture have one colour and some pixel has another, the corner colour is transparent: its
// pixels are not counted. A similarity that is not a number finds nothing.
//
// A large search shares its work among `workers` (parallel.h), or among threads of its own when
// it is handed none.
bool FindPicture(const ImageView& screen, const Image& picture, Delta delta, double similarity, Found& out,
                 Workers* workers = nullptr);

}  // namespace match
