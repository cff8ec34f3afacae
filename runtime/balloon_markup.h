// The HTML text of a balloon tip, reduced to what the tip draws: runs of text with their colours.
// Only font colour tags count (<font color=...> ... </font>, nested); every other tag is dropped,
// white space collapses as in HTML, and &lt; &gt; &amp; &quot; &nbsp; are decoded. Texts are byte
// strings (GBK): no GBK trail byte is '<', '>', '&' or white space, so bytes can be scanned alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rt {

struct MarkupRun {
  std::string text;
  uint32_t color;  // 0xRRGGBB
  bool operator==(const MarkupRun& other) const { return text == other.text && color == other.color; }
};

// The runs of `html` in order; text outside any font tag takes `bodyColor`. Adjacent runs of the
// same colour are joined; no run is empty.
std::vector<MarkupRun> ParseBalloonMarkup(const std::string& html, uint32_t bodyColor);

}  // namespace rt
