#pragma once
// The six gradient functions, one row each. Every list of them reads this
// table: the position (each row's shape, and which of several flags set
// decides), the map's flag reads, caches, copy and reset, the Setup page's
// radio buttons, the tool's options, events and --print, the fuzz targets
// and the benchmarks.
#include <cstdint>
#include <iterator>
#include <string_view>
#include <type_traits>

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

// Which of u and v a shape reads, for a caller that can then reuse
// positions (the viewport: one row for u alone, one lookup per row for v
// alone).
enum class PositionInputs { U_ONLY, V_ONLY, U_AND_V };

// What a function reads of the particle being shaded on a particle system
// instead of (u, v).
enum class ParticleInput { NONE, AGE, SIZE };

struct GradientFunction {
    const char* name;        // as the tool spells it
    const char* label;       // as a title: pictures, benchmarks
    int param;               // its flag in the parameter block
    int32_t GradientFlags::*flag;
    int32_t afterReset;      // its flag after the map's Reset
    int button;              // its radio button on the Setup page
    // Its position of (u, v) without a particle (texmap/shapes.h), and
    // what of (u, v) that reads.
    double (*shape)(double du, double dv);
    PositionInputs inputs;
    ParticleInput particle;  // what it reads instead on a particle system
    // Among several flags set, the one of highest priority decides; with
    // none set the position is u, as for Horizontal.
    int priority;
    int update;              // its turn (from 1) among the flags the map's Update reads
};

// In the parameter block's order, which is the order the Setup page writes
// its buttons in and the map's Reset sets the flags in. Each later step of
// the position overrides the earlier ones, so the priorities are the order
// in which the position applies them. Each row: name, label, flag, its
// value after a reset, button, shape, what the shape reads, what it reads
// of a particle, priority, turn in Update.
inline constexpr GradientFunction GRADIENT_FUNCTIONS[] = {
    {"radial", "Radial", PB_RADIAL, &GradientFlags::radial, 0, IDC_RADIAL, RadialOf,
     PositionInputs::U_AND_V, ParticleInput::SIZE, 5, 4},
    {"diagonal", "Diagonal", PB_DIAGONAL, &GradientFlags::diagonal, 0, IDC_DIAGONAL, DiagonalOf,
     PositionInputs::U_AND_V, ParticleInput::NONE, 6, 5},
    {"cubic", "Cubic", PB_CUBIC, &GradientFlags::cubic, 0, IDC_CUBIC, CubicOf,
     PositionInputs::U_AND_V, ParticleInput::AGE, 4, 6},
    {"horizontal", "Horizontal", PB_HORIZONTAL, &GradientFlags::horizontal, 1, IDC_HORIZONTAL,
     HorizontalOf, PositionInputs::U_ONLY, ParticleInput::NONE, 1, 1},
    {"vertical", "Vertical", PB_VERTICAL, &GradientFlags::vertical, 0, IDC_VERTICAL, VerticalOf,
     PositionInputs::V_ONLY, ParticleInput::NONE, 2, 2},
    {"encase", "Encase", PB_ENCASE, &GradientFlags::encase, 0, IDC_ENCASE, EncaseOf,
     PositionInputs::U_AND_V, ParticleInput::NONE, 3, 3},
};

const int GRADIENT_NUM_FUNCTIONS = static_cast<int>(std::size(GRADIENT_FUNCTIONS));
static_assert(sizeof(GradientFlags) == GRADIENT_NUM_FUNCTIONS * sizeof(int32_t),
              "a flag for each row");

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

// Every value of `order` from 1 to the number of functions, once.
constexpr bool IsARanking(int GradientFunction::*order)
{
    for (int p = 1; p <= GRADIENT_NUM_FUNCTIONS; ++p) {
        int n = 0;
        for (const GradientFunction& f : GRADIENT_FUNCTIONS)
            n += f.*order == p ? 1 : 0;
        if (n != 1)
            return false;
    }
    return true;
}
static_assert(IsARanking(&GradientFunction::priority), "each function needs a priority of its own");
static_assert(IsARanking(&GradientFunction::update), "each function needs a turn of its own");

// The rows in the order the map's Update reads their flags, an order of its
// own: horizontal, vertical, encase, radial, diagonal, cubic.
struct GradientFunctionRows {
    int rows[GRADIENT_NUM_FUNCTIONS];
};
constexpr GradientFunctionRows InUpdateOrder()
{
    GradientFunctionRows order{};
    for (int i = 0; i < GRADIENT_NUM_FUNCTIONS; ++i)
        order.rows[GRADIENT_FUNCTIONS[i].update - 1] = i;
    return order;
}
inline constexpr GradientFunctionRows GRADIENT_FUNCTIONS_IN_UPDATE_ORDER = InUpdateOrder();

// The row in GRADIENT_FUNCTIONS of the function that decides the position
// without a particle: the one of highest priority among those set, or
// NO_FUNCTION with none set (the position is then u).
const int NO_FUNCTION = -1;
constexpr int DecidingRow(const GradientFlags& flags)
{
    for (int i = GRADIENT_NUM_FUNCTIONS - 1; i >= 0; --i) {
        const GradientFunction* f = GRADIENT_FUNCTIONS_BY_PRIORITY.rows[i];
        if (flags.*f->flag)
            return static_cast<int>(f - GRADIENT_FUNCTIONS);
    }
    return NO_FUNCTION;
}

// The deciding function's row itself, or null with none set.
constexpr const GradientFunction* DecidingFunction(const GradientFlags& flags)
{
    const int row = DecidingRow(flags);
    return row == NO_FUNCTION ? nullptr : &GRADIENT_FUNCTIONS[row];
}

// visit(std::integral_constant<int, row>()) for a row of the table: each
// call names its row at compile time, so what it reads of the row (its
// shape) is inlined. A switch over the table, not a call through it, for
// the positions of every sample.
template <int I = 0, typename Visit>
constexpr decltype(auto) VisitRow(int row, Visit&& visit)
{
    if constexpr (I + 1 < GRADIENT_NUM_FUNCTIONS) {
        if (row != I)
            return VisitRow<I + 1>(row, visit);
    }
    return visit(std::integral_constant<int, I>());
}

// The position of (u, v) without a particle for the deciding row `row`
// (DecidingRow): GradientPosition(flags, u, v, nullptr) for
// row == DecidingRow(flags) (texmap/position.h).
inline double ShapePosition(int row, float u, float v)
{
    const double du = static_cast<double>(u);
    const double dv = static_cast<double>(v);
    if (row == NO_FUNCTION)
        return du;
    return VisitRow(row, [du, dv](auto r) {
        constexpr auto shape = GRADIENT_FUNCTIONS[decltype(r)::value].shape;
        return shape(du, dv);
    });
}

// Whether a function set reads `input` of the particle being shaded.
constexpr bool ReadsOfTheParticle(const GradientFlags& flags, ParticleInput input)
{
    for (const GradientFunction& f : GRADIENT_FUNCTIONS)
        if (f.particle == input && flags.*f.flag)
            return true;
    return false;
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
