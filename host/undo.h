#pragma once
// The host's undo holder. Changes recorded while holding form one named step;
// Cancel undoes them.
#include "host/maxtypes.h"

class HOSTAPI RestoreObj {
public:
    virtual ~RestoreObj();
    virtual void Restore(int isUndo) = 0;
    virtual void Redo() = 0;
};

// The holder keeps its state inside the host, not in the object: nothing
// runs when theHold is made or destroyed. A second copy of the host library
// loaded into the process (given as a plug-in by mistake) has its theHold
// bound to this one, and would otherwise make and free its state again.
class HOSTAPI Hold {
public:
    Hold() = default;
    BOOL Holding();
    void Begin();
    // Records what was held since Begin, owned by the hold from now on.
    void Put(RestoreObj* rob);
    void Accept(const char* name);
    void Cancel();

    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

extern HOSTAPI Hold theHold;
