// Our skin files: the four bytes ".SHE", then lines of "key=value" text separated by "\n".
//   skin=<number>    the skin's number in the set (1 to 87), informative
//   face=#RRGGBB     background of windows, dialogs, labels, check boxes and group boxes
//   text=#RRGGBB     text on that background
// Unknown keys are ignored; face and text are required. make_skins.cmake writes the set.
// Portable: no Windows header.
#pragma once

#include <cstddef>
#include <cstdint>

namespace skin {

struct SkinColors {
  uint32_t face = 0;  // 0xRRGGBB
  uint32_t text = 0;
};

// True and the colours when `bytes` (`length` of them) hold a skin of our format.
bool ParseSkin(const void* bytes, size_t length, SkinColors& colors);

}  // namespace skin
