// The program's own start-up in this process, in a folder where the skin library beside the program
// is a stand-in that records what SkinH_AttachRes was handed (components/skin/tests/skin_recorder.cpp):
// the start-up attaches skin number 13 of the carried skin set.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/tests/main_window_fixture.h"
#include "components/skin/tests/skin_recorder.h"
#include "resources/carried.h"
#include "runtime/forms.h"

namespace {

TEST(StartUpSkin, TheStartUpAttachesSkinThirteen) {
  ASSERT_NE(main_window::Start(), nullptr);
  HMODULE library = GetModuleHandleA((rt::GetProgramDirectory() + "\\SkinH_EL.dll").c_str());
  ASSERT_NE(library, nullptr);
  auto recorded = reinterpret_cast<RecordedSkinCallEntry>(
      reinterpret_cast<void*>(GetProcAddress(library, "RecordedSkinCall")));
  ASSERT_NE(recorded, nullptr) << "the skin library beside the program is not the recording stand-in";
  const SkinCallRecord& call = *recorded();

  HRSRC skin = FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_SKIN_BASE + 13), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
  ASSERT_NE(skin, nullptr);
  const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, skin)));
  const int size = static_cast<int>(SizeofResource(nullptr, skin));
  EXPECT_EQ(call.calls, 1);
  EXPECT_EQ(call.byteCount, size);
  EXPECT_EQ(call.hash, SkinBytesHash(bytes, size)) << "not the bytes of skin 13";
  EXPECT_TRUE(call.textWasNull);
  EXPECT_EQ(call.numbers[0], 0);
  EXPECT_EQ(call.numbers[1], 0);
  EXPECT_EQ(call.numbers[2], 0);
}

}  // namespace
