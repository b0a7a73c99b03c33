// The map object: construction and reset, references and sub-anims, the
// cached parameters with their validity, copying and change messages.
#include "texmap/wiremap.h"

#include <new>

#include "texmap/module.h"
#include "texmap/page.h"
#include "texmap/paramdesc.h"

GradientTexmap::GradientTexmap()
    : col1(), col2(), intensity(0.0f), resetFlag(0), uvGen(nullptr), pblock(nullptr),
      subTex{nullptr, nullptr}, texHandle(nullptr), ivalid(NEVER), sampler(this),
      paramDlg(nullptr), keys{}, flagWord(0)
{
    for (int32_t GradientTexmap::*flag : FLAG_FIELDS)
        this->*flag = 0;
    Reset();
    // A new map is not one the user reset.
    resetFlag = 0;
}

GradientTexmap::~GradientTexmap()
{
    if (paramDlg)
        paramDlg->MapGone();
    DiscardTexHandle();
    // The user interface must never notify a map that is gone.
    if (theGradientMap == this)
        theGradientMap = nullptr;
}

void GradientTexmap::GetClassName(CStr& s)
{
    s = GRADIENT_CLASS_NAME;
}

Class_ID GradientTexmap::ClassID()
{
    return GRADIENT_CLASS_ID;
}

SClass_ID GradientTexmap::SuperClassID()
{
    return TEXMAP_CLASS_ID;
}

void GradientTexmap::DeleteThis()
{
    delete this;
}

int GradientTexmap::NumSubs()
{
    return GRADIENT_NUM_REFS;
}

Animatable* GradientTexmap::SubAnim(int i)
{
    return GetReference(i);
}

CStr GradientTexmap::SubAnimName(int i)
{
    switch (i) {
    case REF_UVGEN:
        return CStr("Coordinates");
    case REF_PBLOCK:
        return CStr("Parameters");
    case REF_SUBTEX:
        return GetSubTexmapTVName(0);
    default:
        return GetSubTexmapTVName(1);
    }
}

int GradientTexmap::NumRefs()
{
    return GRADIENT_NUM_REFS;
}

// Every index from 3 up names sub-map slot 1.
RefTargetHandle GradientTexmap::GetReference(int i)
{
    switch (i) {
    case REF_UVGEN:
        return uvGen;
    case REF_PBLOCK:
        return pblock;
    case REF_SUBTEX:
        return subTex[0];
    default:
        return subTex[1];
    }
}

namespace {

// Whether the target is of the host's class of that kind.
bool OfKind(RefTargetHandle rtarg, SClass_ID kind)
{
    return rtarg && rtarg->SuperClassID() == kind;
}

} // namespace

// A scene may name any object as any reference. A target of another kind is
// turned down, and so is none for the coordinate generator and the parameter
// block, which the map is made with and cannot be stored without: the
// reference keeps its target, and the host sees that it was not taken (and
// refuses such a scene). None clears a sub-map. A generator or block that
// the host deletes is let go when the map is told so (NotifyRefChanged):
// a pointer kept then would name a deleted object.
void GradientTexmap::SetReference(int i, RefTargetHandle rtarg)
{
    switch (i) {
    case REF_UVGEN:
        if (OfKind(rtarg, UVGEN_CLASS_ID))
            uvGen = static_cast<UVGen*>(rtarg);
        break;
    case REF_PBLOCK:
        if (OfKind(rtarg, PARAMETER_BLOCK_CLASS_ID)) {
            pblock = static_cast<IParamBlock*>(rtarg);
            RefreshFlags();
        }
        break;
    case REF_SUBTEX:
        if (!rtarg || OfKind(rtarg, TEXMAP_CLASS_ID))
            subTex[0] = static_cast<Texmap*>(rtarg);
        break;
    default:
        if (!rtarg || OfKind(rtarg, TEXMAP_CLASS_ID))
            subTex[1] = static_cast<Texmap*>(rtarg);
        break;
    }
}

RefResult GradientTexmap::NotifyRefChanged(Interval /*changeInt*/, RefTargetHandle hTarget,
                                           PartID& partID, RefMessage message)
{
    // Every change of the block reaches the map here: the flags follow it
    // (but a block being deleted is not read any more).
    if (hTarget == pblock && message != REFMSG_TARGET_DELETED)
        RefreshFlags();
    switch (message) {
    case REFMSG_TARGET_DELETED:
        // The host deletes the target: the map lets it go at once and goes
        // on without it.
        if (hTarget == uvGen)
            uvGen = nullptr;
        if (hTarget == pblock) {
            pblock = nullptr;
            RefreshFlags();
        }
        break;
    case REFMSG_CHANGE:
        ivalid.SetEmpty();
        // The coordinate generator has its own rollup; a change from
        // anything else makes the Setup page reload its controls, unless the
        // page itself is making the change.
        if (hTarget != uvGen && paramDlg && !paramDlg->IsHandlingMessage())
            paramDlg->Invalidate();
        break;
    case REFMSG_GET_PARAM_NAME: {
        GetParamName* const query = reinterpret_cast<GetParamName*>(partID);
        if (query->index >= 0 && query->index < GRADIENT_NUM_PARAMS)
            query->name = GradientParamName(query->index);
        return REF_STOP;
    }
    case REFMSG_GET_PARAM_DIM: {
        GetParamDim* const query = reinterpret_cast<GetParamDim*>(partID);
        if (query->index >= 0 && query->index < GRADIENT_NUM_PARAMS)
            query->dim = GradientParamDim(query->index);
        return REF_STOP;
    }
    case REFMSG_DISCARD_TEXHANDLE:
        DiscardTexHandle();
        break;
    default:
        break;
    }
    return REF_SUCCEED;
}

