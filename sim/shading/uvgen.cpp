/*
 * Turns a shading context's texture coordinates into the ones a map sampler receives, by offset,
 * rotation and tiling. The settings exist twice: in the parameter block held as reference 0, and
 * as cached floats that evaluation reads. Update copies block to cache, so a change in the block
 * has no effect on sampling until Update runs. The evaluation methods fetch coordinates from the
 * context, move them unless the cache holds the defaults, and call the sampler. A class descriptor
 * and GetNewDefaultUVGen both create generators.
 */
#include "sim/shading/uvgen.h"

#include <cmath>

#include "host/classdesc.h"
#include "host/shading.h"
#include "sim/graph/paramblocks.h"
#include "sim/statereset.h"

SClass_ID UVGen::SuperClassID() { return UVGEN_CLASS_ID; }

namespace {

const uint16_t MTL_HDR_CHUNK = 0x4000;
const DWORD UVGEN_PBLOCK_VERSION = 1;
const double PI = 3.14159265358979323846;
// Derivative step where the context gives no spread.
const float DERIV_STEP = 1.0f / 512.0f;

// Builds a block holding the default settings. Position and parameter id must agree in both
// arrays, because Validity walks the ids from 0 up: initial[2] is the u tiling, 1. The values must
// also match DefaultSettings, which fills the cache without reading the block.
IParamBlock* NewSettingsBlock()
{
    const ParamBlockDescID desc[sim::shading::UVGEN_NUM_PARAMS] = {
        {TYPE_FLOAT, nullptr, TRUE, sim::shading::UVGEN_U_OFFSET},
        {TYPE_FLOAT, nullptr, TRUE, sim::shading::UVGEN_V_OFFSET},
        {TYPE_FLOAT, nullptr, TRUE, sim::shading::UVGEN_U_TILING},
        {TYPE_FLOAT, nullptr, TRUE, sim::shading::UVGEN_V_TILING},
        {TYPE_FLOAT, nullptr, TRUE, sim::shading::UVGEN_ANGLE},
    };
    const float initial[sim::shading::UVGEN_NUM_PARAMS] = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
    return sim::graph::CreateFloatBlock(desc, initial, sim::shading::UVGEN_NUM_PARAMS,
                                         UVGEN_PBLOCK_VERSION);
}

class StdUVGenDesc : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    void* Create(BOOL) override { return new sim::shading::StdUVGen; }
    const char* ClassName() override { return "Standard Coordinates"; }
    SClass_ID SuperClassID() override { return UVGEN_CLASS_ID; }
    Class_ID ClassID() override { return sim::shading::STDUVGEN_CLASS_ID; }
    const char* Category() override { return ""; }
};

// One descriptor serves both StdUVGenClassDesc and GetClassName, so the class name is kept in a
// single place.
StdUVGenDesc theStdUVGenDesc;

} // namespace

UVGen* GetNewDefaultUVGen() { return new sim::shading::StdUVGen; }

