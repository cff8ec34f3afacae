// Text dictionaries: each character of a font drawn as a grid of '#' (text) and '.' (background).
//
// File format (plain text in the ANSI code page, GBK):
//   ; a comment line
//   [A]
//   .##.
//   #..#
//   ####
//   #..#
// A header line holds one character between '[' and ']'; the lines under it, up to the next
// header, are its grid, top row first: '#' for a pixel of the text colour, '.' for one of any other
// colour. All rows of a grid are equally wide; a grid is 1 to 64 pixels wide and high. Blank lines
// and lines starting with ';' are skipped; spaces and tabs around a line and a CR before the line
// feed are ignored. A character may be defined once. A file that breaks any rule loads nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace match {

constexpr int kMaxGlyphSide = 64;

struct Glyph {
  std::string character;             // one byte, or the two bytes of a double-byte character
  int width = 0;
  int height = 0;
  std::vector<std::uint64_t> rows;   // bit x of a row: text pixel at column x
};

class Dictionary {
 public:
  // Replaces the content with the parsed text; false (and an empty dictionary) when the text
  // breaks a rule of the format or defines no character.
  bool Parse(std::string_view text);
  const Glyph* Find(std::string_view character) const;
  bool Empty() const { return glyphs_.empty(); }
  void Clear() { glyphs_.clear(); }

 private:
  std::vector<Glyph> glyphs_;  // sorted by character
};

// Splits a GBK text into characters: a byte from 0x81 to 0xFE starts a double-byte character
// together with the byte after it; every other byte is a character of its own.
std::vector<std::string_view> SplitCharacters(std::string_view text);

}  // namespace match
