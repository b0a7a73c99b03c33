#pragma once
// The host's small services: its assertion report and the initialisation of
// its custom controls.
#include "host/maxtypes.h"

// Reports a failed assertion at `line` of source `file`; the host goes on.
MAXUTIL_API void assert1(int line, const char* file);

// Registers the host's custom control window classes for the library hInst.
CORE_API void InitCustomControls(HINSTANCE hInst);
