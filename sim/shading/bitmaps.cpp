/*
 * Keeps bitmaps and texture handles in plain memory and records what was asked of them. Create
 * logs each non-null request in one shared state and, when it can, hands out a zeroed bitmap;
 * CreateHandle copies a bitmap's pixels into a handle that the same state owns. Deleting differs
 * between the two: a bitmap is really freed, while a handle is only marked and can still be found
 * until ResetBitmapState drops it.
 */
#include "sim/shading/bitmaps.h"

#include <cstring>
#include <memory>
#include <new>

#include "sim/statereset.h"

// ---------------------------------------------------------------- host side

BitmapInfo::BitmapInfo() : name{}, width(0), height(0), type(0) {}

void BitmapInfo::SetName(const char* n)
{
    // Longer names are cut to the field, as the host's fixed buffer does.
    std::strncpy(name, n ? n : "", sizeof(name) - 1);
    // strncpy writes no terminator when the source fills the count.
    name[sizeof(name) - 1] = '\0';
}

void BitmapInfo::SetWidth(int w) { width = w; }
void BitmapInfo::SetHeight(int h) { height = h; }
void BitmapInfo::SetType(int t) { type = t; }
const char* BitmapInfo::Name() const { return name; }
int BitmapInfo::Width() const { return width; }
int BitmapInfo::Height() const { return height; }
int BitmapInfo::Type() const { return type; }

Bitmap::~Bitmap() {}
BitmapManager::~BitmapManager() {}
TexHandle::~TexHandle() {}
TexHandleMaker::~TexHandleMaker() {}

namespace sim::shading {

namespace {

struct BitmapState {
    bool createFails = false;
    std::vector<BitmapRequest> requests;
    int created = 0;
    int deleted = 0;
    int handlesCreated = 0;
    DWORD lastHandle = 0;
    // In the order they were made, each with its own handle value.
    std::vector<std::unique_ptr<TexHandleImpl>> handles;
};

// Built on the first call, so it can be used during the static initialisation of other files,
// whatever their order.
BitmapState& State()
{
    static BitmapState state;
    return state;
}

class MemoryBitmap : public Bitmap {
public:
    // Takes the w x h pixels in px.
    MemoryBitmap(int w, int h, BMM_Color_64* px) : width(w), height(h), pixels(px)
    {
    }

    int Width() override { return width; }
    int Height() override { return height; }

    int PutPixels(int x, int y, int count, BMM_Color_64* ptr) override
    {
        if (!InRange(x, y, count) || ptr == nullptr)
            return 0;
        std::memcpy(&pixels[Index(x, y)], ptr, sizeof(BMM_Color_64) * static_cast<size_t>(count));
        return 1;
    }

    int GetPixels(int x, int y, int count, BMM_Color_64* ptr) override
    {
        if (!InRange(x, y, count) || ptr == nullptr)
            return 0;
        std::memcpy(ptr, &pixels[Index(x, y)], sizeof(BMM_Color_64) * static_cast<size_t>(count));
        return 1;
    }

    void DeleteThis() override
    {
        ++State().deleted;
        delete this;
    }

private:
    ~MemoryBitmap() override {}

    // A run must lie wholly inside one row; anything else is refused whole.
    bool InRange(int x, int y, int count) const
    {
        // Comparing with width - x avoids overflowing x + count. In a row of 4, x = 3 takes a
        // count of 1 and refuses 2.
        return y >= 0 && y < height && x >= 0 && count >= 0 && count <= width - x;
    }
    size_t Index(int x, int y) const
    {
        return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    }

