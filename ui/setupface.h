#pragma once
// The Setup page as the host and a person see it: the title it has among
// the material editor's rollup pages, and the gradient editor inside it.
// For code outside the plug-in that drives the page by its messages.
#include "host/win32.h"

#include <cstring>

const char* const GRADIENT_PAGE_TITLE = "Sombril Setup";

// The gradient editor in the page's window: its one child dialog (the
// page's other controls are of other classes); null when there is none.
inline HWND GradientEditorWindow(HWND page)
{
    for (HWND w = GetWindow(page, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char name[16];
        if (GetClassNameA(w, name, sizeof name) > 0 && std::strcmp(name, "#32770") == 0)
            return w;
    }
    return nullptr;
}
