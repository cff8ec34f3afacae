// The file dialogs and path helpers: the dialog record byte for byte, the real open and save
// dialogs driven from a helper thread, and the three path helpers against real files.
#include "steps/file_dialogs.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "steps/tests/dialog_driver.h"
#include "steps/tests/test_files.h"

namespace steps {
namespace {

using testkit::CancelDialog;
using testkit::ChooseFile;
using testkit::DialogDriver;
using testkit::DialogSeen;
using testkit::ReadDialog;

const HWND kOwner = reinterpret_cast<HWND>(0x1234);

// ---- The record, built without showing it ------------------------------------------------------

// The record's size names the form without the members after lpTemplateName: 76 bytes in the
// 32-bit program, 136 in the 64-bit build.
TEST(FileDialogRecord, HoldsTheFixedMembersOfTheFormEndingAtTheTemplateName) {
  constexpr DWORD kFormSize = sizeof(void*) == 4 ? 76 : 136;
  for (const FileDialogKind kind : {FileDialogKind::kOpen, FileDialogKind::kSave}) {
    FileDialogRecord record(kind, kOwner, std::string("C:\\初始"), "C:\\cur", "标题", "a|b", 0);
    const OPENFILENAMEA& r = record.Record();
    EXPECT_EQ(r.lStructSize, kFormSize);
    EXPECT_EQ(r.hwndOwner, kOwner);
    EXPECT_EQ(r.hInstance, nullptr);
    EXPECT_EQ(r.lpstrCustomFilter, nullptr);
    EXPECT_EQ(r.nMaxCustFilter, 0u);
    EXPECT_EQ(r.nFilterIndex, 1u);
    ASSERT_NE(r.lpstrFile, nullptr);
    EXPECT_TRUE(std::all_of(r.lpstrFile, r.lpstrFile + 513, [](char c) { return c == 0; }));
    EXPECT_EQ(r.nMaxFile, 512u);
    ASSERT_NE(r.lpstrFileTitle, nullptr);
    EXPECT_EQ(std::string(r.lpstrFileTitle, 513), std::string(512, ' ') + '\0');
    EXPECT_EQ(r.nMaxFileTitle, 512u);
    EXPECT_STREQ(r.lpstrInitialDir, "C:\\初始");
    EXPECT_STREQ(r.lpstrTitle, "标题");
    EXPECT_EQ(r.Flags, 0u);
    EXPECT_EQ(r.nFileOffset, 0);
    EXPECT_EQ(r.nFileExtension, 0);
    EXPECT_EQ(r.lCustData, 0);
    EXPECT_EQ(r.lpfnHook, nullptr);
    EXPECT_EQ(r.lpTemplateName, nullptr);
    if (kind == FileDialogKind::kOpen) {
      EXPECT_EQ(r.lpstrDefExt, nullptr);
    } else {
      ASSERT_NE(r.lpstrDefExt, nullptr);  // an empty text, not null
      EXPECT_EQ(r.lpstrDefExt[0], '\0');
    }
  }
}

TEST(FileDialogRecord, FilterListIsTheZeroSeparatedPieces) {
  struct Case {
    std::string filter;
    std::string list;  // "" for a null filter
  };
  const Case cases[] = {
      {kDefaultOpenFilter, std::string("所有文件(*.*)") + '\0' + "*.*" + '\0' + '\0'},
      {"文本(*.txt)|*.txt|", std::string("文本(*.txt)") + '\0' + "*.txt" + '\0' + '\0'},
      {"文本(*.txt)|*.txt", std::string("文本(*.txt)") + '\0' + "*.txt" + '\0' + '\0'},
      {"a|b|c", std::string("a") + '\0' + "b" + '\0' + "c" + '\0' + '\0'},
      {"a||b", std::string("a") + '\0' + '\0' + "b" + '\0' + '\0'},
      {"", ""},
  };
  for (const Case& c : cases) {
    FileDialogRecord record(FileDialogKind::kOpen, kOwner, std::nullopt, "C:\\", "t", c.filter, 0);
    const char* list = record.Record().lpstrFilter;
    if (c.list.empty()) {
      EXPECT_EQ(list, nullptr) << c.filter;
    } else {
      ASSERT_NE(list, nullptr) << c.filter;
      EXPECT_EQ(std::string(list, c.list.size()), c.list) << c.filter;
    }
  }
  // The default open filter, as its GBK bytes.
  EXPECT_EQ(BuildFilterList(kDefaultOpenFilter),
            std::string("\xCB\xF9\xD3\xD0\xCE\xC4\xBC\xFE(*.*)") + '\0' + "*.*" + '\0' + '\0');
}

TEST(FileDialogRecord, SaveFilterIndexZeroCountsAsOne) {
  for (const auto& [given, used] : {std::pair{0, 1u}, {1, 1u}, {2, 2u}}) {
    FileDialogRecord save(FileDialogKind::kSave, kOwner, std::nullopt, "C:\\", "t", kDefaultSaveFilter, given);
    EXPECT_EQ(save.Record().nFilterIndex, used) << given;
    FileDialogRecord open(FileDialogKind::kOpen, kOwner, std::nullopt, "C:\\", "t", kDefaultOpenFilter, given);
    EXPECT_EQ(open.Record().nFilterIndex, 1u) << given;
  }
}

TEST(FileDialogRecord, EmptyTextsGoAsNullAndAnOmittedFolderIsTheCurrentDirectory) {
  FileDialogRecord givenEmpty(FileDialogKind::kOpen, kOwner, std::string(), "C:\\cur", "", "x|y", 0);
  EXPECT_EQ(givenEmpty.Record().lpstrInitialDir, nullptr);
  EXPECT_EQ(givenEmpty.Record().lpstrTitle, nullptr);
  FileDialogRecord omitted(FileDialogKind::kOpen, kOwner, std::nullopt, "C:\\cur", "t", "x|y", 0);
  EXPECT_STREQ(omitted.Record().lpstrInitialDir, "C:\\cur");
  FileDialogRecord noCurrent(FileDialogKind::kSave, kOwner, std::nullopt, "", "t", "x|y", 0);
  EXPECT_EQ(noCurrent.Record().lpstrInitialDir, nullptr);
}

// ---- The real dialogs ----------------------------------------------------------------------------

class FileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testkit::MakeCleanFolder("对话框测试");
    other_ = testkit::MakeCleanFolder("对话框测试\\其他.目录");
    ASSERT_TRUE(SetCurrentDirectoryA(other_.c_str()));
  }
  void TearDown() override { SetCurrentDirectoryA(testkit::StartDirectory().c_str()); }

