// Where the end-to-end test's target program draws its picture and text (canvas coordinates; the
// canvas is the child window that plugin_test::TargetWindow paints and that records clicks).
#pragma once

namespace e2e {

constexpr int kClientWidth = 400;
constexpr int kClientHeight = 260;
constexpr int kCanvasWidth = 360;
constexpr int kCanvasHeight = 210;
constexpr int kPictureX = 40;
constexpr int kPictureY = 40;
constexpr int kTextX = 200;
constexpr int kTextY = 60;

// Files in the folder that the target program is given.
constexpr char kPictureFile[] = "picture.bmp";  // drawn at kPictureX, kPictureY
constexpr char kFontFile[] = "font.txt";        // the dictionary whose grids draw the text
constexpr char kTextFile[] = "text.txt";        // the text drawn at kTextX, kTextY in black
constexpr char kClicksFile[] = "clicks.txt";    // written once drawn; then one line per press

}  // namespace e2e
