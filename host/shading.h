#pragma once
// What the renderer hands a map for one shading point, and the evaluated
// object of the node being shaded with its particle queries.
#include "host/geom.h"
#include "host/maxtypes.h"
#include "host/references.h"

class CORE_API Object : public ReferenceTarget {
public:
    SClass_ID SuperClassID() override;
    virtual BOOL IsParticleSystem();
    // Age and life of particle i in ticks; negative when the system has none.
    virtual TimeValue ParticleAge(TimeValue t, int i);
    virtual TimeValue ParticleLife(TimeValue t, int i);
    virtual float ParticleSize(TimeValue t, int i);
};

class CORE_API ShadeContext {
public:
    ShadeContext();
    virtual ~ShadeContext();

    // The sub-material number; for particle systems, the particle index.
    int mtlNum;

    virtual TimeValue CurTime() = 0;
    virtual Object* GetEvalObject() = 0;
    virtual void SetGBufferID(int gbid) = 0;
    virtual BOOL InMtlEditor() = 0;

    // Texture coordinates of the point, their spread over the pixel, and the
    // surface's derivatives with respect to them.
    virtual Point3 UVW(int channel = 1) = 0;
    virtual Point3 DUVW(int channel = 1) = 0;
    virtual void DPdUVW(Point3 dP[3], int channel = 1) = 0;
};
