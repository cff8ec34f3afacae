// The plugin's methods as data: name, result kind, family and argument kinds of each, in the order
// of the plugin's COM interface (generated from plugin/methods.table). Portable: no Windows header.
#pragma once

#include <cstddef>

namespace plugin_table {

enum class ArgKind { Int, Double, Float, Text, Out };
enum class ResultKind { Int, Double, Float, Text };
enum class Family {
  TextRecognition,  // text recognition and dictionaries
  Pictures,         // pictures, colours and capture
  System,           // plugin, system and machine information
  Files,            // files, ini files, environment and clipboard
  Windows,          // windows
  Memory,           // process memory
  Mouse,            // mouse
  Keyboard,         // keyboard and input methods
  Overlay,          // overlay windows
  Binding,          // window binding and display modes
  CaptureQueue,     // capture queue
  Assembler,        // assembler
};

constexpr int kMaxArguments = 12;

struct MethodInfo {
  const char* name;
  ResultKind result;
  Family family;
  int argument_count;
  ArgKind arguments[kMaxArguments];
};

extern const MethodInfo kMethods[];
extern const std::size_t kMethodCount;

}  // namespace plugin_table
