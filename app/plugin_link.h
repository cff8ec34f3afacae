// The plugin class as the app sees it. Until plugin/automation_plugin.h lands, a placeholder with
// the one method the app calls stands in, so the program links at every step.
#pragma once

#if defined(TARVO_HAS_PLUGIN_LIB)
#include "plugin/automation_plugin.h"
#include "runtime/com.h"
#define TARVO_HAS_PLUGIN 1
#else
#define TARVO_HAS_PLUGIN 0
class AutomationPlugin {
 public:
  int UnBindWindow() { return 0; }
};
#endif
