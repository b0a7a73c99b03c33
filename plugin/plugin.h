#pragma once
// The library's one class descriptor and DllMain's state. The module-wide
// values the map and its page share (class id, instance handle, the current
// page's map and material editor) are in texmap/module.h.
#include <cstdint>

#include "host/classdesc.h"
#include "host/maxtypes.h"
#include "texmap/module.h"

// 1 once DllMain has initialised the host's and the common controls.
extern int32_t controlsInitialised;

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