    int width, height;
    std::unique_ptr<BMM_Color_64[]> pixels;
};

class MemoryBitmapManager : public BitmapManager {
public:
    // A null bi leaves no trace in the log; a refused size or a forced failure is logged with
    // created false.
    Bitmap* Create(BitmapInfo* bi) override
    {
        BitmapState& s = State();
        if (bi == nullptr)
            return nullptr;
        BitmapRequest req{bi->Name(), bi->Width(), bi->Height(), bi->Type(), false};
        Bitmap* bm = nullptr;
        if (!s.createFails && bi->Width() > 0 && bi->Height() > 0) {
            size_t n = static_cast<size_t>(bi->Width()) * static_cast<size_t>(bi->Height());
            // Too big for memory: no bitmap, as the host answers.
            if (BMM_Color_64* px = new (std::nothrow) BMM_Color_64[n]())
                bm = new MemoryBitmap(bi->Width(), bi->Height(), px);
        }
        req.created = bm != nullptr;
        s.requests.push_back(req);
        if (bm)
            ++s.created;
        return bm;
    }
};

MemoryBitmapManager theMemoryManager;

} // namespace

void SetBitmapCreateFails(bool fails) { State().createFails = fails; }
const std::vector<BitmapRequest>& BitmapRequests() { return State().requests; }
int BitmapsCreated() { return State().created; }
int BitmapsDeleted() { return State().deleted; }

// ---------------------------------------------------------------- handles

TexHandleImpl::TexHandleImpl(DWORD h, int w, int ht, std::vector<BMM_Color_64> px, int sym,
                             int extra)
    : handle(h), width(w), height(ht), pixels(std::move(px)), symflags(sym), extraFlags(extra),
      deleted(false), deleteCalls(0)
{
}

TexHandleImpl::~TexHandleImpl() {}

DWORD TexHandleImpl::GetHandle() { return handle; }

// The object stays in State().handles, so a second call before a reset is counted rather than
// touching freed memory.
void TexHandleImpl::DeleteThis()
{
    deleted = true;
    ++deleteCalls;
}

// at() checks only the combined index and throws past the last pixel. Callers keep x below width:
// in a 4-wide image (5, 0) is the same index as (1, 1).
const BMM_Color_64& TexHandleImpl::Pixel(int x, int y) const
{
    return pixels.at(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x));
}

TexHandleMakerImpl::TexHandleMakerImpl(int sz) : size(sz) {}
TexHandleMakerImpl::~TexHandleMakerImpl() {}

int TexHandleMakerImpl::Size() { return size; }

TexHandle* TexHandleMakerImpl::CreateHandle(Bitmap* bm, int symflags, int extraFlags)
{
    if (bm == nullptr)
        return nullptr;
    int w = bm->Width() > 0 ? bm->Width() : 0;
    int h = bm->Height() > 0 ? bm->Height() : 0;
    std::vector<BMM_Color_64> px(static_cast<size_t>(w) * static_cast<size_t>(h), BMM_Color_64{0, 0, 0, 0});
    // Row by row, since a MemoryBitmap refuses runs that cross rows. The copy lets the handle
    // outlive bm, which is not deleted here.
    for (int y = 0; y < h; ++y)
        bm->GetPixels(0, y, w, &px[static_cast<size_t>(y) * static_cast<size_t>(w)]);
    BitmapState& s = State();
    // The first value is 1. ResetBitmapState leaves this counter alone, so numbering goes on
    // across a reset and doesn't start over among the handles that survived it.
    DWORD value = ++s.lastHandle;
    auto handle = std::make_unique<TexHandleImpl>(value, w, h, std::move(px), symflags, extraFlags);
    // Taken before the move empties handle; the object itself stays put when the vector grows.
    TexHandleImpl* raw = handle.get();
    s.handles.push_back(std::move(handle));
    ++s.handlesCreated;
    created.push_back(value);
    return raw;
}

TexHandleImpl* FindTexHandle(DWORD handle)
{
    for (const auto& h : State().handles)
        if (h->GetHandle() == handle)
            return h.get();
    return nullptr;
}

int TexHandlesCreated() { return State().handlesCreated; }

int LiveTexHandles()
{
    int live = 0;
    for (const auto& h : State().handles)
        if (!h->deleted)
            ++live;
    return live;
}

// Live handles survive with their values while the counts go to zero: after 3 made, 1 deleted and
// a reset, TexHandlesCreated gives 0 and LiveTexHandles 2. A pointer to a deleted handle dangles
// from here on.
void ResetBitmapState()
{
    BitmapState& s = State();
    s.createFails = false;
    s.requests.clear();
    s.created = 0;
    s.deleted = 0;
    s.handlesCreated = 0;
    for (auto it = s.handles.begin(); it != s.handles.end();) {
        if ((*it)->deleted)
            it = s.handles.erase(it);
        else
            ++it;
    }
}

namespace {

const HostStateReset theBitmapReset(&ResetBitmapState);

} // namespace
} // namespace sim::shading

// The object sits in an unnamed namespace, so other files can't name it and go through this
// pointer.
BitmapManager* TheManager = &sim::shading::theMemoryManager;
