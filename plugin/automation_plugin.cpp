#include "plugin/automation_plugin.h"

#include "plugin/plugin_call.h"

std::unique_ptr<rt::ObjectVariable> pluginObject;

// COM's initialisation result is not examined: when COM cannot be initialised here, or already is
// in another mode, construction completes all the same and every call simply fails.
AutomationPlugin::AutomationPlugin() { CoInitialize(nullptr); }

// A copy is an instance of its own: it balances its own destructor's uninitialisation.
AutomationPlugin::AutomationPlugin(const AutomationPlugin&) { CoInitialize(nullptr); }

AutomationPlugin::~AutomationPlugin() { CoUninitialize(); }

std::unique_ptr<AutomationPlugin> AutomationPlugin::Copy() const {
  return std::make_unique<AutomationPlugin>(*this);
}

namespace plugin_call {

std::string CallText(const char* name, std::initializer_list<rt::ComArg> args) {
  if (!pluginObject) return "";
  return rt::InvokeTextMethod(*pluginObject, name, args);
}

double CallNumber(const char* name, std::initializer_list<rt::ComArg> args) {
  if (!pluginObject) return 0;
  return rt::InvokeNumberMethod(*pluginObject, name, args);
}

}  // namespace plugin_call
