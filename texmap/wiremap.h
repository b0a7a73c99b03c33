#pragma once
// The Sombril map: a 2D texture map whose colours come from its key table,
// with the sampler its coordinate generator calls back.
//
// The plug-in's own header: outside the plug-in the map is a GradientMap
// (texmap/gradientmap.h), reached through the host's paths. Its fields are
// private; the sampler and the Setup page, which the design lets read and
// write them, are friends, and so is GradientTexmapSeam, the one seam
// through which a test that must see the inside does so (tests/support/).
#include <cstdint>
#include <iterator>

#include "gradient/keytable.h"
#include "host/bitmap.h"
#include "host/color.h"
#include "host/interval.h"
#include "host/mtlbase.h"
#include "host/paramblock.h"
#include "host/references.h"
#include "host/shading.h"
#include "texmap/gradientmap.h"
#include "texmap/paramdesc.h"
#include "texmap/position.h"

class GradientTexmap;
class GradientPage;

// Called back by the coordinate generator with the (u, v) it worked out;
// every tile shows the same gradient, and filtered samples are plain ones.
class GradientSampler : public MapSampler {
public:
    explicit GradientSampler(GradientTexmap* map) : owner(map) {}
    ~GradientSampler() override {}
    GradientSampler(const GradientSampler&) = delete;
    GradientSampler& operator=(const GradientSampler&) = delete;

    AColor Sample(ShadeContext& sc, float u, float v) override;
    AColor SampleFilter(ShadeContext& sc, float u, float v, float du, float dv) override;
    void SetTileNumbers(int iu, int iv) override;
    float SampleMono(ShadeContext& sc, float u, float v) override;
    float SampleMonoFilter(ShadeContext& sc, float u, float v, float du, float dv) override;

    GradientTexmap* owner;
};

class GradientTexmap : public GradientMap {
private:
    friend class GradientSampler;
    friend class GradientDlg;
    friend class GradientTexmapSeam;

    // Caches of the parameter block, refreshed by Update.
    Color col1;        // PB_COL1, clamped to 0..1
    Color col2;        // PB_COL2, clamped to 0..1
    float intensity;   // PB_INTENSITY, not clamped
    int32_t radial;    // the six gradient-function flags (FLAG_FIELDS)
    int32_t diagonal;
    int32_t cubic;
    int32_t horizontal;
    int32_t vertical;
    int32_t encase;
    int32_t resetFlag; // 1 after an explicit Reset, 0 after construction
    UVGen* uvGen;      // reference 0; null once the host drops it
    IParamBlock* pblock; // reference 1; null once the host drops it
    Texmap* subTex[GRADIENT_NUM_SUBTEX]; // references 2 and 3
    TexHandle* texHandle; // the viewport texture, owned; null when none
    Interval ivalid;   // where the caches hold
    GradientSampler sampler;
    GradientPage* paramDlg; // the Setup dialog editing this map, not owned
    KeyTable keys;
    // The six flags as pblock holds them at time 0, one bit each, and the
    // row that decides among them above (DecidingRow): a sample needs them
    // at once, and the host may sample on several threads while the page
    // edits the block, so a sample only reads this word, with one atomic
    // load. It is refreshed
    // wherever the block changes: every change of it (a value, an undo, a
    // controller) reaches the map as a message from it, and a new block
    // comes through SetReference (Reset, Clone, a scene's references).
    uint32_t flagWord;

    // The flag fields in the order of the table's rows (texmap/functions.h):
    // the caches, the copy, the reset and SetFunctionFlag go through it.
    static constexpr int32_t GradientTexmap::*FLAG_FIELDS[] = {
        &GradientTexmap::radial,     &GradientTexmap::diagonal, &GradientTexmap::cubic,
        &GradientTexmap::horizontal, &GradientTexmap::vertical, &GradientTexmap::encase,
    };
    static_assert(std::size(FLAG_FIELDS) == GRADIENT_NUM_FUNCTIONS, "a field for each row");

public:
    // Built fully reset, with resetFlag 0.
    GradientTexmap();
    GradientTexmap(const GradientTexmap&) = delete;
    GradientTexmap& operator=(const GradientTexmap&) = delete;

    // Host operations, in the order of the host's tables.
    void GetClassName(CStr& s) override;
    Class_ID ClassID() override;
    SClass_ID SuperClassID() override;
    ~GradientTexmap() override;
    void DeleteThis() override;
    int NumSubs() override;
    Animatable* SubAnim(int i) override;
    CStr SubAnimName(int i) override;
    IOResult Save(ISave* isave) override;
    IOResult Load(ILoad* iload) override;
    int NumRefs() override;
    RefTargetHandle GetReference(int i) override;
    void SetReference(int i, RefTargetHandle rtarg) override;
    RefResult NotifyRefChanged(Interval changeInt, RefTargetHandle hTarget, PartID& partID,
                               RefMessage message) override;
    RefTargetHandle Clone(RemapDir& remap) override;
    ULONG LocalRequirements(int subMtlNum) override;
    int NumSubTexmaps() override;
    Texmap* GetSubTexmap(int i) override;
    void SetSubTexmap(int i, Texmap* m) override;
    CStr GetSubTexmapSlotName(int i) override;
    void Update(TimeValue t, Interval& valid) override;
    void Reset() override;
    Interval Validity(TimeValue t) override;
    // Defined with the Setup dialog it makes (ui/).
    ParamDlg* CreateParamDlg(HWND hwMtlEdit, IMtlParams* imp) override;

