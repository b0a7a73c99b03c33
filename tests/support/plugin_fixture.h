#pragma once
// The plug-in as the host sees it, for the suites that test the map: the
// library opened once with the stand-in's loader and kept open for the whole
// test program, as the host keeps its plug-ins; maps made by the class
// descriptor and deleted through DeleteThis.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "host/classdesc.h"
#include "host/color.h"
#include "sim/scene/plugin_loader.h"
#include "support/floats.h"
#include "texmap/wiremap.h"

namespace sombril_test {

// The opened library, or null with the loader's error in *error.
sim::scene::PluginLibrary* Library(std::string* error = nullptr);

struct MapDeleter {
    void operator()(GradientTexmap* m) const
    {
        if (m)
            m->DeleteThis();
    }
};
using MapPtr = std::unique_ptr<GradientTexmap, MapDeleter>;

// The object the descriptor made, as the map it is. The descriptor's class
// is checked, so this never reinterprets anything else.
GradientTexmap* AsMap(void* created);
GradientTexmap* AsMap(ReferenceTarget* t);

// Replaces the map's gradient by these keys (count and slots 1..n, and
// the lookups' index of them).
void SetKeys(GradientTexmap* m, std::initializer_list<GradientKey> keys);

// Stands for whatever else holds a target in the host (a material, a
// node): one reference, and a record of every message it receives. At its
// end it releases the target (deleted when nothing else references it), or
// with LEAVE only lets go, for a target the test owns itself.
class Holder : public ReferenceMaker {
public:
    enum AtEnd { RELEASE, LEAVE };

    struct Message {
        Interval changeInt;
        RefTargetHandle target;
        PartID partID;
        RefMessage message;
    };

    explicit Holder(ReferenceTarget* t = nullptr, AtEnd atEnd = RELEASE);
    ~Holder() override;

    SClass_ID SuperClassID() override;
    int NumRefs() override;
    RefTargetHandle GetReference(int i) override;
    void SetReference(int i, RefTargetHandle rtarg) override;
    RefResult NotifyRefChanged(Interval changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;

    RefTargetHandle target = nullptr;
    std::vector<Message> received;

private:
    AtEnd atEnd;
};

// Opens the library (once) and resets the stand-in host's state for every
// test; maps come from the descriptor.
class PluginTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    ClassDesc* Desc() const { return desc; }
    MapPtr NewMap(BOOL loading = FALSE);

private:
    ClassDesc* desc = nullptr;
};

} // namespace sombril_test
