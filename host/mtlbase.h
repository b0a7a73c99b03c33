#pragma once
// Materials and maps: the base every map derives from, texture maps, the
// coordinate generator and the sampler it calls back.
#include "host/color.h"
#include "host/cstr.h"
#include "host/geom.h"
#include "host/interval.h"
#include "host/references.h"

class ShadeContext;
class TexHandleMaker;
class ParamDlg;
class IMtlParams;
class Texmap;

// Called back by a coordinate generator with the (u, v) it worked out.
class CORE_API MapSampler {
public:
    virtual AColor Sample(ShadeContext& sc, float u, float v) = 0;
    virtual AColor SampleFilter(ShadeContext& sc, float u, float v, float du, float dv) = 0;
    virtual void SetTileNumbers(int iu, int iv);
    virtual float SampleMono(ShadeContext& sc, float u, float v);
    virtual float SampleMonoFilter(ShadeContext& sc, float u, float v, float du, float dv);

protected:
    virtual ~MapSampler();
};

class CORE_API MtlBase : public ReferenceTarget {
public:
    MtlBase();
    ~MtlBase() override;

    CStr name;
    // Written into the G-buffer by the renderer; 0 for none.
    ULONG gbufID;

    // Copies the base settings (name, G-buffer id), not the references.
    MtlBase& operator=(const MtlBase& m);

    // The base settings in the scene stream.
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;

    // The name as the material editor shows it, with the class in brackets.
    virtual CStr GetFullName();

    // What the renderer must supply for this map and its sub-maps.
    virtual ULONG Requirements(int subMtlNum);
    virtual ULONG LocalRequirements(int subMtlNum);

    virtual void Update(TimeValue t, Interval& valid) = 0;
    virtual void Reset() = 0;
    virtual Interval Validity(TimeValue t) = 0;
    virtual ParamDlg* CreateParamDlg(HWND hwMtlEdit, IMtlParams* imp) = 0;

    virtual int NumSubTexmaps();
    virtual Texmap* GetSubTexmap(int i);
    virtual void SetSubTexmap(int i, Texmap* m);
    virtual CStr GetSubTexmapSlotName(int i);
    // The slot name as the track view shows it.
    CStr GetSubTexmapTVName(int i);

    virtual BOOL SupportTexDisplay();
    virtual DWORD GetActiveTexHandle(TimeValue t, TexHandleMaker& thmaker);
    virtual void ActivateTexDisplay(BOOL onoff);
};

class CORE_API Texmap : public MtlBase {
public:
    Texmap();
    SClass_ID SuperClassID() override;

    virtual AColor EvalColor(ShadeContext& sc) = 0;
    virtual float EvalMono(ShadeContext& sc);
    virtual Point3 EvalNormalPerturb(ShadeContext& sc) = 0;

    virtual void GetUVTransform(Matrix3& uvtrans);
    virtual int GetTextureTiling();
    virtual void InitSlotType(int sType);
};

// Slot types a map can be assigned to.
const int MAPSLOT_TEXTURE = 0;
const int MAPSLOT_ENVIRON = 1;

class CORE_API UVGen : public MtlBase {
public:
    SClass_ID SuperClassID() override;

    virtual AColor EvalUVMap(ShadeContext& sc, MapSampler* samp, BOOL filter = TRUE) = 0;
    virtual float EvalUVMapMono(ShadeContext& sc, MapSampler* samp, BOOL filter = TRUE) = 0;
    // The derivative of the mono value with respect to u and v.
    virtual Point2 EvalDeriv(ShadeContext& sc, MapSampler* samp, BOOL filter = TRUE) = 0;
    // The surface derivatives with respect to u and v, for bump mapping.
    virtual void GetBumpDP(ShadeContext& sc, Point3& dPdu, Point3& dPdv) = 0;

    virtual void GetUVTransform(Matrix3& uvtrans) = 0;
    virtual int GetTextureTiling() = 0;
    virtual int SymFlags() = 0;
    virtual void InitSlotType(int sType) = 0;
};

// A new coordinate generator with the host's default settings.
CORE_API UVGen* GetNewDefaultUVGen();
