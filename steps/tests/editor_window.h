// The real main window for the step editor's and the scheme files' tests: started once per test
// program, its settings page shown, and before each test an empty step list and the editor's
// start values.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace steps::testkit {

extern const char kList[];  // "超级列表框1"

class EditorWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;

  // Every row's six cells, in list order; and the numbers (cell 0) alone.
  static std::vector<std::vector<std::string>> Rows();
  static std::vector<std::string> Numbers();
  // Appends n point steps through the editor, the i-th of them (from the row count + 1) with the
  // content "i|i".
  static void AppendSteps(int n);
  // A left click on the row (on its first cell), or on the list's empty part below the rows.
  static void ClickRow(int row);
  static void ClickBelowRows();
  // The left button released over the content field.
  static void ReleaseOverContent();
  // Clicks the button and closes the message box that it shows; the box's text and caption.
  struct MessageBoxSeen {
    bool shown = false;
    std::string text;
    std::string caption;
  };
  static MessageBoxSeen ClickAndCloseMessageBox(const char* button);
  // Clicks the button, chooses the path in the file dialog that it opens and closes the message
  // box that may follow; the box's text and caption, `shown` false when none came.
  static MessageBoxSeen ClickChooseAndCloseMessageBox(const char* button, const std::string& path);
};

// The bytes of a 24-bit BMP file of that size.
std::string BitmapFile(int width, int height);

}  // namespace steps::testkit
