#pragma once
// The stand-in host's default coordinate generator (GetNewDefaultUVGen).
//
// Its settings live in its own parameter block, reference 0, saved in scenes
// like any referenced object: u and v offset (default 0), u and v tiling
// (default 1) and the angle in degrees (default 0), all animatable. Update
// reads them for the time asked; evaluation uses what the last Update read.
//
// Coordinates: under the default settings the shading context's UVW().x and
// .y reach the sampler unchanged, bit for bit, and DUVW().x and .y as du and
// dv. Otherwise, in double precision and rounded to 32-bit floats at the end:
// the point is moved by minus the offset, turned by minus the angle about the
// centre (0.5, 0.5), and scaled by the tiling about the centre, so the map
// moves by the offset, turns by the angle and repeats `tiling` times; du and
// dv are scaled by the magnitude of the tiling.
//
// EvalDeriv takes central differences of the mono value: for u, samples at
// u - h/2 and u + h/2 (rounded to floats) with h the context's du, or 1/512
// when du is not above 0; the difference of the two values over the distance
// of the two sample points, in double precision. The same for v with dv.
// Samples go through SampleMonoFilter when `filter` is set, else SampleMono.
#include "host/classdesc.h"
#include "host/mtlbase.h"
#include "host/paramblock.h"

namespace sim::shading {

const Class_ID STDUVGEN_CLASS_ID(0x51a0b10c, 0x00000002);

// GetTextureTiling bits: the map repeats in u, in v.
const int TEXTILE_U_WRAP = 1;
const int TEXTILE_V_WRAP = 2;
// Requirements bit: the renderer must supply texture coordinates.
const ULONG MTLREQ_UV = 0x2;

// Parameters of the generator's block.
enum StdUVGenParam {
    UVGEN_U_OFFSET = 0,
    UVGEN_V_OFFSET = 1,
    UVGEN_U_TILING = 2,
    UVGEN_V_TILING = 3,
    UVGEN_ANGLE = 4,
    UVGEN_NUM_PARAMS = 5,
};

class HOSTAPI StdUVGen : public UVGen {
public:
    StdUVGen();
    ~StdUVGen() override;

    // Calls of Update and Reset over every generator, for tests;
    // ResetHostState sets both to 0.
    static int updateCalls;
    static int resetCalls;

    // Reference 0: the settings.
    IParamBlock* pblock;
    // The settings as the last Update (or Reset) left them.
    float uOffset, vOffset, uTiling, vTiling, angle;
    // The slot type last given to InitSlotType; MAPSLOT_TEXTURE at first.
    int slotType;

    void GetClassName(CStr& s) override;
    Class_ID ClassID() override;

    int NumSubs() override;
    Animatable* SubAnim(int i) override;
    CStr SubAnimName(int i) override;

    int NumRefs() override;
    RefTargetHandle GetReference(int i) override;
    void SetReference(int i, RefTargetHandle rtarg) override;
    RefResult NotifyRefChanged(Interval changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;
    RefTargetHandle Clone(RemapDir& remap) override;

    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

    // MTLREQ_UV.
    ULONG LocalRequirements(int subMtlNum) override;

    // Reads the settings at t and narrows valid to the span they hold over.
    void Update(TimeValue t, Interval& valid) override;
    // Back to the default settings, in a new block (animation is dropped).
    void Reset() override;
    Interval Validity(TimeValue t) override;
    // The "Coordinates" rollup page and its dialog (sim/ui/uvgendlg.h).
    ParamDlg* CreateParamDlg(HWND hwMtlEdit, IMtlParams* imp) override;

    AColor EvalUVMap(ShadeContext& sc, MapSampler* samp, BOOL filter = TRUE) override;
    float EvalUVMapMono(ShadeContext& sc, MapSampler* samp, BOOL filter = TRUE) override;
    Point2 EvalDeriv(ShadeContext& sc, MapSampler* samp, BOOL filter = TRUE) override;
    // dPdu and dPdv from the context's DPdUVW.
    void GetBumpDP(ShadeContext& sc, Point3& dPdu, Point3& dPdv) override;

    // The coordinate transform as a matrix: (u', v') = (u, v, 1) times rows
    // 0, 1 and 3; the identity under the default settings.
    void GetUVTransform(Matrix3& uvtrans) override;
    // TEXTILE_U_WRAP | TEXTILE_V_WRAP.
    int GetTextureTiling() override;
    // 0: none of the settings mirrors or clamps the map.
    int SymFlags() override;
    void InitSlotType(int sType) override;

private:
    // Every sample asks these, so they are inline: a call between functions
    // of this library would go through its symbol table.
    bool IsDefault() const
    {
        return uOffset == 0.0f && vOffset == 0.0f && uTiling == 1.0f && vTiling == 1.0f &&
               angle == 0.0f;
    }
    // The context's coordinates (u, v) and spread (du, dv) as the sampler
    // gets them. The default settings must not touch the floats at all (not
    // even a -0.0 turning into 0.0), so they skip the arithmetic.
    void Transform(float& u, float& v, float& du, float& dv) const
    {
        if (!IsDefault())
            MoveCoordinates(u, v, du, dv);
    }
    // The arithmetic of Transform for settings other than the default.
    void MoveCoordinates(float& u, float& v, float& du, float& dv) const;
    void ReadSettings(TimeValue t, Interval& valid);
    void DefaultSettings();
};

// The descriptor that creates generators for scene loading.
HOSTAPI ClassDesc* StdUVGenClassDesc();

} // namespace sim::shading
