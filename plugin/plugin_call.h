// The late-bound call that each generated AutomationPlugin method makes on the Plugin object.
#pragma once

#include <initializer_list>
#include <string>

#include "runtime/com.h"

namespace plugin_call {

// InvokeTextMethod / InvokeNumberMethod on `pluginObject`; "" or 0 when it is missing or empty.
std::string CallText(const char* name, std::initializer_list<rt::ComArg> args);
double CallNumber(const char* name, std::initializer_list<rt::ComArg> args);

}  // namespace plugin_call
