// The program file's own resources: the version record's texts (GBK in the source, Unicode in the
// file), the icon's five 32-bit images, the manifest and the maker's page.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/tests/test_support.h"

namespace {

// The program file's path from the build, in the form that Windows calls take.
std::string ProgramPath() { return test_support::WindowsPath(TARVO_PROGRAM_FILE); }

TEST(ProgramResources, VersionRecordCarriesItsTextsInChinese) {
  std::string path = ProgramPath();
  // A size of 0 means the file has no version record at all.
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::vector<char> record(size);
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, record.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(record.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(15, 12));
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 1));
  EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(15, 12));

  WORD* translation = nullptr;
  // The translation value is a pair of WORDs, language first and code page second.
  ASSERT_TRUE(VerQueryValueA(record.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                             &length));
  EXPECT_EQ(translation[0], 0x0804);  // Chinese (PRC)

  struct Text {
    const char* key;
    std::string value;
  } texts[] = {
      {"FileDescription", "完全免费的营销推广 By Vandry"},
      {"CompanyName", "Ostrel网Tarvo辅助工具 By Vandry"},
      {"ProductName", "Ostrel网Tarvo辅助工具 400-000-0000"},
      {"Comments", "Ostrel网Tarvo辅助工具,完全免费的营销推广"},
      {"FileVersion", "1.0.12.15"},
      {"ProductVersion", "1.0.12.15"},
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text.key);
    char* value = nullptr;
    // The block 080404B0 is language 0804 with code page 04B0 (1200, UTF-16); a text stored under
    // any other block is not found.
    std::string key = std::string("\\StringFileInfo\\080404B0\\") + text.key;
    ASSERT_TRUE(VerQueryValueA(record.data(), key.c_str(), reinterpret_cast<void**>(&value), &length));
    EXPECT_EQ(std::string(value), text.value);
  }
}

#pragma pack(push, 2)
// One entry of an icon group resource, packed to 2 so it takes 14 bytes as stored, not the 16
// bytes that natural alignment would give.
struct IconGroupEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

TEST(ProgramResources, IconHasFiveSizesAt32Bits) {
  HMODULE program = LoadLibraryExA(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr);
  HRSRC group = FindResourceA(program, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
  ASSERT_NE(group, nullptr);
  auto* data = static_cast<const BYTE*>(LockResource(LoadResource(program, group)));
  // The group starts with three WORDs (reserved, type, count), so the count sits at byte 4 and the
  // entries start at byte 6.
  WORD count = *reinterpret_cast<const WORD*>(data + 4);
  ASSERT_EQ(count, 5);
  std::vector<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    // Entry i starts at byte 6 + 14·i.
    auto* entry = reinterpret_cast<const IconGroupEntry*>(data + 6 + i * sizeof(IconGroupEntry));
    sizes.push_back(entry->width);
    EXPECT_EQ(entry->width, entry->height);
    EXPECT_EQ(entry->bitCount, 32);
  }
  // The sizes are compared in stored order, largest first.
  EXPECT_EQ(sizes, (std::vector<int>{64, 48, 32, 24, 16}));

  HRSRC manifest = FindResourceA(program, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
  ASSERT_NE(manifest, nullptr);
  std::string text(static_cast<const char*>(LockResource(LoadResource(program, manifest))),
                   SizeofResource(program, manifest));
  EXPECT_NE(text.find("Microsoft.Windows.Common-Controls"), std::string::npos);
  EXPECT_NE(text.find("version=\"6.0.0.0\""), std::string::npos);
  EXPECT_NE(text.find("<dpiAware"), std::string::npos);
  // The program's identity and the common controls it asks for name the program's own processor.
  const std::string architecture = sizeof(void*) == 4 ? "x86" : "amd64";
  std::vector<std::string> named;
  // Each search starts again one past the last match, so every occurrence is collected.
  for (size_t at = text.find("processorArchitecture=\""); at != std::string::npos;
       at = text.find("processorArchitecture=\"", at + 1)) {
    const size_t value = at + std::strlen("processorArchitecture=\"");
    // The value runs to the next quote after the opening one.
    named.push_back(text.substr(value, text.find('"', value) - value));
  }
  // There must be exactly two occurrences, both equal to the build's own architecture.
  EXPECT_EQ(named, std::vector<std::string>(2, architecture));
  FreeLibrary(program);
}

// The maker's page, opened as res://<program>/TARVO.HTM: an HTML resource in GBK that says so, and
// that needs nothing from outside the program (it shows offline).
TEST(ProgramResources, MakersPageIsASelfContainedGbkPage) {
  HMODULE program = LoadLibraryExA(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr);
  HRSRC page = FindResourceA(program, "TARVO.HTM", MAKEINTRESOURCEA(23));  // RT_HTML
  ASSERT_NE(page, nullptr);
  const std::string text(static_cast<const char*>(LockResource(LoadResource(program, page))),
                         SizeofResource(program, page));
  // The text is already a copy, so the module can be freed before the checks.
  FreeLibrary(program);
  // With MB_ERR_INVALID_CHARS, conversion from code page 936 returns 0 at the first invalid byte
  // sequence, so a positive count means all the bytes are valid GBK.
  EXPECT_GT(MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0), 0)
      << "GBK throughout";
  EXPECT_NE(text.find("charset=gbk"), std::string::npos);
  for (const char* title : {"使用说明", "设置界面", "操作界面", "开始", "Ctrl+Y", "进入", "帮助"}) {
    EXPECT_NE(text.find(title), std::string::npos) << title;
  }
  // None of these markers may occur, so the page loads no file, link, stylesheet resource or
  // script.
  for (const char* outside : {"src=", "href=", "url(", "http:", "https:", "<script"}) {
    EXPECT_EQ(text.find(outside), std::string::npos) << outside;
  }
}

}  // namespace
