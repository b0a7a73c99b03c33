#include "sim/graph/paramblocks.h"

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "host/undo.h"
#include "sim/statereset.h"

// ---------------------------------------------------------------- dimensions

ParamDimension::~ParamDimension() {}

namespace {

// Colours shown to the user on a 0-255 scale.
class Color255Dim : public ParamDimension {
public:
    const char* DimensionName() override { return "Color255"; }
    // A stored 0.5 is shown as 127.5, and UnConvert takes 127.5 back to 0.5. Nothing is clamped or
    // rounded.
    float Convert(float value) override { return value * 255.0f; }
    float UnConvert(float value) override { return value / 255.0f; }
};

// Plain numbers, shown as they are.
class PlainDim : public ParamDimension {
public:
    const char* DimensionName() override { return ""; }
    float Convert(float value) override { return value; }
    float UnConvert(float value) override { return value; }
};

Color255Dim theColor255Dim;
PlainDim thePlainDim;

} // namespace

ParamDimension* stdColor255Dim = &theColor255Dim;
ParamDimension* defaultDim = &thePlainDim;

// ---------------------------------------------------------------- the block

namespace {

bool animateMode = false;

// A parameter's value: f[0] of a float, f[0..2] of a colour, i of an integer.
struct Value {
    // The members a type doesn't use stay zero. They are still saved, so a value takes four words
    // whatever its type.
    float f[3] = {0.0f, 0.0f, 0.0f};
    int32_t i = 0;
};

struct Key {
    TimeValue t;
    Value v;
};

// What the host calls a parameter's controller: its constant, or its keys.
struct Controller {
    // Stays in place once keys exist: it is still copied and saved, but Evaluate reads it only
    // while keys is empty.
    Value constant;
    // Times rise strictly, with no two alike. SetKey and ReadParam keep this order, and Evaluate
    // needs it to find the right pair and to divide by a gap that isn't zero.
    std::vector<Key> keys;
};

struct Param {
    ParamType type;
    BOOL animatable;
    DWORD id;
    Controller ctrl;
};

int Channels(ParamType type) { return type == TYPE_RGBA ? 3 : 1; }

// a + (b - a) * frac in double precision, rounded to the parameter's type.
Value Interpolate(ParamType type, const Value& a, const Value& b, double frac)
{
    Value r;
    if (type == TYPE_INT) {
        // Widening before the subtraction keeps the difference of two far apart integers from
        // overflowing. From 0 to -5 at 0.5 gives -2.5, which becomes -2.
        double d = a.i + (static_cast<double>(b.i) - a.i) * frac;
        r.i = static_cast<int32_t>(d); // toward zero
        return r;
    }
    for (int c = 0; c < Channels(type); ++c)
        r.f[c] = static_cast<float>(a.f[c] + (static_cast<double>(b.f[c]) - a.f[c]) * frac);
    return r;
}

// The value at t and the span over which it holds.
Value Evaluate(const Param& p, TimeValue t, Interval& span)
{
    const std::vector<Key>& keys = p.ctrl.keys;
    if (keys.empty()) {
        span = FOREVER;
        return p.ctrl.constant;
    }
    // Strict comparisons here and for the last key let a time exactly on an end key fall through
    // to the single-instant span below.
    if (t < keys.front().t) {
        span.Set(TIME_NegInfinity, keys.front().t);
        return keys.front().v;
    }
    if (t > keys.back().t) {
        span.Set(keys.back().t, TIME_PosInfinity);
        return keys.back().v;
    }
    span.Set(t, t);
    size_t k = 0;
    // At this point t lies between the first and last key, both included, so whenever keys[k] is
    // before t there is a keys[k + 1] to look at. With keys at 0, 100 and 200 and t = 150, k moves
    // to 1 and stops because 200 is past t; frac is then 50 / 100 = 0.5.
    while (keys[k].t < t && keys[k + 1].t <= t)
        ++k;
    if (keys[k].t == t)
        return keys[k].v;
    double frac = (static_cast<double>(t) - keys[k].t) /
                  (static_cast<double>(keys[k + 1].t) - keys[k].t);
    return Interpolate(p.type, keys[k].v, keys[k + 1].v, frac);
}

// Moves every key by (to - from), channel by channel.
void ShiftKeys(Param& p, const Value& from, const Value& to)
{
    // With keys of 10 and 20, from 15 and to 18, the keys become 13 and 23. The sums are formed in
    // a wider type so that an intermediate result beyond the 32-bit range does no harm when the
    // final one fits.
    for (Key& k : p.ctrl.keys) {
        if (p.type == TYPE_INT) {
            k.v.i = static_cast<int32_t>(static_cast<int64_t>(k.v.i) + to.i - from.i);
            continue;
        }
        for (int c = 0; c < Channels(p.type); ++c)
            k.v.f[c] = static_cast<float>(static_cast<double>(k.v.f[c]) + to.f[c] - from.f[c]);
    }
}

void SetKey(Param& p, TimeValue t, const Value& v)
{
    std::vector<Key>& keys = p.ctrl.keys;
    // Finds the first key not earlier than t. With keys at 0 and 100, t = 50 inserts at position
    // 1, t = 100 replaces the second key, and t = 200 appends.
    size_t k = 0;
    while (k < keys.size() && keys[k].t < t)
        ++k;
    if (k < keys.size() && keys[k].t == t)
        keys[k].v = v;
    else
        keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(k), Key{t, v});
}

