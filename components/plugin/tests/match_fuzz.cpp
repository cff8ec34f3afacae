// libFuzzer target: the plugin's readers of outside files, the BMP reader and the dictionary
// parser, on arbitrary bytes. Whatever they accept must hold together.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "components/plugin/match/bmp.h"
#include "components/plugin/match/dictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  match::Image image;
  if (match::ReadBmp(data, size, image) &&
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
    __builtin_trap();
  }
  match::Dictionary dictionary;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (dictionary.Parse(text)) {
    for (std::string_view c : match::SplitCharacters(text.substr(0, 16))) {
      const match::Glyph* g = dictionary.Find(c);
      if (g != nullptr && (g->width < 1 || g->width > match::kMaxGlyphSide || g->height != static_cast<int>(g->rows.size())))
        __builtin_trap();
    }
  }
  return 0;
}
