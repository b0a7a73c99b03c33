#pragma once
// The library's module-wide values, in the lowest layer that uses them: the
// map answers the class id and clears theGradientMap when it goes; the Setup
// page and the entry points use the rest.
#include "host/maxtypes.h"

class GradientTexmap;
class IMtlParams;

// The class identifier of the map, answered by the descriptor, the map and
// its Setup dialog.
extern const Class_ID GRADIENT_CLASS_ID;

// The library's own instance handle, stored by DllMain; dialogs, menus and
// windows are loaded and created with it.
extern HINSTANCE hInstance;

// The material editor and the map of the most recently initialised Setup
// page. Neither outlives what it names: a map that is destroyed while it is
// named here clears theGradientMap, and the page's dialog clears
// theMtlParams when it goes.
extern IMtlParams* theMtlParams;
extern GradientTexmap* theGradientMap;