// Scene chunks of a block. Every number is 32 bits little-endian; floats
// are stored as their bit patterns.
//   PB_HEADER_CHUNK  version, parameter count
//   PB_PARAM_CHUNK   one per parameter, in order: type, animatable, id,
//                    constant (3 floats, 1 integer), key count, and per key
//                    its time and value (3 floats, 1 integer)
const uint16_t PB_HEADER_CHUNK = 0x0100;
const uint16_t PB_PARAM_CHUNK = 0x0110;

void PutWord(std::vector<uint8_t>& out, uint32_t w)
{
    // Shifting sends the lowest byte first whatever the machine's own byte order: 0x0110 is
    // written as 10 01 00 00.
    for (int b = 0; b < 4; ++b)
        out.push_back(static_cast<uint8_t>(w >> (8 * b)));
}

uint32_t FloatBits(float f)
{
    uint32_t w;
    // Copies the bits without a numeric conversion, so a saved float comes back bit for bit.
    std::memcpy(&w, &f, 4);
    return w;
}

float BitsFloat(uint32_t w)
{
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

void PutValue(std::vector<uint8_t>& out, const Value& v)
{
    for (float f : v.f)
        PutWord(out, FloatBits(f));
    PutWord(out, static_cast<uint32_t>(v.i));
}

// Reads one little-endian word of the open chunk; false on a short read.
bool ReadWord(ILoad* iload, uint32_t& w)
{
    uint8_t b[4];
    uint32_t n = 0;
    if (iload->Read(b, 4, &n) != IO_OK || n != 4)
        return false;
    // Each byte is widened to unsigned before its shift; as a plain int, a high top byte shifted
    // by 24 would run into the sign bit.
    w = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
        static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    return true;
}

bool ReadValue(ILoad* iload, Value& v)
{
    uint32_t w;
    for (float& f : v.f) {
        if (!ReadWord(iload, w))
            return false;
        f = BitsFloat(w);
    }
    if (!ReadWord(iload, w))
        return false;
    v.i = static_cast<int32_t>(w);
    return true;
}

// Reads the fields in the order Save writes them. On false, p may be partly filled, and Load then
// gives up on the whole block.
bool ReadParam(ILoad* iload, Param& p)
{
    uint32_t type, animatable, id, count;
    if (!ReadWord(iload, type) || !ReadWord(iload, animatable) || !ReadWord(iload, id) ||
        !ReadValue(iload, p.ctrl.constant) || !ReadWord(iload, count))
        return false;
    // Checked on the raw words, before the cast could turn an unknown number into a ParamType.
    if (type > TYPE_RGBA || animatable > 1)
        return false;
    p.type = static_cast<ParamType>(type);
    p.animatable = static_cast<BOOL>(animatable);
    p.id = id;
    // Keys one by one: a count larger than the chunk ends in a short read,
    // not in a large allocation.
    for (uint32_t k = 0; k < count; ++k) {
        Key key;
        uint32_t t;
        if (!ReadWord(iload, t) || !ReadValue(iload, key.v))
            return false;
        key.t = static_cast<TimeValue>(t);
        // Equal or falling times are refused, as Evaluate relies on strictly rising ones.
        if (!p.ctrl.keys.empty() && key.t <= p.ctrl.keys.back().t)
            return false;
        p.ctrl.keys.push_back(key);
    }
    // Nothing may follow the last key.
    uint8_t extra;
    uint32_t n = 0;
    // The byte count decides, not the result code: n stays 0 if the read delivers nothing.
    iload->Read(&extra, 1, &n);
    return n == 0;
}

class ParamBlock;

// The old controller of one parameter, for Cancel and undo. Safe to restore
// after the block is gone: it then does nothing.
class ParamRestore : public RestoreObj {
public:
    ParamRestore(std::shared_ptr<ParamBlock*> b, int index, Controller old)
        : block(std::move(b)), i(index), undo(std::move(old))
    {
    }
    void Restore(int isUndo) override;
    void Redo() override;

private:
    // Shares ownership of the slot, not of the block. The slot outlives the block as long as a
    // record holds it, and contains null once the block is destroyed.
    std::shared_ptr<ParamBlock*> block;
    int i;
    // undo is filled at construction, redo only by Restore, so Redo has a state to put back only
    // after a Restore.
    Controller undo, redo;
};

class ParamBlock : public IParamBlock {
public:
    ParamBlock(std::vector<Param> ps, DWORD ver)
        : params(std::move(ps)), version(ver), self(new ParamBlock*(this))
    {
    }
    ~ParamBlock() override { *self = nullptr; }

    void GetClassName(CStr& s) override { s = "Parameters"; }
    Class_ID ClassID() override { return sim::graph::PARAMBLOCK_CLASS_ID; }
    SClass_ID SuperClassID() override { return PARAMETER_BLOCK_CLASS_ID; }

    RefResult NotifyRefChanged(Interval, RefTargetHandle, PartID&, RefMessage) override
    {
        return REF_SUCCEED;
    }

    // The copy gets its own parameters, keys and slot, so records made for the original don't
    // touch it. The block holds no references to other targets, so the remap directory isn't
    // needed.
    RefTargetHandle Clone(RemapDir&) override { return new ParamBlock(params, version); }

    int NumParams() override { return static_cast<int>(params.size()); }
    ParamType GetParameterType(int i) override
    {
        // A bad index also answers TYPE_FLOAT; check it against NumParams to tell the two apart.
        return Valid(i) ? params[static_cast<size_t>(i)].type : TYPE_FLOAT;
    }
    DWORD GetVersion() override { return version; }

    BOOL SetValue(int i, TimeValue t, float v) override
    {
        // No conversion between types takes place: setting an integer on a float parameter returns
        // FALSE and changes nothing.
        Value x;
        x.f[0] = v;
        return Set(i, TYPE_FLOAT, t, x);
    }
    BOOL SetValue(int i, TimeValue t, int v) override
    {
        Value x;
        x.i = v;
        return Set(i, TYPE_INT, t, x);
    }
    BOOL SetValue(int i, TimeValue t, const Color& v) override
    {
        Value x;
        x.f[0] = v.r;
        x.f[1] = v.g;
        x.f[2] = v.b;
        return Set(i, TYPE_RGBA, t, x);
    }

    BOOL GetValue(int i, TimeValue t, float& v, Interval& ivalid) override
    {
        Value x;
        // On failure both v and ivalid are left as the caller had them.
        if (!Get(i, TYPE_FLOAT, t, x, ivalid))
            return FALSE;
        v = x.f[0];
        return TRUE;
    }
    BOOL GetValue(int i, TimeValue t, int& v, Interval& ivalid) override
    {
        Value x;
        if (!Get(i, TYPE_INT, t, x, ivalid))
            return FALSE;
        v = x.i;
        return TRUE;
    }
    BOOL GetValue(int i, TimeValue t, Color& v, Interval& ivalid) override
    {
        Value x;
        if (!Get(i, TYPE_RGBA, t, x, ivalid))
            return FALSE;
        v = Color(x.f[0], x.f[1], x.f[2]);
        return TRUE;
    }

    void SwapControllers(int j, int k) override
    {
        // Types must match because integers and floats live in different members of Value; a mixed
        // swap would read zeros. Only the controllers move, while id and animatable stay, so a
        // parameter that isn't animatable can receive keys this way.
        if (!Valid(j) || !Valid(k) || j == k || params[static_cast<size_t>(j)].type !=
                                                     params[static_cast<size_t>(k)].type)
            return;
        // Both old controllers must be recorded before the swap. Each record restores its own
        // index, so the two don't depend on each other's order.
        Record(j);
        Record(k);
        std::swap(params[static_cast<size_t>(j)].ctrl, params[static_cast<size_t>(k)].ctrl);
    }

    IOResult Save(ISave* isave) override
    {
        std::vector<uint8_t> out;
        PutWord(out, version);
        PutWord(out, static_cast<uint32_t>(params.size()));
        // The header goes first, since Load refuses a parameter chunk that comes before it.
        WriteChunk(isave, PB_HEADER_CHUNK, out);
        for (const Param& p : params) {
            out.clear();
            PutWord(out, static_cast<uint32_t>(p.type));
            PutWord(out, static_cast<uint32_t>(p.animatable ? 1 : 0));
            PutWord(out, p.id);
            PutValue(out, p.ctrl.constant);
            PutWord(out, static_cast<uint32_t>(p.ctrl.keys.size()));
            for (const Key& k : p.ctrl.keys) {
                PutWord(out, static_cast<uint32_t>(k.t));
                PutValue(out, k.v);
            }
            WriteChunk(isave, PB_PARAM_CHUNK, out);
        }
        return IO_OK;
    }

    IOResult Load(ILoad* iload) override
    {
        // Parameters are gathered here and moved into the block only after all checks pass, so a
        // refused load leaves the block as it was. Chunks with other ids are skipped.
        std::vector<Param> loaded;
        uint32_t ver = 0, count = 0;
        bool header = false;
        while (iload->OpenChunk() == IO_OK) {
            bool ok = true;
            uint16_t id = iload->CurChunkID();
            if (id == PB_HEADER_CHUNK) {
                ok = !header && ReadWord(iload, ver) && ReadWord(iload, count);
                header = true;
            } else if (id == PB_PARAM_CHUNK) {
                Param p{TYPE_FLOAT, FALSE, 0, Controller()};
                // A parameter beyond the announced count is refused before it is read.
                ok = header && loaded.size() < count && ReadParam(iload, p);
                loaded.push_back(std::move(p));
            }
            // Closed before the error return, so that a refused chunk isn't left open.
            iload->CloseChunk();
            if (!ok)
                return IO_ERROR;
        }
        if (!header || loaded.size() != count)
            return IO_ERROR;
        params = std::move(loaded);
        version = ver;
        return IO_OK;
    }

    // For sim::graph::IsAnimated and friends; null for a bad index.
    const Param* At(int i) const { return Valid(i) ? &params[static_cast<size_t>(i)] : nullptr; }

private:
    friend class ParamRestore;

    bool Valid(int i) const { return i >= 0 && static_cast<size_t>(i) < params.size(); }

    // While holding, the parameter's present controller goes into a record.
    void Record(int i)
    {
        // Must run before the controller is changed, as it copies what is there now.
        if (theHold.Holding())
            theHold.Put(new ParamRestore(self, i, params[static_cast<size_t>(i)].ctrl));
    }

    BOOL Set(int i, ParamType type, TimeValue t, const Value& v)
    {
        if (!Valid(i) || params[static_cast<size_t>(i)].type != type)
            return FALSE;
        Record(i);
        Param& p = params[static_cast<size_t>(i)];
        // Three cases follow: make or replace a key, overwrite the constant, or edit existing
        // keys. The last also covers a parameter with keys that isn't animatable, even in Animate
        // mode.
        if (p.animatable && animateMode) {
            SetKey(p, t, v);
        } else if (p.ctrl.keys.empty()) {
            p.ctrl.constant = v;
        } else {
            Interval span;
            // Taken before any key changes, as a copy, so that ShiftKeys measures the whole move
            // from the old value. If the value at t is 15 and v is 18, each key moves by 3.
            Value now = Evaluate(p, t, span);
            bool atKey = false;
            for (Key& k : p.ctrl.keys)
                if (k.t == t) {
                    k.v = v;
                    atKey = true;
                }
            if (!atKey)
                ShiftKeys(p, now, v);
        }
        // Sent after the change, so a dependent that reads the block while answering gets the new
        // value.
        NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
        return TRUE;
    }

    // The map reads six of these per shading sample, so a constant (the
    // common case) is answered here without the walk over keys. It holds
    // for all time, and the intersection with all time changes only an
    // inverted interval (start after end), which becomes empty; any other
    // is left unwritten, so successive calls sharing one interval do not
    // wait for each other's writes.
    BOOL Get(int i, ParamType type, TimeValue t, Value& v, Interval& ivalid)
    {
        if (!Valid(i) || params[static_cast<size_t>(i)].type != type)
            return FALSE;
        const Param& p = params[static_cast<size_t>(i)];
        if (p.ctrl.keys.empty()) {
            v = p.ctrl.constant;
            if (ivalid.Start() > ivalid.End())
                ivalid.SetEmpty();
            return TRUE;
        }
        Interval span;
        v = Evaluate(p, t, span);
        // Intersecting rather than assigning lets a caller pass one interval through several reads
        // and end with the span common to them all. [0, 300] met with a key at 100 becomes [100,
        // 100].
        ivalid &= span;
        return TRUE;
    }

    static void WriteChunk(ISave* isave, uint16_t id, const std::vector<uint8_t>& bytes)
    {
        uint32_t n = 0;
        isave->BeginChunk(id);
        isave->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &n);
        isave->EndChunk();
    }

    std::vector<Param> params;
    DWORD version;
    std::shared_ptr<ParamBlock*> self;
};

