// Our skin file format, and the skin set that the build writes in it.
#include "components/skin/skin_format.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

bool Parse(const std::string& bytes, skin::SkinColors& colors) {
  return skin::ParseSkin(bytes.data(), bytes.size(), colors);
}

TEST(SkinFormat, ReadsTheFaceAndTextColours) {
  skin::SkinColors colors;
  ASSERT_TRUE(Parse(".SHE\nskin=13\nface=#ECE5C6\ntext=#483d0f\n", colors));
  EXPECT_EQ(colors.face, 0xECE5C6u);
  EXPECT_EQ(colors.text, 0x483D0Fu);
  ASSERT_TRUE(Parse(".SHE\r\ntext=#000001\r\nother=1\r\nface=#FFFFFF", colors));  // CRLF, any order
  EXPECT_EQ(colors.face, 0xFFFFFFu);
  EXPECT_EQ(colors.text, 0x000001u);
}

TEST(SkinFormat, RejectsWhatIsNotASkin) {
  const std::string cases[] = {
      "",
      ".SH",
      "SHE.\nface=#FFFFFF\ntext=#000000\n",   // wrong magic
      ".SHE\nface=#FFFFFF\n",                 // no text colour
      ".SHE\ntext=#000000\n",                 // no face colour
      ".SHE\nface=#FFFFF\ntext=#000000\n",    // five digits
      ".SHE\nface=FFFFFF0\ntext=#000000\n",   // no '#'
      ".SHE\nface=#GGFFFF\ntext=#000000\n",   // not hex
      ".SHE\nface =#FFFFFF\ntext=#000000\n",  // key with a space
  };
  for (const auto& bytes : cases) {
    skin::SkinColors colors{0x111111, 0x222222};
    EXPECT_FALSE(Parse(bytes, colors)) << bytes;
    EXPECT_EQ(colors.face, 0x111111u) << "left untouched";
  }
  skin::SkinColors colors;
  EXPECT_FALSE(skin::ParseSkin(nullptr, 0, colors));
}

TEST(SkinSet, HoldsEightySevenDistinctSkinsOfOurFormat) {
  std::set<uint32_t> faces;
  for (int number = 1; number <= 87; ++number) {
    const std::string path = std::string(SKIN_SET_DIR) + "/skin_" + std::to_string(number) + ".she";
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.compare(0, 4, ".SHE"), 0) << path;
    EXPECT_NE(bytes.find("\nskin=" + std::to_string(number) + "\n"), std::string::npos) << path;
    skin::SkinColors colors;
    ASSERT_TRUE(Parse(bytes, colors)) << path;
    EXPECT_NE(colors.face, colors.text) << path;
    faces.insert(colors.face);
  }
  EXPECT_GT(faces.size(), 80u) << "the hues go round the colour wheel";
}

}  // namespace
