#pragma once
// The host's bitmaps and the viewport's texture handles.
#include "host/maxtypes.h"

// Four 16-bit channels, 65535 full.
struct BMM_Color_64 {
    uint16_t r, g, b, a;
};

// The host's 32-bit true-colour bitmap type.
const int BMM_TRUE_32 = 6;

class BMM_API BitmapInfo {
public:
    BitmapInfo();
    void SetName(const char* n);
    void SetWidth(int w);
    void SetHeight(int h);
    void SetType(int t);
    const char* Name() const;
    int Width() const;
    int Height() const;
    int Type() const;

private:
    char name[260];
    int width, height, type;
};

class BMM_API Bitmap {
public:
    virtual int Width() = 0;
    virtual int Height() = 0;
    // Writes `pixels` pixels of row y from column x on; answers 1 on success.
    virtual int PutPixels(int x, int y, int pixels, BMM_Color_64* ptr) = 0;
    virtual int GetPixels(int x, int y, int pixels, BMM_Color_64* ptr) = 0;
    virtual void DeleteThis() = 0;

protected:
    virtual ~Bitmap();
};

class BMM_API BitmapManager {
public:
    // A new bitmap as described, or null when none can be made.
    virtual Bitmap* Create(BitmapInfo* bi) = 0;

protected:
    virtual ~BitmapManager();
};

extern BMM_API BitmapManager* TheManager;

// A texture the viewport holds; it outlives the bitmap it was made from.
class CORE_API TexHandle {
public:
    virtual DWORD GetHandle() = 0;
    virtual void DeleteThis() = 0;

protected:
    virtual ~TexHandle();
};

class CORE_API TexHandleMaker {
public:
    virtual TexHandle* CreateHandle(Bitmap* bm, int symflags = 0, int extraFlags = 0) = 0;
    // The edge length in pixels of the textures the viewport wants.
    virtual int Size() = 0;

protected:
    virtual ~TexHandleMaker();
};
