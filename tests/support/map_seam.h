#pragma once
// The one seam through which a test sees the map's inside: its fields under
// the names the design gives them, for the tests of the map object itself
// and the few others that must set up or read what no host call reaches.
// Everything else drives the map through the host's paths and its face.
#include "texmap/wiremap.h"

class GradientTexmapSeam {
public:
    explicit GradientTexmapSeam(GradientTexmap& m)
        : col1(m.col1), col2(m.col2), intensity(m.intensity), radial(m.radial),
          diagonal(m.diagonal), cubic(m.cubic), horizontal(m.horizontal), vertical(m.vertical),
          encase(m.encase), resetFlag(m.resetFlag), uvGen(m.uvGen), pblock(m.pblock),
          subTex(m.subTex), texHandle(m.texHandle), ivalid(m.ivalid), sampler(m.sampler),
          paramDlg(m.paramDlg), keys(m.keys), flagWord(m.flagWord)
    {
    }

    Color& col1;
    Color& col2;
    float& intensity;
    int32_t& radial;
    int32_t& diagonal;
    int32_t& cubic;
    int32_t& horizontal;
    int32_t& vertical;
    int32_t& encase;
    int32_t& resetFlag;
    UVGen*& uvGen;
    IParamBlock*& pblock;
    Texmap* (&subTex)[GRADIENT_NUM_SUBTEX];
    TexHandle*& texHandle;
    Interval& ivalid;
    GradientSampler& sampler;
    GradientPage*& paramDlg;
    KeyTable& keys;
    uint32_t& flagWord;
};

inline GradientTexmapSeam Inside(GradientTexmap* map)
{
    return GradientTexmapSeam(*map);
}
inline GradientTexmapSeam Inside(GradientTexmap& map)
{
    return GradientTexmapSeam(map);
}
// Through a smart pointer of the tests (MapPtr).
template <typename Pointer>
GradientTexmapSeam Inside(const Pointer& map)
{
    return GradientTexmapSeam(*map);
}