void ParamRestore::Restore(int)
{
    ParamBlock* b = *block;
    if (!b)
        return;
    // The present controller is saved to redo before it is overwritten. undo is copied, not moved,
    // so Restore can run again after a Redo.
    Controller& c = b->params[static_cast<size_t>(i)].ctrl;
    redo = c;
    c = undo;
    b->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
}

void ParamRestore::Redo()
{
    ParamBlock* b = *block;
    if (!b)
        return;
    b->params[static_cast<size_t>(i)].ctrl = redo;
    b->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
}

const Param* ParamAt(IParamBlock* pb, int i)
{
    // Told apart by class, not by run-time type information, which objects
    // of a library built without it do not carry.
    if (!pb || pb->SuperClassID() != PARAMETER_BLOCK_CLASS_ID || pb->ClassID() != sim::graph::PARAMBLOCK_CLASS_ID)
        return nullptr;
    return static_cast<ParamBlock*>(pb)->At(i);
}

class ParamBlockDesc : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    // An empty block; Load gives it its parameters.
    void* Create(BOOL) override { return new ParamBlock({}, 0); }
    const char* ClassName() override { return "Parameter Block"; }
    SClass_ID SuperClassID() override { return PARAMETER_BLOCK_CLASS_ID; }
    Class_ID ClassID() override { return sim::graph::PARAMBLOCK_CLASS_ID; }
    const char* Category() override { return ""; }
};

