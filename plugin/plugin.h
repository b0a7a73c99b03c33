#pragma once
// The library's module-wide values and its one class descriptor.
#include <cstdint>

#include "host/classdesc.h"
#include "host/maxtypes.h"

// The library's own instance handle, stored by DllMain; dialogs, menus and
// windows are loaded and created with it.
extern HINSTANCE hInstance;

// 1 once DllMain has initialised the host's and the common controls.
extern int32_t controlsInitialised;

// The class identifier of the map, answered by the descriptor, the map and
// its Setup dialog.
extern const Class_ID GRADIENT_CLASS_ID;

// Describes the "Sombril" map class to the host and creates its maps.
class GradientClassDesc : public ClassDesc {
public:
    ~GradientClassDesc() override;
    int IsPublic() override;
    // A fully reset map whatever `loading` says, or null when memory runs out.
    void* Create(BOOL loading = FALSE) override;
    const char* ClassName() override;
    SClass_ID SuperClassID() override;
    Class_ID ClassID() override;
    const char* Category() override;
};

extern GradientClassDesc theGradientClassDesc;
