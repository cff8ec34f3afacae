// Where the start hint balloon pops up: at 0.8 of the screen's width (worked in double precision
// and truncated towards zero) on the screen's bottom edge. Portable.
#pragma once

struct ScreenPoint {
  int x;
  int y;
};

inline ScreenPoint StartHintPoint(int displayWidth, int displayHeight) {
  return {static_cast<int>(displayWidth * 0.8), displayHeight};
}