RefTargetHandle GradientTexmap::Clone(RemapDir& remap)
{
    GradientTexmap* const m = new (std::nothrow) GradientTexmap;
    if (!m)
        return nullptr;
    m->MtlBase::operator=(*this);
    m->ReplaceReference(REF_UVGEN, remap.CloneRef(uvGen));
    m->ReplaceReference(REF_PBLOCK, remap.CloneRef(pblock));
    m->col1 = col1;
    m->col2 = col2;
    m->intensity = intensity;
    for (int32_t GradientTexmap::*flag : FLAG_FIELDS)
        m->*flag = this->*flag;
    // Only the gradient's keys: slots above the count keep the copy's own
    // defaults, and the editing state is not carried over.
    m->keys.count = keys.count;
    for (int32_t i = 1; i <= keys.count; ++i)
        m->keys.slots[i] = keys.slots[i];
    m->keys.KeysChanged();
    m->resetFlag = resetFlag;
    m->ivalid.SetEmpty();
    for (int slot = 0; slot < GRADIENT_NUM_SUBTEX; ++slot) {
        m->subTex[slot] = nullptr;
        if (subTex[slot])
            m->ReplaceReference(REF_SUBTEX + slot, remap.CloneRef(subTex[slot]));
    }
    return m;
}

int GradientTexmap::NumSubTexmaps()
{
    return GRADIENT_NUM_SUBTEX;
}

Texmap* GradientTexmap::GetSubTexmap(int i)
{
    return subTex[i];
}

void GradientTexmap::SetSubTexmap(int i, Texmap* m)
{
    ReplaceReference(REF_SUBTEX + i, m);
    if (paramDlg)
        paramDlg->ShowSubMapNames();
}

CStr GradientTexmap::GetSubTexmapSlotName(int i)
{
    switch (i) {
    case 0:
        return CStr("Sub1");
    case 1:
        return CStr("Sub2");
    default:
        return CStr("");
    }
}

void GradientTexmap::Update(TimeValue t, Interval& valid)
{
    if (!ivalid.InInterval(t)) {
        // Every value read narrows ivalid to where it holds; without a
        // parameter block the caches keep what they hold.
        ivalid = FOREVER;
        if (uvGen)
            uvGen->Update(t, ivalid);
        if (pblock) {
            pblock->GetValue(PB_COL1, t, col1, ivalid);
            col1.ClampMinMax();
            pblock->GetValue(PB_COL2, t, col2, ivalid);
            col2.ClampMinMax();
            pblock->GetValue(PB_INTENSITY, t, intensity, ivalid);
            for (int row : GRADIENT_FUNCTIONS_IN_UPDATE_ORDER.rows)
                pblock->GetValue(GRADIENT_FUNCTIONS[row].param, t, this->*FLAG_FIELDS[row], ivalid);
        }
        for (int slot = 0; slot < GRADIENT_NUM_SUBTEX; ++slot)
            if (subTex[slot])
                subTex[slot]->Update(t, ivalid);
    }
    // An open gradient editor follows every update.
    if (paramDlg)
        paramDlg->RepaintEditor();
    valid &= ivalid;
}

void GradientTexmap::Reset()
{
    if (uvGen)
        uvGen->Reset();
    else
        ReplaceReference(REF_UVGEN, GetNewDefaultUVGen());
    ReplaceReference(REF_PBLOCK,
                     CreateParameterBlock(gradientParamDesc, GRADIENT_NUM_PARAMS,
                                          GRADIENT_PB_VERSION));
    ivalid.SetEmpty();
    DeleteReference(REF_SUBTEX);
    DeleteReference(REF_SUBTEX + 1);

    // 0.1f is the single-precision 0x3DCCCCCD.
    SetColor(0, Color(0.1f, 1.0f, 0.1f), 0);
    SetColor(1, Color(0.0f, 0.0f, 0.0f), 0);
    SetIntensity(1.0f, 0);
    for (const GradientFunction& f : GRADIENT_FUNCTIONS)
        SetFunctionFlag(f, f.afterReset, 0);
    resetFlag = 1;
    keys.ResetKeys();
    RefreshFlags();
}

const KeyTable& GradientTexmap::Keys()
{
    return keys;
}

Interval GradientTexmap::Validity(TimeValue t)
{
    Interval scratch;
    Update(t, scratch);
    return ivalid;
}
