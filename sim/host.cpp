#include "sim/host.h"

#include "sim/bitmaps.h"
#include "sim/hsvdlg.h"
#include "sim/internal.h"
#include "sim/uvgendlg.h"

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
