// The method table against the figures the plugin's interface is known by, and the conversion of
// numeric results to the result kinds.
#include "plugin/method_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "plugin/result_conversion.h"

using plugin_table::ArgKind;
using plugin_table::Family;
using plugin_table::kMethodCount;
using plugin_table::kMethods;
using plugin_table::MethodInfo;
using plugin_table::ResultKind;

namespace {

const MethodInfo* Find(const std::string& name) {
  for (std::size_t i = 0; i < kMethodCount; ++i) {
    if (name == kMethods[i].name) return &kMethods[i];
  }
  return nullptr;
}

}  // namespace

TEST(MethodTable, HasTheInterfaceFiguresAndOrder) {
  ASSERT_EQ(kMethodCount, 310u);
  EXPECT_STREQ(kMethods[0].name, "Ver");
  EXPECT_STREQ(kMethods[kMethodCount - 1].name, "GetDict");
  // Methods at known places of the interface order, so that a line lost or moved in the table
  // shows.
  EXPECT_STREQ(kMethods[57].name, "GetForegroundFocus");
  EXPECT_STREQ(kMethods[142].name, "FindPicE");
  EXPECT_STREQ(kMethods[231].name, "WriteIniPwd");

  std::map<ResultKind, int> results;
  std::map<Family, int> families;
  std::set<std::string> names;
  for (std::size_t i = 0; i < kMethodCount; ++i) {
    ++results[kMethods[i].result];
    ++families[kMethods[i].family];
    EXPECT_TRUE(names.insert(kMethods[i].name).second) << "twice: " << kMethods[i].name;
  }
  EXPECT_EQ(results[ResultKind::Int], 216);
  EXPECT_EQ(results[ResultKind::Text], 92);
  EXPECT_EQ(results[ResultKind::Float], 1);
  EXPECT_EQ(results[ResultKind::Double], 1);
  EXPECT_EQ(Find("ReadFloat")->result, ResultKind::Float);
  EXPECT_EQ(Find("ReadDouble")->result, ResultKind::Double);

  const std::map<Family, int> expected = {
      {Family::TextRecognition, 44}, {Family::Pictures, 48},    {Family::System, 40},
      {Family::Files, 26},           {Family::Windows, 31},     {Family::Memory, 27},
      {Family::Mouse, 23},           {Family::Keyboard, 23},    {Family::Overlay, 20},
      {Family::Binding, 15},         {Family::CaptureQueue, 8}, {Family::Assembler, 5}};
  EXPECT_EQ(families, expected);
}

// The methods that the program itself calls, with the kinds their callers rely on.
TEST(MethodTable, CalledMethodsHaveTheirSignatures) {
  using A = ArgKind;
  const struct {
    const char* name;
    std::vector<ArgKind> arguments;
    ResultKind result;
  } cases[] = {
      {"Ver", {}, ResultKind::Text},
      {"FindStr",
       {A::Int, A::Int, A::Int, A::Int, A::Text, A::Text, A::Double, A::Out, A::Out},
       ResultKind::Int},
      {"FindStrE", {A::Int, A::Int, A::Int, A::Int, A::Text, A::Text, A::Double}, ResultKind::Text},
      {"FindPicE",
       {A::Int, A::Int, A::Int, A::Int, A::Text, A::Text, A::Double, A::Int},
       ResultKind::Text},
      {"BindWindow", {A::Int, A::Text, A::Text, A::Text, A::Int}, ResultKind::Int},
      {"SetWindowSize", {A::Int, A::Int, A::Int}, ResultKind::Int},
      {"GetDir", {A::Int}, ResultKind::Text},
      {"FindFloatEx",
       {A::Int, A::Text, A::Float, A::Float, A::Int, A::Int, A::Int},
       ResultKind::Text},
      {"GetWindowRect", {A::Int, A::Out, A::Out, A::Out, A::Out}, ResultKind::Int},
  };
  for (const auto& c : cases) {
    const MethodInfo* method = Find(c.name);
    ASSERT_NE(method, nullptr) << c.name;
    EXPECT_EQ(method->result, c.result) << c.name;
    std::vector<ArgKind> arguments(method->arguments, method->arguments + method->argument_count);
    EXPECT_EQ(arguments, c.arguments) << c.name;
  }
}

TEST(ResultConversion, IntIsTheLow32BitsOfTheTruncatedValue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    double number;
    int expected;
  } cases[] = {
      {2.9, 2},
      {-2.9, -2},
      {1.5, 1},
      {2147483648.0, -2147483647 - 1},  // 2^31
      {4294967296.0 + 5, 5},            // 2^32 + 5
      {-2147483649.0, 2147483647},
      {9223372036854774784.0, -1024},  // largest double below 2^63: 2^63 - 1024
      {9223372036854775808.0, 0},   // 2^63: beyond the 64-bit range
      {-9223372036854775808.0, 0},  // -2^63 is in range; its low 32 bits are 0
      {-1e300, 0},
      {nan, 0},
      {infinity, 0},
      {-infinity, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ToIntResult(c.number), c.expected) << c.number;
  EXPECT_EQ(ToIntResult(4503599627370497.0), 1);  // 2^52 + 1
}

TEST(ResultConversion, FloatIsTheNearestFloat) {
  EXPECT_EQ(ToFloatResult(0.1), 0.1f);
  EXPECT_EQ(ToFloatResult(-3.25), -3.25f);
}