  std::string CurrentDirectory() {
    char buffer[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof buffer, buffer);
    return buffer;
  }

  std::string folder_;
  std::string other_;
};

TEST_F(FileDialogs, OpenDialogChoosesAFileAndPutsTheCurrentDirectoryBack) {
  const std::string chosen = folder_ + "\\图片.bmp";
  testkit::WriteFile(chosen, "BM");
  std::string result;
  {
    DialogDriver driver([&](HWND dialog) { ChooseFile(dialog, chosen); });
    result = ShowOpenFileDialog(nullptr, folder_);
    EXPECT_TRUE(driver.Acted());
  }
  EXPECT_EQ(result, chosen);
  EXPECT_EQ(CurrentDirectory(), other_);
}

TEST_F(FileDialogs, OpenDialogStartsInTheInitialFolderOrTheCurrentDirectory) {
  {
    DialogDriver driver([&](HWND dialog) { ChooseFile(dialog, "新的.txt"); });
    EXPECT_EQ(ShowOpenFileDialog(nullptr, folder_), folder_ + "\\新的.txt");  // need not exist
  }
  {
    DialogDriver driver([&](HWND dialog) { ChooseFile(dialog, "当前.txt"); });
    EXPECT_EQ(ShowOpenFileDialog(nullptr), other_ + "\\当前.txt");
  }
}

TEST_F(FileDialogs, CancelGivesNothingAndPutsTheCurrentDirectoryBack) {
  DialogSeen seen;
  {
    DialogDriver driver([&](HWND dialog) {
      ReadDialog(dialog, seen);
      CancelDialog(dialog);
    });
    EXPECT_EQ(ShowOpenFileDialog(nullptr, folder_), "");
    EXPECT_TRUE(driver.Acted());
  }
  EXPECT_EQ(seen.caption, "打开文件");
  EXPECT_EQ(seen.filter, "所有文件(*.*)");
  EXPECT_EQ(CurrentDirectory(), other_);
  {
    DialogDriver driver([&](HWND dialog) {
      ReadDialog(dialog, seen);
      CancelDialog(dialog);
    });
    EXPECT_EQ(ShowSaveFileDialog(nullptr, folder_), "");
  }
  EXPECT_EQ(seen.caption, "保存文件");
  EXPECT_EQ(seen.filter, "TXT文档(*.txt)");
  EXPECT_EQ(CurrentDirectory(), other_);
}

