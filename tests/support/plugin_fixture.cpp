/*
 * Opens the plug-in library on first use and gives the tests maps made by its class descriptor.
 * PluginTest resets the host and bitmap state before it fetches that descriptor, and NewMap
 * depends on it. AsMap checks both class ids before casting, and Holder logs the messages its
 * target sends.
 */
#include "support/plugin_fixture.h"

#include <cstdio>
#include <cstring>

#include "sim/shading/bitmaps.h"
#include "sim/host.h"
#include "support/map_seam.h"

namespace sombril_test {

namespace {

const Class_ID kGradientClassID(0x2623211c, 0x7f9a026b);

} // namespace

sim::scene::PluginLibrary* Library(std::string* error)
{
    static std::string openError;
    // A function-local static is initialised once, so a failed open is not retried; openError
    // keeps its text for later callers.
    static std::unique_ptr<sim::scene::PluginLibrary> lib =
        sim::scene::PluginLibrary::Open(SOMBRIL_PLUGIN_PATH, openError);
    if (error)
        *error = openError;
    return lib.get();
}

GradientTexmap* AsMap(void* created)
{
    // The void pointer is taken back as an Animatable before the downcast, since casting it
    // straight to a derived class could give a wrong address.
    return AsMap(static_cast<ReferenceTarget*>(static_cast<Animatable*>(created)));
}

GradientTexmap* AsMap(ReferenceTarget* t)
{
    if (!t || t->SuperClassID() != TEXMAP_CLASS_ID || t->ClassID() != kGradientClassID)
        return nullptr;
    return static_cast<GradientTexmap*>(t);
}

void SetKeys(GradientTexmap* m, std::initializer_list<GradientKey> keys)
{
    int32_t i = 0;
    for (const GradientKey& k : keys)
        Inside(m).keys.slots[++i] = k;
    Inside(m).keys.count = i;
    // Comes last because the lookup index must reflect the final slots and count.
    Inside(m).keys.KeysChanged();
}

Holder::Holder(ReferenceTarget* t, AtEnd end) : atEnd(end)
{
    if (t)
        ReplaceReference(0, t);
}

Holder::~Holder()
{
    ReplaceReference(0, nullptr, atEnd == RELEASE);
}

SClass_ID Holder::SuperClassID()
{
    return GEOMOBJECT_CLASS_ID;
}

int Holder::NumRefs()
{
    return 1;
}

RefTargetHandle Holder::GetReference(int)
{
    return target;
}

void Holder::SetReference(int, RefTargetHandle rtarg)
{
    target = rtarg;
}

RefResult Holder::NotifyRefChanged(Interval changeInt, RefTargetHandle hTarget, PartID& partID,
                                   RefMessage message)
{
    received.push_back({changeInt, hTarget, partID, message});
    return REF_SUCCEED;
}

void PluginTest::SetUp()
{
    sim::ResetHostState();
    sim::shading::ResetBitmapState();
    std::string error;
    sim::scene::PluginLibrary* lib = Library(&error);
    ASSERT_NE(lib, nullptr) << error;
    desc = lib->Desc(0);
    ASSERT_NE(desc, nullptr);
}

void PluginTest::TearDown()
{
    sim::graph::SetAnimateMode(false);
    sim::shading::ResetBitmapState();
}

MapPtr PluginTest::NewMap(BOOL loading)
{
    MapPtr m(AsMap(desc->Create(loading)));
    EXPECT_NE(m, nullptr);
    return m;
}

} // namespace sombril_test
