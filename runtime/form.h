// A form description: the window and one row per control, as data. The runtime creates the
// window and its controls from it (LoadStartWindow) and binds each event to the handler its row
// names. Rows are written with the builder below, e.g.
//   Row(ControlKind::Button, "按钮7", OnPage(0), 272, 27, 40, 26).Text("进入").OnClick(NavigateToAddress)
#pragma once

#include <windows.h>

#include <cstddef>

namespace rt {

enum class ControlKind {
  TabControl,   // Text: the page captions separated by '\n'; pages are containers
  StatusBar,    // Parts: the part widths and texts; docked at the bottom
  Timer,        // not a window: SetTimer on the main window; OnClick is its timer event
  PictureBox,   // OnLeftDown / OnLeftUp
  EditBox,      // OnLeftUp
  Button,       // OnClick
  Label,        // OnFeedback
  CheckBox,     // OnClick
  ComboBox,     // Text: the items separated by '\n'
  GroupBox,     // a container
  ReportList,   // Columns; OnClick: the left click
  BrowserBox,   // runtime/web_controls.h
  BalloonTip,   // not a window: only its name
};

// Style flags of a row; what a flag means depends on the kind.
enum : unsigned {
  kHidden = 1u << 0,
  kMultiLine = 1u << 1,         // edit box
  kVerticalScroll = 1u << 2,    // edit box
  kHorizontalScroll = 1u << 3,  // edit box
  kCentred = 1u << 4,           // edit box text
  kLeftAligned = 1u << 5,       // label text
  kSunkenBorder = 1u << 6,      // picture box
  kStretch = 1u << 7,           // picture box: stretched to fill; else centred, scaled down to fit
  kWhiteBackground = 1u << 8,   // picture box
};

struct ListColumn {
  const char* title;
  int width;
  int format;  // LVCFMT_LEFT, LVCFMT_CENTER, ...
};

struct StatusPart {
  int width;
  const char* text;
};

// Where a control lies: on the main window (container ""), on a page of a tab control, or in a
// group box.
struct Place {
  const char* container;
  int page;
};
constexpr Place OnWindow() { return {"", -1}; }
constexpr Place In(const char* container) { return {container, -1}; }
constexpr Place OnPage(const char* tabControl, int page) { return {tabControl, page}; }

struct ControlRow {
  ControlKind kind;
  const char* name;
  Place place;
  int left, top, width, height;
  const char* text = "";
  unsigned style = 0;
  COLORREF textColour = CLR_INVALID;
  const ListColumn* columns = nullptr;
  std::size_t columnCount = 0;
  const StatusPart* parts = nullptr;
  std::size_t partCount = 0;
  void (*click)() = nullptr;
  void (*leftDown)(int x, int y, int keys) = nullptr;
  void (*leftUp)(int x, int y, int keys) = nullptr;
  void (*feedback)(int, int) = nullptr;

  constexpr ControlRow Text(const char* value) const { ControlRow r = *this; r.text = value; return r; }
  constexpr ControlRow Style(unsigned value) const { ControlRow r = *this; r.style |= value; return r; }
  constexpr ControlRow TextColour(COLORREF value) const { ControlRow r = *this; r.textColour = value; return r; }
  template <std::size_t N>
  constexpr ControlRow Columns(const ListColumn (&value)[N]) const {
    ControlRow r = *this; r.columns = value; r.columnCount = N; return r;
  }
  template <std::size_t N>
  constexpr ControlRow Parts(const StatusPart (&value)[N]) const {
    ControlRow r = *this; r.parts = value; r.partCount = N; return r;
  }
  constexpr ControlRow OnClick(void (*handler)()) const { ControlRow r = *this; r.click = handler; return r; }
  constexpr ControlRow OnLeftDown(void (*handler)(int, int, int)) const {
    ControlRow r = *this; r.leftDown = handler; return r;
  }
  constexpr ControlRow OnLeftUp(void (*handler)(int, int, int)) const {
    ControlRow r = *this; r.leftUp = handler; return r;
  }
  constexpr ControlRow OnFeedback(void (*handler)(int, int)) const {
    ControlRow r = *this; r.feedback = handler; return r;
  }
};

constexpr ControlRow Row(ControlKind kind, const char* name, Place place, int left, int top, int width,
                         int height) {
  return ControlRow{kind, name, place, left, top, width, height};
}

struct Form {
  const char* title;
  int width, height;  // outer size; the window is centred on the screen and resizable
  void (*created)();
  void (*destroying)();
  void (*sizeChanged)();
  const ControlRow* controls;
  std::size_t controlCount;
};

}  // namespace rt
