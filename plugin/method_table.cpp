#include "plugin/method_table.h"

namespace plugin_table {

const MethodInfo kMethods[] = {
#include "method_table_rows.inc"
};

const std::size_t kMethodCount = sizeof(kMethods) / sizeof(kMethods[0]);

}  // namespace plugin_table