TEST_F(FileDialogs, SaveDialogStartsOnTheFilterOfItsIndex) {
  DialogSeen seen;
  DialogDriver driver([&](HWND dialog) {
    ReadDialog(dialog, seen);
    CancelDialog(dialog);
  });
  EXPECT_EQ(ShowSaveFileDialog(nullptr, folder_, std::string("保存方案"), std::nullopt, 2), "");
  EXPECT_EQ(seen.caption, "保存方案");
  EXPECT_EQ(seen.filter, "所有文件(*.*)");
}

TEST_F(FileDialogs, SaveDialogGivesTheTypedPath) {
  std::string result;
  {
    DialogDriver driver([&](HWND dialog) { ChooseFile(dialog, "方案.txt"); });
    result = ShowSaveFileDialog(nullptr, folder_, std::string("保存方案"), std::string("文本(*.txt)|*.txt"));
  }
  EXPECT_EQ(result, folder_ + "\\方案.txt");
  EXPECT_EQ(CurrentDirectory(), other_);
}

TEST_F(FileDialogs, KeepCurrentDirectoryLeavesItWhereTheDialogPutIt) {
  // The dialog moves the current directory into the folder it shows; kept, it stays there.
  {
    DialogDriver driver([&](HWND dialog) { ChooseFile(dialog, folder_ + "\\x.txt"); });
    EXPECT_EQ(ShowOpenFileDialog(nullptr, folder_, std::nullopt, std::nullopt, true), folder_ + "\\x.txt");
  }
  const std::string afterSuccess = CurrentDirectory();
  ASSERT_TRUE(SetCurrentDirectoryA(other_.c_str()));
  {
    DialogDriver driver([&](HWND dialog) { CancelDialog(dialog); });
    EXPECT_EQ(ShowSaveFileDialog(nullptr, folder_, std::nullopt, std::nullopt, 0, true), "");
  }
  const std::string afterCancel = CurrentDirectory();
  EXPECT_EQ(afterSuccess, folder_);
  EXPECT_EQ(afterCancel, folder_);
}

// ---- Path helpers ----------------------------------------------------------------------------

TEST(PathHelpers, ExtractFileTitleCutsOnlyTheLastExtension) {
  struct Case {
    std::string path;
    bool keepExtension;
    std::string title;
  };
  const Case cases[] = {
      {"C:\\图片\\按钮.bmp", false, "按钮"},      {"C:\\图片\\按钮.bmp", true, "按钮.bmp"},
      {"C:\\dir\\a.b.c", false, "a.b"},            {"C:\\dir\\a.b.c", true, "a.b.c"},
      {"C:\\my.dir\\readme", false, "readme"},     {"字库.txt", false, "字库"},
      {"C:\\dir\\", false, ""},                    {"", true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtractFileTitle(c.path, c.keepExtension), c.title) << c.path;
  EXPECT_EQ(ExtractFileTitle("C:\\x\\y.tar.gz"), "y.tar");  // keep extension omitted
}

TEST(PathHelpers, GetPathExtensionLooksAtTheLastComponentOnly) {
  EXPECT_EQ(GetPathExtension("C:\\my.dir\\readme"), "");
  EXPECT_EQ(GetPathExtension("C:\\dir\\a.b.c"), ".c");
  EXPECT_EQ(GetPathExtension("字库.txt"), ".txt");
  EXPECT_EQ(GetPathExtension(""), "");
}

TEST(PathHelpers, IsDirectoryOnlyForAnExistingFolder) {
  const std::string folder = testkit::MakeCleanFolder("目录测试");
  testkit::WriteFile(folder + "\\文件.txt", "x");
  EXPECT_TRUE(IsDirectory(folder));
  EXPECT_FALSE(IsDirectory(folder + "\\文件.txt"));
  EXPECT_FALSE(IsDirectory(folder + "\\没有"));
  EXPECT_FALSE(IsDirectory(""));
}

}  // namespace
}  // namespace steps
