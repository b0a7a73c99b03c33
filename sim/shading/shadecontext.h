#pragma once
// Shading contexts and evaluated objects of the stand-in host's renderer.
#include <vector>

#include "host/shading.h"

namespace sim::shading {

// One shading point, every answer set by the test or the tool.
class HOSTAPI SimShadeContext : public ShadeContext {
public:
    SimShadeContext();
    ~SimShadeContext() override;

    float u, v;    // UVW() gives (u, v, 0)
    float du, dv;  // DUVW() gives (du, dv, 0)
    TimeValue time;
    Object* evalObject;
    int gbufId;    // what SetGBufferID stored last; -1 when never set
    BOOL inMtlEditor;
    Point3 dPdu, dPdv; // DPdUVW() gives dPdu, dPdv and a zero third

    TimeValue CurTime() override;
    Object* GetEvalObject() override;
    void SetGBufferID(int gbid) override;
    BOOL InMtlEditor() override;
    Point3 UVW(int channel = 1) override;
    Point3 DUVW(int channel = 1) override;
    void DPdUVW(Point3 dP[3], int channel = 1) override;
};

// A particle system whose every particle has the given age, life and size,
// recording each query in the order it came.
class HOSTAPI ParticleSystem : public Object {
public:
    enum Kind { AGE, LIFE, SIZE };
    struct Query {
        Kind kind;
        TimeValue t;
        int i;
    };

    ParticleSystem(TimeValue age, TimeValue life, float size);
    ~ParticleSystem() override;

    TimeValue age, life;
    float size;
    std::vector<Query> queries;

    BOOL IsParticleSystem() override;
    TimeValue ParticleAge(TimeValue t, int i) override;
    TimeValue ParticleLife(TimeValue t, int i) override;
    float ParticleSize(TimeValue t, int i) override;
    RefResult NotifyRefChanged(Interval changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;
};

// An evaluated object that is no particle system: the host's defaults.
class HOSTAPI PlainObject : public Object {
public:
    PlainObject();
    ~PlainObject() override;

    RefResult NotifyRefChanged(Interval changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;
};

} // namespace sim::shading
