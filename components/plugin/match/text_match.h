// Finds a text in a pixel buffer with the glyphs of a dictionary.
#pragma once

#include <string_view>

#include "dictionary.h"
#include "image.h"

namespace match {

class Workers;

// Searches `screen` for the whole `text`, rows top to bottom and each row left to right, by the
// place of its first character, and reports the first place where every character stands.
//
// A screen pixel is a text pixel when each channel differs from `colour` by at most its delta.
// A character stands at a place when at least similarity x (its grid's pixels) agree: '#' over a
// text pixel, '.' over any other. Characters stand side by side with their grids' top rows on one
// screen row; each starts 0 to MaxGap columns after the end of the one before. The text must be
// whole in the buffer. Found reports the box from the first character's left edge to the last
// one's right edge, as high as the tallest grid. An empty text, a character that the dictionary
// lacks, or a similarity that is not a number finds nothing. The screen's mask is made by `workers`
// (parallel.h), or by threads of its own when it is handed none.
bool FindString(const ImageView& screen, const Dictionary& dictionary, std::string_view text,
              const ColourRange& colour, double similarity, Found& out, Workers* workers = nullptr);

// Columns allowed between two characters: half the height of the tallest grid of the text, at
// least one.
int MaxGap(int tallestGrid);

}  // namespace match
