#include <string>

#include "host/mtlbase.h"
#include "host/shading.h"
#include "sim/shading/uvgen.h"

// ---------------------------------------------------------------- MapSampler

MapSampler::~MapSampler() {}

namespace {

// The host's plain intensity of a colour: the mean of r, g and b.
float Intensity(const AColor& c)
{
    return static_cast<float>((static_cast<double>(c.r) + c.g + c.b) / 3.0);
}

} // namespace

void MapSampler::SetTileNumbers(int, int) {}

float MapSampler::SampleMono(ShadeContext& sc, float u, float v)
{
    return Intensity(Sample(sc, u, v));
}

float MapSampler::SampleMonoFilter(ShadeContext& sc, float u, float v, float du, float dv)
{
    return Intensity(SampleFilter(sc, u, v, du, dv));
}

// ---------------------------------------------------------------- MtlBase

MtlBase::MtlBase() : gbufID(0) {}
MtlBase::~MtlBase() {}

MtlBase& MtlBase::operator=(const MtlBase& m)
{
    name = m.name;
    gbufID = m.gbufID;
    return *this;
}

namespace {

// Sub-chunks of the base data, inside the header chunk that the map opens:
// the name's bytes without a terminator, and the G-buffer id as 4 bytes
// little-endian. Both are always written.
const uint16_t MTLBASE_NAME_CHUNK = 0x4001;
const uint16_t MTLBASE_GBUFID_CHUNK = 0x4002;

bool WriteChunk(ISave* isave, uint16_t id, const void* bytes, uint32_t n)
{
    uint32_t written = 0;
    isave->BeginChunk(id);
    IOResult r = n ? isave->Write(bytes, n, &written) : IO_OK;
    isave->EndChunk();
    return r == IO_OK && written == n;
}

} // namespace

IOResult MtlBase::Save(ISave* isave)
{
    uint8_t id[4];
    for (int b = 0; b < 4; ++b)
        id[b] = static_cast<uint8_t>(gbufID >> (8 * b));
    bool ok = WriteChunk(isave, MTLBASE_NAME_CHUNK, name.data(),
                         static_cast<uint32_t>(name.Length()));
    ok = WriteChunk(isave, MTLBASE_GBUFID_CHUNK, id, 4) && ok;
    return ok ? IO_OK : IO_ERROR;
}

IOResult MtlBase::Load(ILoad* iload)
{
    while (iload->OpenChunk() == IO_OK) {
        IOResult r = IO_OK;
        if (iload->CurChunkID() == MTLBASE_NAME_CHUNK) {
            // Read to the chunk's end; a NUL inside ends the name.
            std::string text;
            char buf[256];
            uint32_t n = 0;
            do {
                n = 0;
                iload->Read(buf, sizeof buf, &n);
                text.append(buf, n);
            } while (n == sizeof buf);
            name = text.c_str();
        } else if (iload->CurChunkID() == MTLBASE_GBUFID_CHUNK) {
            uint8_t b[4];
            uint32_t n = 0;
            iload->Read(b, 4, &n);
            if (n == 4)
                gbufID = static_cast<ULONG>(b[0]) | static_cast<ULONG>(b[1]) << 8 |
                         static_cast<ULONG>(b[2]) << 16 | static_cast<ULONG>(b[3]) << 24;
            else
                r = IO_ERROR;
        }
        iload->CloseChunk();
        if (r != IO_OK)
            return r;
    }
    return IO_OK;
}

// "Map #1 (Sombril)": the name, then the class name in brackets; the class
// name alone in brackets while the object has no name.
CStr MtlBase::GetFullName()
{
    CStr cls;
    GetClassName(cls);
    std::string full = name.data();
    if (!full.empty())
        full += " ";
    full += "(";
    full += cls.data();
    full += ")";
    return CStr(full.c_str());
}

ULONG MtlBase::Requirements(int subMtlNum)
{
    ULONG req = LocalRequirements(subMtlNum);
    for (int i = 0; i < NumSubTexmaps(); ++i)
        if (Texmap* t = GetSubTexmap(i))
            req |= t->Requirements(subMtlNum);
    return req;
}

ULONG MtlBase::LocalRequirements(int) { return 0; }

int MtlBase::NumSubTexmaps() { return 0; }
Texmap* MtlBase::GetSubTexmap(int) { return nullptr; }
void MtlBase::SetSubTexmap(int, Texmap*) {}
CStr MtlBase::GetSubTexmapSlotName(int) { return CStr(); }
CStr MtlBase::GetSubTexmapTVName(int i) { return GetSubTexmapSlotName(i); }

BOOL MtlBase::SupportTexDisplay() { return FALSE; }
DWORD MtlBase::GetActiveTexHandle(TimeValue, TexHandleMaker&) { return 0; }
void MtlBase::ActivateTexDisplay(BOOL) {}

// ---------------------------------------------------------------- Texmap

Texmap::Texmap() {}
SClass_ID Texmap::SuperClassID() { return TEXMAP_CLASS_ID; }
float Texmap::EvalMono(ShadeContext& sc) { return Intensity(EvalColor(sc)); }
void Texmap::GetUVTransform(Matrix3& uvtrans) { uvtrans = Matrix3(); }
int Texmap::GetTextureTiling() { return sim::shading::TEXTILE_U_WRAP | sim::shading::TEXTILE_V_WRAP; }
void Texmap::InitSlotType(int) {}
