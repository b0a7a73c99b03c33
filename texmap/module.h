#pragma once
// The library's module-wide values, in the lowest layer that uses them: the
// descriptor, the map and the Setup dialog answer the class id; DllMain
// stores hInstance, with which the user interface loads its resources.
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
// page, set by the page. Nothing reads them: each gradient editor notifies
// through its own page (ui/editor.h), which is the same pair while one page
// is open and the right one when several are. Neither outlives what it
// names: a map that is destroyed while it is named here clears
// theGradientMap, and the page's dialog clears theMtlParams when it goes.
extern IMtlParams* theMtlParams;
extern GradientTexmap* theGradientMap;
