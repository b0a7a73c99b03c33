#pragma once
// The stand-in host's bitmap manager and viewport texture handles.
//
// `TheManager` creates in-memory bitmaps of 64 bits per pixel (BMM_Color_64,
// zero-filled) whatever type the description asks for; the description of
// every Create is logged. Texture handles copy the bitmap's pixels when they
// are made, so they outlive the bitmap, and stay readable after DeleteThis
// (which only marks them deleted) until ResetBitmapState drops them.
#include <cstdint>
#include <string>
#include <vector>

#include "host/bitmap.h"

namespace sim::shading {

// While set, TheManager->Create answers null (the request is still logged).
HOSTAPI void SetBitmapCreateFails(bool fails);

// What a caller asked TheManager to create, and whether it got a bitmap.
struct BitmapRequest {
    std::string name;
    int width;
    int height;
    int type;
    bool created;
};
HOSTAPI const std::vector<BitmapRequest>& BitmapRequests();

// Bitmaps made by TheManager, and those of them deleted through DeleteThis.
HOSTAPI int BitmapsCreated();
HOSTAPI int BitmapsDeleted();

class HOSTAPI TexHandleImpl : public TexHandle {
public:
    TexHandleImpl(DWORD handle, int width, int height, std::vector<BMM_Color_64> pixels,
                  int symflags, int extraFlags);
    ~TexHandleImpl() override;

    DWORD GetHandle() override;
    // Marks the handle deleted; its record stays readable.
    void DeleteThis() override;

    // Pixel (x, y), row 0 at the top, as the bitmap held it.
    const BMM_Color_64& Pixel(int x, int y) const;

    const DWORD handle;
    const int width;
    const int height;
    const std::vector<BMM_Color_64> pixels; // row by row, width * height
    const int symflags;
    const int extraFlags;
    bool deleted;
    int deleteCalls;
};

// A viewport's texture maker: textures of `size` pixels a side. Each handle
// it creates copies the bitmap's pixels and gets a fresh non-zero value.
class HOSTAPI TexHandleMakerImpl : public TexHandleMaker {
public:
    explicit TexHandleMakerImpl(int size);
    ~TexHandleMakerImpl() override;

    // Null for a null bitmap.
    TexHandle* CreateHandle(Bitmap* bm, int symflags = 0, int extraFlags = 0) override;
    int Size() override;

    // Handles this maker created, oldest first.
    const std::vector<DWORD>& Created() const { return created; }

private:
    int size;
    std::vector<DWORD> created;
};

// The handle with this value, null when there is none (or it was dropped).
HOSTAPI TexHandleImpl* FindTexHandle(DWORD handle);
// Handles created, and those not yet deleted.
HOSTAPI int TexHandlesCreated();
HOSTAPI int LiveTexHandles();

// For test isolation: clears the create-fails switch, the request log and
// the bitmap counters, and drops the records of deleted handles (live
// handles stay: their owners still hold them). Handle values are never
// reused.
HOSTAPI void ResetBitmapState();

} // namespace sim::shading
