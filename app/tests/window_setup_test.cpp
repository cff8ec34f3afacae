// The skin operations, in this process: the skin library beside this test is a stand-in that
// records what SkinH_AttachRes was handed (components/skin/tests/skin_recorder.cpp). And the common
// controls that the program's manifest, carried by this test too, brings in.
#include "app/window_setup.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "components/skin/tests/skin_recorder.h"
#include "resources/carried.h"
#include "runtime/forms.h"
#include "runtime/tests/test_support.h"

namespace {

// This test carries the program's resources, its manifest among them: the process gets the common
// controls 6 of its own processor from the side-by-side store.
TEST(ProgramManifest, BringsInCommonControlsSixOfTheProgramsOwnProcessor) {
  HMODULE controls = GetModuleHandleA("comctl32.dll");
  ASSERT_NE(controls, nullptr);
  char path[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameA(controls, path, MAX_PATH), 0u);
  CharLowerA(path);
  const std::string assembly = std::string(sizeof(void*) == 4 ? "x86" : "amd64") +
                               "_microsoft.windows.common-controls_6595b64144ccf1df_6.";
  EXPECT_NE(std::string(path).find("\\winsxs\\" + assembly), std::string::npos) << path;
}

class SkinOperations : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { rt::StartRuntime(); }

  // The skin library beside the program; null until a skin operation has loaded it.
  static HMODULE LoadedSkinLibrary() {
    return GetModuleHandleA((rt::GetProgramDirectory() + "\\SkinH_EL.dll").c_str());
  }

  // The record of the skin library that ApplyStoredSkin loaded.
  static const SkinCallRecord& LastCall() {
    HMODULE library = LoadedSkinLibrary();
    EXPECT_NE(library, nullptr);
    auto recorded = reinterpret_cast<RecordedSkinCallEntry>(
        reinterpret_cast<void*>(GetProcAddress(library, "RecordedSkinCall")));
    EXPECT_NE(recorded, nullptr) << "the skin library found beside the program was not replaced";
    return *recorded();
  }

  // The calls the skin library has recorded so far: none before it is loaded.
  static int CallsSoFar() { return LoadedSkinLibrary() == nullptr ? 0 : LastCall().calls; }
};

TEST_F(SkinOperations, NumbersOutsideTheSetHandOverNoSkin) {
  for (int number : {0, 88, -1, 1000}) {
    ApplyStoredSkin(number);
    const SkinCallRecord& call = LastCall();
    EXPECT_EQ(call.bytes, nullptr) << number;
    EXPECT_EQ(call.byteCount, 0) << number;
  }
}

TEST_F(SkinOperations, NumbersOfTheSetHandOverACopyOfThatSkin) {
  for (int number : {1, 13, 87}) {
    const int callsBefore = CallsSoFar();
    ApplyStoredSkin(number);
    const SkinCallRecord& call = LastCall();
    EXPECT_EQ(call.calls, callsBefore + 1);
    ASSERT_NE(call.bytes, nullptr) << number;
    EXPECT_TRUE(call.magicSeen) << number;
    HRSRC skin = FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_SKIN_BASE + number), MAKEINTRESOURCEA(10));
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(call.byteCount, static_cast<int>(SizeofResource(nullptr, skin))) << number;
    EXPECT_NE(call.bytes, LockResource(LoadResource(nullptr, skin))) << "a copy, not the resource itself";
    EXPECT_TRUE(call.textWasNull) << "the empty text goes as a null pointer";
    EXPECT_EQ(call.numbers[0], 0);
    EXPECT_EQ(call.numbers[1], 0);
    EXPECT_EQ(call.numbers[2], 0);
  }
}

TEST_F(SkinOperations, TheSkinLibraryFoundBesideTheProgramIsKept) {
  const std::string path = rt::GetProgramDirectory() + "\\SkinH_EL.dll";
  const std::string before = test_support::ReadWholeFile(path);
  const DWORD attributes = GetFileAttributesA(path.c_str());
  DeploySkinLibrary();
  EXPECT_EQ(test_support::ReadWholeFile(path), before);
  EXPECT_EQ(GetFileAttributesA(path.c_str()), attributes);
}

}  // namespace
