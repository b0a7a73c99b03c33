#pragma once
// Basic types of the host's SDK: times, class identifiers, the export macro.
#include <cstdint>

#include "host/win32.h"

// Everything the host implements is exported from one of its four libraries
// and imported by the plug-in. Each declaration of host/ names its library:
//   CORE_API     core: the reference system and the objects built on it
//                (animatables, maps, coordinate generators, parameter
//                blocks, shading contexts, scene streams), class
//                descriptors, undo, the material editor, its custom
//                controls and colour dialog, the viewport's texture handles;
//   GEOM_API     geom: the geometric and colour value types (all inline here,
//                so nothing of geom is imported);
//   MAXUTIL_API  maxutil: the string and the assertion report;
//   BMM_API      bmm: bitmaps and their manager.
// The stand-in host builds them as one library (sim/), so on Linux and in the
// mingw build the four are the same; in the Microsoft-ABI build the plug-in
// imports each name from the library named here.
#if defined(_WIN32)
#if defined(SOMBRIL_BUILDING_HOST)
#define HOSTAPI __declspec(dllexport)
#else
#define HOSTAPI __declspec(dllimport)
#endif
#else
#define HOSTAPI __attribute__((visibility("default")))
#endif
#define CORE_API HOSTAPI
#define GEOM_API HOSTAPI
#define MAXUTIL_API HOSTAPI
#define BMM_API HOSTAPI

// Time in ticks.
typedef int32_t TimeValue;
const TimeValue TIME_NegInfinity = INT32_MIN;
const TimeValue TIME_PosInfinity = INT32_MAX;

typedef uint32_t SClass_ID;

// The host's super class of texture maps and of the objects the stand-in
// needs to tell apart.
const SClass_ID TEXMAP_CLASS_ID = 0xC10;
const SClass_ID UVGEN_CLASS_ID = 0xC20;
const SClass_ID PARAMETER_BLOCK_CLASS_ID = 0x8;
const SClass_ID GEOMOBJECT_CLASS_ID = 0x10;

class Class_ID {
public:
    Class_ID() : a(0xFFFFFFFF), b(0xFFFFFFFF) {}
    Class_ID(uint32_t first, uint32_t second) : a(first), b(second) {}
    uint32_t PartA() const { return a; }
    uint32_t PartB() const { return b; }
    bool operator==(const Class_ID& o) const { return a == o.a && b == o.b; }
    bool operator!=(const Class_ID& o) const { return !(*this == o); }

private:
    uint32_t a, b;
};