ParamBlockDesc theParamBlockDesc;

} // namespace

IParamBlock* CreateParameterBlock(const ParamBlockDescID* pdesc, int count, DWORD version)
{
    // A null pdesc is accepted only with a count of 0, which gives an empty block. Otherwise pdesc
    // must hold count entries; they are copied, and parameters start at zero without keys.
    if (count < 0 || (count > 0 && !pdesc))
        return nullptr;
    std::vector<Param> params;
    for (int i = 0; i < count; ++i)
        params.push_back({pdesc[i].type, pdesc[i].animatable, pdesc[i].id, Controller()});
    return new ParamBlock(std::move(params), version);
}

namespace sim::graph {

void SetAnimateMode(bool on) { animateMode = on; }
bool AnimateMode() { return animateMode; }

namespace {

const HostStateReset theAnimateModeReset([] { animateMode = false; });

} // namespace

bool IsAnimated(IParamBlock* pb, int i)
{
    const Param* p = ParamAt(pb, i);
    return p && !p->ctrl.keys.empty();
}

int NumKeys(IParamBlock* pb, int i)
{
    const Param* p = ParamAt(pb, i);
    return p ? static_cast<int>(p->ctrl.keys.size()) : 0;
}

TimeValue KeyTime(IParamBlock* pb, int i, int k)
{
    const Param* p = ParamAt(pb, i);
    // The 0 returned here can also be the time of a real key, so compare k with NumKeys when the
    // difference matters.
    if (!p || k < 0 || static_cast<size_t>(k) >= p->ctrl.keys.size())
        return 0;
    return p->ctrl.keys[static_cast<size_t>(k)].t;
}

ClassDesc* ParamBlockClassDesc() { return &theParamBlockDesc; }


// Both arrays must hold count entries, as nothing is checked here. Initial numbers go into f[0],
// the member that float parameters read.
IParamBlock* CreateFloatBlock(const ParamBlockDescID* pdesc, const float* initial, int count,
                              DWORD version)
{
    std::vector<Param> params;
    for (int i = 0; i < count; ++i) {
        Controller c;
        c.constant.f[0] = initial[i];
        params.push_back({pdesc[i].type, pdesc[i].animatable, pdesc[i].id, c});
    }
    return new ParamBlock(std::move(params), version);
}


} // namespace sim::graph
