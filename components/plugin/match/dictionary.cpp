#include "dictionary.h"

#include <algorithm>
#include <utility>

namespace match {
namespace {

std::string_view Trim(std::string_view line) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  return line;
}

bool IsHeader(std::string_view line) { return line.size() >= 3 && line.front() == '[' && line.back() == ']'; }

// Adds one grid row to the glyph; false when the row breaks the format.
bool AddRow(std::string_view line, Glyph& glyph) {
  if (line.size() > static_cast<std::size_t>(kMaxGlyphSide) || glyph.height >= kMaxGlyphSide ||
      (glyph.height > 0 && static_cast<int>(line.size()) != glyph.width)) {
    return false;
  }
  std::uint64_t bits = 0;
  for (std::size_t x = 0; x < line.size(); ++x) {
    if (line[x] == '#') {
      bits |= std::uint64_t{1} << x;
    } else if (line[x] != '.') {
      return false;
    }
  }
  glyph.width = static_cast<int>(line.size());
  glyph.rows.push_back(bits);
  ++glyph.height;
  return true;
}

}  // namespace

std::vector<std::string_view> SplitCharacters(std::string_view text) {
  std::vector<std::string_view> characters;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = (lead >= 0x81 && lead <= 0xFE && i + 1 < text.size()) ? 2 : 1;
    characters.push_back(text.substr(i, length));
    i += length;
  }
  return characters;
}

bool Dictionary::Parse(std::string_view text) {
  glyphs_.clear();
  std::vector<Glyph> glyphs;
  bool ok = true;
  while (ok && !text.empty()) {
    const std::size_t newline = text.find('\n');
    const std::string_view line = Trim(text.substr(0, newline));
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    if (line.empty() || line.front() == ';') {
      continue;
    }
    if (IsHeader(line)) {
      const std::string_view name = line.substr(1, line.size() - 2);
      ok = SplitCharacters(name).size() == 1 && (glyphs.empty() || glyphs.back().height > 0);
      glyphs.push_back(Glyph{std::string(name), 0, 0, {}});
    } else {
      ok = !glyphs.empty() && AddRow(line, glyphs.back());
    }
  }
  if (!ok || glyphs.empty() || glyphs.back().height == 0) {
    return false;
  }
  std::sort(glyphs.begin(), glyphs.end(),
            [](const Glyph& a, const Glyph& b) { return a.character < b.character; });
  const auto same = [](const Glyph& a, const Glyph& b) { return a.character == b.character; };
  if (std::adjacent_find(glyphs.begin(), glyphs.end(), same) != glyphs.end()) {
    return false;
  }
  glyphs_ = std::move(glyphs);
  return true;
}

const Glyph* Dictionary::Find(std::string_view character) const {
  const auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), character,
                                   [](const Glyph& g, std::string_view c) { return g.character < c; });
  return it != glyphs_.end() && it->character == character ? &*it : nullptr;
}

}  // namespace match
