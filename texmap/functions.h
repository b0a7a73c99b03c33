#pragma once
// The six gradient functions, one row each. Every list of them reads this
// table: the position (which of several flags set decides), the map's flag
// reads, the Setup page's radio buttons, the tool's options, events and
// --print, the fuzz targets and the benchmarks.
#include <cstdint>
#include <string_view>

#include "res/resource.h"
#include "texmap/paramdesc.h"
#include "texmap/shapes.h"

// The six flags as the parameter block holds them, in its order; any
// non-zero value is on.
struct GradientFlags {
    int32_t radial;
    int32_t diagonal;
    int32_t cubic;
    int32_t horizontal;
    int32_t vertical;
    int32_t encase;
};

// What a function reads of the particle being shaded on a particle system
// instead of (u, v).
enum class ParticleInput { NONE, AGE, SIZE };

struct GradientFunction {
    const char* name;        // as the tool spells it
    const char* label;       // as a title: pictures, benchmarks
    int param;               // its flag in the parameter block
    int32_t GradientFlags::*flag;
    int button;              // its radio button on the Setup page
    PositionShape shape;     // its position without a particle
    ParticleInput particle;  // and on a particle system
    // Among several flags set, the one of highest priority decides; with
    // none set the position is u, as for Horizontal.
    int priority;
};

const int GRADIENT_NUM_FUNCTIONS = 6;

// In the parameter block's order, which is the order the Setup page writes
// its buttons in. Each later step of the position overrides the earlier
// ones, so the priorities are the order in which the position applies them.
inline constexpr GradientFunction GRADIENT_FUNCTIONS[GRADIENT_NUM_FUNCTIONS] = {
    {"radial", "Radial", PB_RADIAL, &GradientFlags::radial, IDC_RADIAL, PositionShape::RADIAL,
     ParticleInput::SIZE, 5},
    {"diagonal", "Diagonal", PB_DIAGONAL, &GradientFlags::diagonal, IDC_DIAGONAL,
     PositionShape::DIAGONAL, ParticleInput::NONE, 6},
    {"cubic", "Cubic", PB_CUBIC, &GradientFlags::cubic, IDC_CUBIC, PositionShape::CUBIC,
     ParticleInput::AGE, 4},
    {"horizontal", "Horizontal", PB_HORIZONTAL, &GradientFlags::horizontal, IDC_HORIZONTAL,
     PositionShape::U, ParticleInput::NONE, 1},
    {"vertical", "Vertical", PB_VERTICAL, &GradientFlags::vertical, IDC_VERTICAL,
     PositionShape::V, ParticleInput::NONE, 2},
    {"encase", "Encase", PB_ENCASE, &GradientFlags::encase, IDC_ENCASE, PositionShape::ENCASE,
     ParticleInput::NONE, 3},
};

// The rows from the lowest priority to the highest: the order in which the
// tool lists the functions (its help, its messages, --print).
struct GradientFunctionOrder {
    const GradientFunction* rows[GRADIENT_NUM_FUNCTIONS];
};
constexpr GradientFunctionOrder ByPriority()
{
    GradientFunctionOrder order{};
    int n = 0;
    for (int p = 1; p <= GRADIENT_NUM_FUNCTIONS; ++p)
        for (const GradientFunction& f : GRADIENT_FUNCTIONS)
            if (f.priority == p && n < GRADIENT_NUM_FUNCTIONS)
                order.rows[n++] = &f;
    return order;
}
inline constexpr GradientFunctionOrder GRADIENT_FUNCTIONS_BY_PRIORITY = ByPriority();

// Every priority from 1 to the number of functions, once.
constexpr bool PrioritiesAreARanking()
{
    for (int p = 1; p <= GRADIENT_NUM_FUNCTIONS; ++p) {
        int n = 0;
        for (const GradientFunction& f : GRADIENT_FUNCTIONS)
            n += f.priority == p ? 1 : 0;
        if (n != 1)
            return false;
    }
    return true;
}
static_assert(PrioritiesAreARanking(), "each function needs a priority of its own, 1 to 6");

// The function that decides the position without a particle: the one of
// highest priority among those set, or null with none set.
constexpr const GradientFunction* DecidingFunction(const GradientFlags& flags)
{
    for (int i = GRADIENT_NUM_FUNCTIONS - 1; i >= 0; --i) {
        const GradientFunction* f = GRADIENT_FUNCTIONS_BY_PRIORITY.rows[i];
        if (flags.*f->flag)
            return f;
    }
    return nullptr;
}

// The row of a radio button of the Setup page, or null.
constexpr const GradientFunction* FunctionOfButton(int button)
{
    for (const GradientFunction& f : GRADIENT_FUNCTIONS)
        if (f.button == button)
            return &f;
    return nullptr;
}

// The row of the tool's name for a function (the whole of `name`, case and
// all), or null.
constexpr const GradientFunction* FunctionNamed(std::string_view name)
{
    for (const GradientFunction& f : GRADIENT_FUNCTIONS)
        if (name == f.name)
            return &f;
    return nullptr;
}
