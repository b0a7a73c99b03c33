#pragma once
// How a plug-in library describes each class it offers to the host.
#include "host/maxtypes.h"

class CORE_API ClassDesc {
public:
    virtual ~ClassDesc();
    virtual int IsPublic() = 0;
    // A new object of the class; `loading` is set when a scene is being opened.
    virtual void* Create(BOOL loading = FALSE) = 0;
    virtual const char* ClassName() = 0;
    virtual SClass_ID SuperClassID() = 0;
    virtual Class_ID ClassID() = 0;
    virtual const char* Category() = 0;
    // The name scripts know the class by; the class name unless overridden.
    virtual const char* InternalName();
};

// The category text of 2D maps in the material browser.
extern CORE_API const char* const TEXMAP_CAT_2D;

// The version word of plug-ins built for this host release.
const ULONG HOST_PLUGIN_VERSION = 0x0BB80700;

// Marks a plug-in library's entry points. On Windows the library's .def file
// exports them by ordinal; elsewhere the library is built with hidden
// visibility and these are its only visible symbols.
#if defined(_WIN32)
#define PLUGIN_EXPORT
#else
#define PLUGIN_EXPORT __attribute__((visibility("default")))
#endif
