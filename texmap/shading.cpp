// What the renderer asks of the map, through its coordinate generator and
// back through the sampler.
#include "texmap/wiremap.h"

AColor GradientSampler::Sample(ShadeContext& sc, float u, float v)
{
    return owner->SampleColor(sc, u, v);
}

AColor GradientSampler::SampleFilter(ShadeContext& sc, float u, float v, float /*du*/,
                                     float /*dv*/)
{
    return owner->SampleColor(sc, u, v);
}

void GradientSampler::SetTileNumbers(int /*iu*/, int /*iv*/) {}

float GradientSampler::SampleMono(ShadeContext& sc, float u, float v)
{
    return owner->SampleMonoValue(sc, u, v);
}

float GradientSampler::SampleMonoFilter(ShadeContext& sc, float u, float v, float /*du*/,
                                        float /*dv*/)
{
    return owner->SampleMonoValue(sc, u, v);
}

AColor GradientTexmap::SampleColor(ShadeContext& sc, float u, float v)
{
    SetGreyDisplay(keys, 0);
    if (keys.count <= 0)
        return AColor(0.0f, 0.0f, 0.0f, 0.0f);
    // The lookup's alpha is 1, so the alpha is the intensity; nothing is
    // clamped. Scaled within the lookup, the colour stays in registers.
    return GradientLookupScaled(keys, GradientPositionAt(u, v, &sc), intensity);
}

float GradientTexmap::SampleMonoValue(ShadeContext& sc, float u, float v)
{
    SetGreyDisplay(keys, 1);
    if (keys.count <= 0)
        return 0.0f;
    // Mono queries see the plain gradient: no intensity, no alpha; the mean
    // of the clamped channels is taken within the lookup.
    return GradientLookupMono(keys, GradientPositionAt(u, v, &sc));
}

namespace {

void StoreGBufferID(ULONG gbufID, ShadeContext& sc)
{
    if (gbufID != 0)
        sc.SetGBufferID(static_cast<int>(gbufID));
}

} // namespace

AColor GradientTexmap::EvalColor(ShadeContext& sc)
{
    StoreGBufferID(gbufID, sc);
    // Without a coordinate generator (the host dropped it) there is no
    // point on the map: transparent black, as for an empty table.
    if (!uvGen)
        return AColor(0.0f, 0.0f, 0.0f, 0.0f);
    return uvGen->EvalUVMap(sc, &sampler, TRUE);
}

float GradientTexmap::EvalMono(ShadeContext& sc)
{
    StoreGBufferID(gbufID, sc);
    if (!uvGen)
        return 0.0f;
    return uvGen->EvalUVMapMono(sc, &sampler, TRUE);
}

Point3 GradientTexmap::EvalNormalPerturb(ShadeContext& sc)
{
    StoreGBufferID(gbufID, sc);
    if (!uvGen)
        return Point3(0.0f, 0.0f, 0.0f);
    Point3 dPdu, dPdv;
    uvGen->GetBumpDP(sc, dPdu, dPdv);
    const Point2 dM = uvGen->EvalDeriv(sc, &sampler, TRUE);
    // dM.x * dPdu + dM.y * dPdv, each step in 32-bit floats.
    const float x0 = dM.x * dPdu.x, x1 = dM.y * dPdv.x;
    const float y0 = dM.x * dPdu.y, y1 = dM.y * dPdv.y;
    const float z0 = dM.x * dPdu.z, z1 = dM.y * dPdv.z;
    return Point3(x0 + x1, y0 + y1, z0 + z1);
}

// Requests that the coordinate generator answers for the map; without one
// the map asks for nothing, keeps the identity transform and tiles nowhere.

ULONG GradientTexmap::LocalRequirements(int subMtlNum)
{
    return uvGen ? uvGen->Requirements(subMtlNum) : 0;
}

void GradientTexmap::GetUVTransform(Matrix3& uvtrans)
{
    if (uvGen)
        uvGen->GetUVTransform(uvtrans);
    else
        uvtrans = Matrix3();
}

int GradientTexmap::GetTextureTiling()
{
    return uvGen ? uvGen->GetTextureTiling() : 0;
}

void GradientTexmap::InitSlotType(int sType)
{
    if (uvGen)
        uvGen->InitSlotType(sType);
}
