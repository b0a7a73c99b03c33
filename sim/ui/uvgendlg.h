#pragma once
// The default coordinate generator's parameter dialog: its own rollup page
// "Coordinates" in the material editor (StdUVGen::CreateParamDlg, defined here).
//
// The page is the host's own, so its template is built in code rather than
// read from a library's resources: a child dialog of 217 x 58 dialog units,
// font "MS Sans Serif" 8 point, with "U" and "V" column heads and three rows
// ("Offset:", "Tiling:", "Angle:") of an edit field (CustEdit) and its
// spinner (SpinnerControl) per setting; the ids are in UVGEN_DLG_CONTROLS.
// The page is added through sim::ui::MaterialEditor::AddRollupPageIndirect; under
// any other IMtlParams the dialog works without a page.
//
// Limits and drag scales: offsets and tilings -100..100 by 0.01, the angle
// -360..360 degrees by 0.1. The page edits the generator's block at the
// dialog's time like the host's parameter pages: a spinner press begins an
// undo hold, each change sets the parameter (opening a hold first when none
// is), the release accepts the hold as "Parameter Change" (or cancels it),
// and Enter in a field accepts it; after a release or Enter the material
// editor's MtlChanged follows. SetTime(t) reloads only for a new time;
// SetThing takes only a sim::shading::StdUVGen (anything else is ignored).
// DeleteThis releases the spinners and removes the page.
#include <string>
#include <vector>

#include "host/mtledit.h"
#include "sim/shading/uvgen.h"

namespace sim::ui {

// Control ids of the edit field and the spinner of each setting, indexed by
// StdUVGenParam.
struct UVGenDlgControl {
    int edit;
    int spin;
};
const UVGenDlgControl UVGEN_DLG_CONTROLS[shading::UVGEN_NUM_PARAMS] = {
    {2001, 2002}, {2003, 2004}, {2005, 2006}, {2007, 2008}, {2009, 2010},
};

// The dialog for gen, with its page added to imp (see above).
HOSTAPI ParamDlg* CreateUVGenDlg(shading::StdUVGen* gen, HWND hwMtlEdit, IMtlParams* imp);

// The ParamDlg calls every coordinates dialog received, oldest first:
// "SetThing", "SetTime <t>", "ReloadDialog", "ActivateDlg <0|1>",
// "DeleteThis". ResetHostState clears them.
HOSTAPI const std::vector<std::string>& UVGenDlgCalls();
HOSTAPI void ClearUVGenDlgCalls();

} // namespace sim::ui
