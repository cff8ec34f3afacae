// The end-to-end test's target program: a top-level window whose canvas shows a picture and a
// text drawn exactly from a dictionary's grids, and that writes every left press and double click
// it receives to a file, one line each ("x y" or "double x y", canvas client coordinates).
//   e2e_target <folder> <screen x> <screen y>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "components/plugin/match/bmp.h"
#include "components/plugin/match/dictionary.h"
#include "components/plugin/tests/target_window.h"
#include "runtime/tests/test_support.h"
#include "tests/e2e/target_layout.h"

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string folder = argv[1];
  const std::string pictureBytes = test_support::ReadWholeFile(folder + "\\" + e2e::kPictureFile);
  match::Image picture;
  match::Dictionary font;
  if (!match::ReadBmp(reinterpret_cast<const std::uint8_t*>(pictureBytes.data()), pictureBytes.size(), picture) ||
      !font.Parse(test_support::ReadWholeFile(folder + "\\" + e2e::kFontFile))) {
    return 3;
  }
  plugin_test::TargetWindow window(std::atoi(argv[2]), std::atoi(argv[3]), e2e::kClientWidth, e2e::kClientHeight,
                                   e2e::kCanvasWidth, e2e::kCanvasHeight, 0xFFFFFF, true);
  window.ShowPicture(picture, e2e::kPictureX, e2e::kPictureY);
  window.ShowText(font, test_support::ReadWholeFile(folder + "\\" + e2e::kTextFile), e2e::kTextX, e2e::kTextY, 0);
  SetWindowTextA(window.Top(), "e2e target");

  const std::string clicksPath = folder + "\\" + e2e::kClicksFile;
  std::FILE* clicks = std::fopen(clicksPath.c_str(), "w");
  if (clicks == nullptr) return 4;
  std::fclose(clicks);
  std::size_t written = 0;
  while (IsWindow(window.Top())) {
    window.Pump(20);
    const auto& seen = window.Clicks();
    if (written == seen.size()) continue;
    clicks = std::fopen(clicksPath.c_str(), "a");
    if (clicks == nullptr) continue;
    for (; written < seen.size(); ++written) {
      const plugin_test::Click& click = seen[written];
      if (click.message == WM_LBUTTONDOWN) std::fprintf(clicks, "%d %d\n", click.x, click.y);
      if (click.message == WM_LBUTTONDBLCLK) std::fprintf(clicks, "double %d %d\n", click.x, click.y);
    }
    std::fclose(clicks);
  }
  return 0;
}
