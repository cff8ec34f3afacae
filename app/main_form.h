// The main window's form description (main_form.cpp).
#pragma once

#include "runtime/form.h"

extern const rt::Form mainWindowForm;
