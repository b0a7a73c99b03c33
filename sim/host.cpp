#include "sim/host.h"

#include "sim/shading/bitmaps.h"
#include "sim/ui/hsvdlg.h"
#include "sim/internal.h"
#include "sim/ui/uvgendlg.h"

namespace sim {

void ResetHostState()
{
    detail::ResetUndo();
    detail::ResetRecords();
    SetAnimateMode(false);
    StdUVGen::updateCalls = 0;
    StdUVGen::resetCalls = 0;
    hsvscript::Clear();
    ClearUVGenDlgCalls();
    ResetBitmapState();
}

} // namespace sim
