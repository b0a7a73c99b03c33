#pragma once
// The host's undo holder. Changes recorded while holding form one named step;
// Cancel undoes them.
#include "host/maxtypes.h"

class CORE_API RestoreObj {
public:
    virtual ~RestoreObj();
    virtual void Restore(int isUndo) = 0;
    virtual void Redo() = 0;
};

struct HostHoldData;

class CORE_API Hold {
public:
    Hold();
    ~Hold();
    BOOL Holding();
    void Begin();
    // Records what was held since Begin, owned by the hold from now on.
    void Put(RestoreObj* rob);
    void Accept(const char* name);
    void Cancel();

    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    friend struct HostHoldData;
    HostHoldData* data;
};

extern CORE_API Hold theHold;
