#pragma once
// The map's Setup dialog in the material editor: the "Sombril Setup" page
// with the gradient editor window inside it.
#include <cstdint>

#include "host/maxtypes.h"
#include "host/mtledit.h"

class GradientTexmap;
class ISpinnerControl;
class IColorSwatch;

class GradientDlg : public ParamDlg {
public:
    HWND hwMtlEdit;           // the material editor's window
    IMtlParams* ip;           // the material editor
    GradientTexmap* theTex;   // the map being edited
    HWND hPanel;              // the Setup page
    HWND hEditor;             // the gradient editor window inside the page
    ISpinnerControl* iIntensity;
    IColorSwatch* cs[2];      // colour 1 and colour 2
    TimeValue curTime;        // the time values are shown and set at
    ParamDlg* uvGenDlg;       // the coordinate generator's dialog
    int32_t isActive;         // 1 while the page or the editor handles a message
    int32_t valid;            // 0: reload the controls at the page's next paint

    // Marks the controls stale and has the page repainted (without erasing),
    // which reloads them.
    void Invalidate();
};