    AColor EvalColor(ShadeContext& sc) override;
    float EvalMono(ShadeContext& sc) override;
    Point3 EvalNormalPerturb(ShadeContext& sc) override;
    BOOL SupportTexDisplay() override;
    void ActivateTexDisplay(BOOL onoff) override;
    DWORD GetActiveTexHandle(TimeValue t, TexHandleMaker& thmaker) override;
    void GetUVTransform(Matrix3& uvtrans) override;
    int GetTextureTiling() override;
    void InitSlotType(int sType) override;

    const KeyTable& Keys() override;

    // The map's own operations for its user interface. None of them clears
    // ivalid or notifies; the caller follows a change with NotifyChanged.
    // Without a parameter block (the host dropped it) only the caches
    // change.

    // Colour 1 (which 0) or colour 2 (any other which) at time t.
    void SetColor(int which, const Color& c, TimeValue t)
    {
        if (which == 0)
            col1 = c;
        else
            col2 = c;
        if (pblock)
            pblock->SetValue(which == 0 ? PB_COL1 : PB_COL2, t, c);
    }
    void SetIntensity(float f, TimeValue t)
    {
        intensity = f;
        if (pblock)
            pblock->SetValue(PB_INTENSITY, t, f);
    }
    void SetRadial(int32_t on, TimeValue t) { SetFlag(radial, PB_RADIAL, on, t); }
    void SetDiagonal(int32_t on, TimeValue t) { SetFlag(diagonal, PB_DIAGONAL, on, t); }
    void SetCubic(int32_t on, TimeValue t) { SetFlag(cubic, PB_CUBIC, on, t); }
    void SetHorizontal(int32_t on, TimeValue t) { SetFlag(horizontal, PB_HORIZONTAL, on, t); }
    void SetVertical(int32_t on, TimeValue t) { SetFlag(vertical, PB_VERTICAL, on, t); }
    void SetEncase(int32_t on, TimeValue t) { SetFlag(encase, PB_ENCASE, on, t); }

    // The flag of `f`, as its setter above sets it.
    void SetFunctionFlag(const GradientFunction& f, int32_t on, TimeValue t)
    {
        SetFlag(this->*FLAG_FIELDS[&f - GRADIENT_FUNCTIONS], f.param, on, t);
    }
    // The six flags as the caches hold them.
    GradientFlags CachedFlags() const
    {
        GradientFlags flags{};
        for (int i = 0; i < GRADIENT_NUM_FUNCTIONS; ++i)
            flags.*GRADIENT_FUNCTIONS[i].flag = this->*FLAG_FIELDS[i];
        return flags;
    }

    // Exchanges colour 1 and colour 2 with their controllers, and the two
    // sub-maps in place: the references trade indices, none is replaced.
    void Swap()
    {
        const Color c = col1;
        col1 = col2;
        col2 = c;
        Texmap* const m = subTex[0];
        subTex[0] = subTex[1];
        subTex[1] = m;
        if (pblock)
            pblock->SwapControllers(PB_COL1, PB_COL2);
    }

    // Every dependent learns that the whole map changed for all time.
    void NotifyChanged()
    {
        NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE, NOTIFY_ALL, TRUE, nullptr);
    }

    // Releases the viewport texture; the next GetActiveTexHandle builds anew.
    void DiscardTexHandle()
    {
        if (texHandle) {
            texHandle->DeleteThis();
            texHandle = nullptr;
        }
    }

private:
    void SetFlag(int32_t& field, int param, int32_t on, TimeValue t)
    {
        field = on;
        if (pblock)
            pblock->SetValue(param, t, static_cast<int>(on));
    }

    // Reads the flags from pblock into flagWord (none on without a block).
    void RefreshFlags();
    // flagWord as it is now (one atomic load), and what it holds: the flags
    // (each 0 or 1) and the row whose shape gives the position
    // (DecidingRow).
    uint32_t FlagWord() const;
    static GradientFlags FlagsIn(uint32_t word);
    static int ShapeIn(uint32_t word);
    // The gradient position of (u, v) for the flags in the parameter block
    // (texmap/position.h), with the particle being shaded in sc, if any.
    double GradientPositionAt(float u, float v, ShadeContext* sc);
    // The viewport's colour at (u, v) for flags read by the caller.
    AColor ViewportColorAt(const GradientFlags& flags, float u, float v);

    // What the sampler answers; each records the kind of sample in
    // keys.greyDisplay.
    AColor SampleColor(ShadeContext& sc, float u, float v);
    float SampleMonoValue(ShadeContext& sc, float u, float v);

    // The "GMpTemp" bitmap of size x size pixels, or null when the bitmap
    // manager makes none.
    Bitmap* BuildViewportBitmap(int size);
};
