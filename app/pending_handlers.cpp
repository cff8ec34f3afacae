// Empty bodies of the handlers that are not built yet. Whoever builds one deletes its line here.
#include "app/handlers.h"
#include "app/plugin_link.h"
#include "app/program.h"