namespace sim::shading {

int StdUVGen::updateCalls = 0;
int StdUVGen::resetCalls = 0;

namespace {

const HostStateReset theCountersReset([] {
    StdUVGen::updateCalls = 0;
    StdUVGen::resetCalls = 0;
});

} // namespace

ClassDesc* StdUVGenClassDesc() { return &theStdUVGenDesc; }

// pblock is null before ReplaceReference runs, so GetReference(0) never hands out an uninitialised
// pointer. The cache is filled directly, which makes a new generator usable before its first
// Update.
StdUVGen::StdUVGen() : pblock(nullptr), slotType(MAPSLOT_TEXTURE)
{
    DefaultSettings();
    ReplaceReference(0, NewSettingsBlock());
}

StdUVGen::~StdUVGen() {}

void StdUVGen::DefaultSettings()
{
    uOffset = vOffset = 0.0f;
    uTiling = vTiling = 1.0f;
    angle = 0.0f;
}

void StdUVGen::GetClassName(CStr& s) { s = theStdUVGenDesc.ClassName(); }
Class_ID StdUVGen::ClassID() { return STDUVGEN_CLASS_ID; }

int StdUVGen::NumSubs() { return 1; }
Animatable* StdUVGen::SubAnim(int i) { return i == 0 ? pblock : nullptr; }
CStr StdUVGen::SubAnimName(int i) { return i == 0 ? CStr("Parameters") : CStr(); }

int StdUVGen::NumRefs() { return 1; }
RefTargetHandle StdUVGen::GetReference(int i) { return i == 0 ? pblock : nullptr; }

// Any other object, or null, leaves the slot empty. The generator still works then: ReadSettings
// keeps the cached values and Validity answers FOREVER.
void StdUVGen::SetReference(int i, RefTargetHandle rtarg)
{
    // A scene may hand any object here; only a parameter block is taken.
    // (Told by its super class: a plug-in built without run-time type
    // information carries none.)
    if (i == 0)
        pblock = rtarg && rtarg->SuperClassID() == PARAMETER_BLOCK_CLASS_ID
                     ? static_cast<IParamBlock*>(rtarg)
                     : nullptr;
}

RefResult StdUVGen::NotifyRefChanged(Interval, RefTargetHandle, PartID&, RefMessage)
{
    return REF_SUCCEED;
}

RefTargetHandle StdUVGen::Clone(RemapDir& remap)
{
    StdUVGen* g = new StdUVGen;
    // Copies the name and G-buffer id through MtlBase's assignment.
    static_cast<MtlBase&>(*g) = *this;
    // Takes the place of the default block that the constructor made. The cached settings are
    // copied as well, so the clone samples like its source without an Update first.
    g->ReplaceReference(0, remap.CloneRef(pblock));
    g->uOffset = uOffset;
    g->vOffset = vOffset;
    g->uTiling = uTiling;
    g->vTiling = vTiling;
    g->angle = angle;
    g->slotType = slotType;
    return g;
}

IOResult StdUVGen::Save(ISave* isave)
{
    isave->BeginChunk(MTL_HDR_CHUNK);
    IOResult r = MtlBase::Save(isave);
    if (r != IO_OK)
        return r;
    isave->EndChunk();
    return IO_OK;
}

IOResult StdUVGen::Load(ILoad* iload)
{
    while (iload->OpenChunk() == IO_OK) {
        IOResult r = IO_OK;
        // Reads the nested name and id chunks until none is left. A chunk with another id is
        // closed unread, which skips it.
        if (iload->CurChunkID() == MTL_HDR_CHUNK)
            r = MtlBase::Load(iload);
        // Closed before the result is checked, so the chunk nesting stays balanced when loading
        // stops on an error.
        iload->CloseChunk();
        if (r != IO_OK)
            return r;
    }
    return IO_OK;
}

ULONG StdUVGen::LocalRequirements(int) { return MTLREQ_UV; }

void StdUVGen::ReadSettings(TimeValue t, Interval& valid)
{
    if (!pblock)
        return;
    // Each call can only narrow valid: if the u offset holds over 0 to 100 and the angle over 50
    // to 200, 50 to 100 remains.
    pblock->GetValue(UVGEN_U_OFFSET, t, uOffset, valid);
    pblock->GetValue(UVGEN_V_OFFSET, t, vOffset, valid);
    pblock->GetValue(UVGEN_U_TILING, t, uTiling, valid);
    pblock->GetValue(UVGEN_V_TILING, t, vTiling, valid);
    pblock->GetValue(UVGEN_ANGLE, t, angle, valid);
}

void StdUVGen::Update(TimeValue t, Interval& valid)
{
    ++updateCalls;
    ReadSettings(t, valid);
}

void StdUVGen::Reset()
{
    ++resetCalls;
    ReplaceReference(0, NewSettingsBlock());
    DefaultSettings();
}

Interval StdUVGen::Validity(TimeValue t)
{
    // The settings' spans only; the cached settings stay as they are.
    Interval valid = FOREVER;
    // Receives each setting and is thrown away; only the narrowing of valid matters.
    float value;
    for (int i = 0; pblock && i < UVGEN_NUM_PARAMS; ++i)
        pblock->GetValue(i, t, value, valid);
    return valid;
}

// With u offset 0.25, u tiling 2 and angle 0, u = 1 gives x = 0.25 and then 0.25 * 2 + 0.5 = 1.
// With angle 90 and the other settings at default, (1, 0.5) becomes (0.5, 0). Both x and y are
// computed before u is overwritten, as v needs the old u.
void StdUVGen::MoveCoordinates(float& u, float& v, float& du, float& dv) const
{
    double a = angle * PI / 180.0;
    double c = std::cos(a), s = std::sin(a);
    double x = static_cast<double>(u) - uOffset - 0.5;
    double y = static_cast<double>(v) - vOffset - 0.5;
    u = static_cast<float>((c * x + s * y) * uTiling + 0.5);
    v = static_cast<float>((c * y - s * x) * vTiling + 0.5);
    // The magnitude keeps a spread from changing sign under negative tiling: du 0.01 with tiling
    // -2 becomes 0.02. The angle does not affect the spread.
    du = static_cast<float>(du * std::fabs(static_cast<double>(uTiling)));
    dv = static_cast<float>(dv * std::fabs(static_cast<double>(vTiling)));
}

// Under the default settings the context's floats go to the sampler
// straight from the registers they came in; only other settings take them
// through MoveCoordinates.
AColor StdUVGen::EvalUVMap(ShadeContext& sc, MapSampler* samp, BOOL filter)
{
    const Point3 uvw = sc.UVW(1), d = sc.DUVW(1);
    if (IsDefault())
        return filter ? samp->SampleFilter(sc, uvw.x, uvw.y, d.x, d.y)
                      : samp->Sample(sc, uvw.x, uvw.y);
    float u = uvw.x, v = uvw.y, du = d.x, dv = d.y;
    MoveCoordinates(u, v, du, dv);
    return filter ? samp->SampleFilter(sc, u, v, du, dv) : samp->Sample(sc, u, v);
}

// Follows the same path as EvalUVMap through the sampler's mono calls, so a sampler that overrides
// those is honoured.
float StdUVGen::EvalUVMapMono(ShadeContext& sc, MapSampler* samp, BOOL filter)
{
    const Point3 uvw = sc.UVW(1), d = sc.DUVW(1);
    if (IsDefault())
        return filter ? samp->SampleMonoFilter(sc, uvw.x, uvw.y, d.x, d.y)
                      : samp->SampleMono(sc, uvw.x, uvw.y);
    float u = uvw.x, v = uvw.y, du = d.x, dv = d.y;
    MoveCoordinates(u, v, du, dv);
    return filter ? samp->SampleMonoFilter(sc, u, v, du, dv) : samp->SampleMono(sc, u, v);
}

Point2 StdUVGen::EvalDeriv(ShadeContext& sc, MapSampler* samp, BOOL filter)
{
    Point3 uvw = sc.UVW(1), d = sc.DUVW(1);
    // Takes coordinates before the transform and applies it to each sample. The context's own
    // spread is passed on, even where DERIV_STEP replaced it as the sampling distance.
    auto mono = [&](float u, float v) {
        float du = d.x, dv = d.y;
        Transform(u, v, du, dv);
        return filter ? samp->SampleMonoFilter(sc, u, v, du, dv) : samp->SampleMono(sc, u, v);
    };
    // The slope between the two float points actually sampled; 0 where
    // they coincide.
    auto slope = [](float lo, float hi, float mlo, float mhi) {
        // Far from zero a float cannot hold the step: at u = 65536 neighbouring floats lie at
        // least 1/256 apart, so u - 1/1024 and u + 1/1024 both round back to u, and the division
        // would be by zero.
        if (lo == hi)
            return 0.0f;
        return static_cast<float>((static_cast<double>(mhi) - mlo) /
                                  (static_cast<double>(hi) - lo));
    };
    float hu = d.x > 0.0f ? d.x : DERIV_STEP;
    float hv = d.y > 0.0f ? d.y : DERIV_STEP;
    float u0 = static_cast<float>(uvw.x - hu * 0.5), u1 = static_cast<float>(uvw.x + hu * 0.5);
    float v0 = static_cast<float>(uvw.y - hv * 0.5), v1 = static_cast<float>(uvw.y + hv * 0.5);
    // Sampled in this order: u - h/2, u + h/2, v - h/2, v + h/2.
    float mu0 = mono(u0, uvw.y);
    float mu1 = mono(u1, uvw.y);
    float mv0 = mono(uvw.x, v0);
    float mv1 = mono(uvw.x, v1);
    // The distances are those before the transform, so the slopes are per unit of the context's u
    // and v and grow with the tiling.
    return Point2(slope(u0, u1, mu0, mu1), slope(v0, v1, mv0, mv1));
}

void StdUVGen::GetBumpDP(ShadeContext& sc, Point3& dPdu, Point3& dPdv)
{
    Point3 dP[3];
    sc.DPdUVW(dP, 1);
    dPdu = dP[0];
    dPdv = dP[1];
}

// Expands MoveCoordinates into matrix form, and the two must change together. For u offset 0.25, u
// tiling 2 and angle 0, m[0][0] is 2 and m[3][0] is 0.5 - 2 * 0.75 = -1, so u = 1 gives 1, as it
// does there.
void StdUVGen::GetUVTransform(Matrix3& uvtrans)
{
    uvtrans = Matrix3();
    if (IsDefault())
        return;
    double a = angle * PI / 180.0;
    double c = std::cos(a), s = std::sin(a);
    double cu = 0.5 + uOffset, cv = 0.5 + vOffset;
    uvtrans.m[0][0] = static_cast<float>(c * uTiling);
    uvtrans.m[0][1] = static_cast<float>(-s * vTiling);
    uvtrans.m[1][0] = static_cast<float>(s * uTiling);
    uvtrans.m[1][1] = static_cast<float>(c * vTiling);
    uvtrans.m[3][0] = static_cast<float>(0.5 - uTiling * (c * cu + s * cv));
    uvtrans.m[3][1] = static_cast<float>(0.5 - vTiling * (c * cv - s * cu));
}

int StdUVGen::GetTextureTiling() { return TEXTILE_U_WRAP | TEXTILE_V_WRAP; }
int StdUVGen::SymFlags() { return 0; }
void StdUVGen::InitSlotType(int sType) { slotType = sType; }

} // namespace sim::shading
