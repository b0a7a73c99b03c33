// A plug-in library for the loader's tests, built in several variants: the
// sound one (two classes) and one per fault the host must refuse. DllMain
// reports each call through assert1 (the reason as the line, "fakeplugin" as
// the file), so a test can see the library attached and released.
#include "host/classdesc.h"
#include "host/maxtypes.h"
#include "host/utilities.h"

#if defined(_WIN32)
#define FAKE_EXPORT __declspec(dllexport)
#else
#define FAKE_EXPORT __attribute__((visibility("default")))
#endif

namespace {

class FakeDesc : public ClassDesc {
public:
    FakeDesc(const char* n, uint32_t id) : name(n), cid(id) {}
    int IsPublic() override { return 1; }
    void* Create(BOOL) override { return nullptr; }
    const char* ClassName() override { return name; }
    SClass_ID SuperClassID() override { return TEXMAP_CLASS_ID; }
    Class_ID ClassID() override { return Class_ID(0xFA4E0000, cid); }
    const char* Category() override { return TEXMAP_CAT_2D; }

private:
    const char* name;
    uint32_t cid;
};

FakeDesc first("Fake One", 1);
#if defined(FAKE_CLASH)
// The class ids of the sound variant's first class under another descriptor.
FakeDesc second("Fake Clash", 1);
#else
FakeDesc second("Fake Two", 2);
#endif

} // namespace

extern "C" {

FAKE_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    assert1(static_cast<int>(reason), "fakeplugin");
    if (reason == DLL_PROCESS_ATTACH)
        InitCustomControls(instance);
    return TRUE;
}

FAKE_EXPORT const char* LibDescription() { return "Fake plug-in"; }
FAKE_EXPORT int LibNumberClasses() { return 2; }

FAKE_EXPORT ClassDesc* LibClassDesc(int i)
{
#if defined(FAKE_NULLDESC)
    if (i == 1)
        return nullptr;
#endif
    return i == 0 ? static_cast<ClassDesc*>(&first) : i == 1 ? &second : nullptr;
}

#if defined(FAKE_OLDVERSION)
FAKE_EXPORT ULONG LibVersion() { return 0x07D00700; }
#else
FAKE_EXPORT ULONG LibVersion() { return HOST_PLUGIN_VERSION; }
#endif

#if !defined(FAKE_NODEFER)
FAKE_EXPORT ULONG CanAutoDefer() { return 1; }
#endif

} // extern "C"
