// The map object as the host handles it: construction and reset, parameter
// block, references and sub-maps, change messages, the cached parameters
// with their validity, copying and swapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/paramblock.h"
#include "sim/shading/bitmaps.h"
#include "sim/shading/shadecontext.h"
#include "sim/ui/mtleditor.h"
#include "sim/graph/paramblocks.h"
#include "sim/graph/refs.h"
#include "sim/shading/uvgen.h"
#include "support/plugin_fixture.h"
#include "ui/gradientdlg.h"
#include "support/map_seam.h"

namespace {

using sombril_test::AsMap;
using sombril_test::Bits;
using sombril_test::Holder;
using sombril_test::MapPtr;
using sombril_test::SetKeys;
using sombril_test::Text;

// Slot 0 is a filler, because the table's keys are counted from 1: slots[i] is compared with
// kDefaultKeys[i] for i from 1 to 4. Each entry is position, red, green, blue, so slot 2 sits at
// 95 with colour (180, 0, 210).
const GradientKey kDefaultKeys[5] = {
    {0, 0, 0, 0}, {0, 0, 0, 200}, {95, 180, 0, 210}, {200, 230, 0, 0}, {300, 255, 255, 0}};

// Compares field by field, so a key moved without a colour change, or recoloured in place, counts
// as different. It serves for the clipboard key as well as for the slots.
bool SameKey(const GradientKey& a, const GradientKey& b)
{
    return a.pos == b.pos && a.r == b.r && a.g == b.g && a.b == b.b;
}

// Gives the fields in the order of the initializers in this file, so a failure message can be set
// beside the expected key directly.
std::string KeyText(const GradientKey& k)
{
    return "{" + std::to_string(k.pos) + ", " + std::to_string(k.r) + ", " + std::to_string(k.g) +
           ", " + std::to_string(k.b) + "}";
}

// Prints both ends as plain numbers, without special words for FOREVER, NEVER or an infinite end;
// those show up as the numbers their ends hold.
std::string IntervalText(const Interval& iv)
{
    return "[" + std::to_string(iv.Start()) + ", " + std::to_string(iv.End()) + "]";
}

// Values of the block at time 0.
struct BlockValues {
    Color col1, col2;
    float intensity;
    // The index is the parameter number minus PB_RADIAL, in the order radial, diagonal, cubic,
    // horizontal, vertical, encase.
    int flags[6]; // PB_RADIAL .. PB_ENCASE
};

// Asks the block itself and runs no Update on the map, so a test can tell what was stored from
// what the map has cached. That matters where the two differ on purpose, as with clamped colours.
BlockValues ReadBlock(IParamBlock* pb, TimeValue t = 0)
{
    // Zeroed first, so that a value the block does not write compares as 0 and not as whatever was
    // in memory.
    BlockValues v{};
    // GetValue wants an interval to narrow. The result is of no interest here, so one scratch
    // interval serves all nine reads and is dropped.
    Interval iv = FOREVER;
    pb->GetValue(PB_COL1, t, v.col1, iv);
    pb->GetValue(PB_COL2, t, v.col2, iv);
    pb->GetValue(PB_INTENSITY, t, v.intensity, iv);
    // Relies on the six flag parameters having consecutive numbers from PB_RADIAL. Inserting a
    // parameter among them would shift every flag comparison in this file.
    for (int i = 0; i < 6; ++i)
        pb->GetValue(PB_RADIAL + i, t, v.flags[i], iv);
    return v;
}

// The parameters of a new or reset map, in its caches and its block, and
// its four default keys.
void ExpectDefaultParameters(GradientTexmap* m)
{
    // 0.1 is the single-precision 0x3DCCCCCD.
    EXPECT_EQ(Bits(Inside(m).col1.r), 0x3DCCCCCDu);
    EXPECT_EQ(Bits(Inside(m).col1.g), 0x3F800000u);
    EXPECT_EQ(Bits(Inside(m).col1.b), 0x3DCCCCCDu);
    // The text form carries nine significant digits, enough to tell any two floats apart, which is
    // why 0.1 appears as 0.100000001.
    EXPECT_EQ(Text(Inside(m).col1), "(0.100000001, 1, 0.100000001)");
    EXPECT_EQ(Text(Inside(m).col2), "(0, 0, 0)");
    EXPECT_EQ(Bits(Inside(m).intensity), 0x3F800000u);
    EXPECT_EQ(Inside(m).radial, 0);
    EXPECT_EQ(Inside(m).diagonal, 0);
    EXPECT_EQ(Inside(m).cubic, 0);
    EXPECT_EQ(Inside(m).horizontal, 1);
    EXPECT_EQ(Inside(m).vertical, 0);
    EXPECT_EQ(Inside(m).encase, 0);

    // The block holds what the caches hold.
    const BlockValues v = ReadBlock(Inside(m).pblock);
    EXPECT_EQ(Text(v.col1), Text(Inside(m).col1));
    EXPECT_EQ(Text(v.col2), "(0, 0, 0)");
    EXPECT_EQ(Bits(v.intensity), 0x3F800000u);
    // Only the entry at index 3, horizontal, is on by default.
    const int flags[6] = {0, 0, 0, 1, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(v.flags[i], flags[i]) << "parameter " << PB_RADIAL + i;

    // Only the count and the four used slots are checked here. The editing fields are left to the
    // callers, because a new map has them at zero while a reset map keeps what it had.
    EXPECT_EQ(m->Keys().count, 4);
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(SameKey(m->Keys().slots[i], kDefaultKeys[i])) << "slot " << i << " "
                                                                << KeyText(Inside(m).keys.slots[i]);
}

// Adds nothing to the plugin fixture; it names the group of tests and is the base from which
// TexmapClone builds its prepared source map.
class TexmapObject : public sombril_test::PluginTest {};

TEST_F(TexmapObject, NewMapHoldsEveryDefault)
{
    MapPtr m = NewMap();
    ASSERT_NE(m, nullptr);
    // Not part of ExpectDefaultParameters, because this is where a new map and a reset one differ:
    // Reset leaves the flag at 1.
    EXPECT_EQ(Inside(m).resetFlag, 0);
    // An interval that contains no time makes the first Update read the block, whatever time it
    // asks for.
    EXPECT_TRUE(Inside(m).ivalid == NEVER) << IntervalText(Inside(m).ivalid);
    EXPECT_EQ(Inside(m).subTex[0], nullptr);
    EXPECT_EQ(Inside(m).subTex[1], nullptr);
    EXPECT_EQ(Inside(m).texHandle, nullptr);
    EXPECT_EQ(Inside(m).paramDlg, nullptr);
    // The sampler points back at the map that contains it. A copy therefore needs its own pointer
    // and must not take over the source's, which the clone test checks.
    EXPECT_EQ(Inside(m).sampler.owner, m.get());
    ExpectDefaultParameters(m.get());

    // Every other field of the table is zero.
    for (int i = 0; i < 500; ++i) {
        // Slots 1 to 4 hold the default keys, checked above. Slot 0 is not skipped: it holds no
        // key and has to be zero like the slots after 4.
        if (i >= 1 && i <= 4)
            continue;
        EXPECT_TRUE(SameKey(m->Keys().slots[i], GradientKey{0, 0, 0, 0})) << "slot " << i << " "
                                                                       << KeyText(Inside(m).keys.slots[i]);
    }
    EXPECT_EQ(m->Keys().selected, 0);
    EXPECT_TRUE(SameKey(m->Keys().clipboard, GradientKey{0, 0, 0, 0}));
    EXPECT_EQ(m->Keys().menuKey, 0);
    EXPECT_EQ(m->Keys().greyDisplay, 0);

    ASSERT_NE(Inside(m).uvGen, nullptr);
    EXPECT_EQ(Inside(m).uvGen->SuperClassID(), UVGEN_CLASS_ID);
    EXPECT_EQ(Inside(m).uvGen->ClassID(), sim::shading::STDUVGEN_CLASS_ID);
}

// Types alone do not tell which parameters can animate, so the test writes every one of them in
// animate mode and then looks at which became animated.
TEST_F(TexmapObject, ParameterBlockHasNineParametersAndOnlyTheIntensityAnimates)
{
    MapPtr m = NewMap();
    ASSERT_NE(m, nullptr);
    IParamBlock* pb = Inside(m).pblock;
    ASSERT_NE(pb, nullptr);
    EXPECT_EQ(pb->NumParams(), 9);
    EXPECT_EQ(pb->GetVersion(), 62u);
    const ParamType types[9] = {TYPE_RGBA, TYPE_RGBA, TYPE_FLOAT, TYPE_INT, TYPE_INT,
                                TYPE_INT,  TYPE_INT,  TYPE_INT,   TYPE_INT};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(pb->GetParameterType(i), types[i]) << "parameter " << i;

    // In animate mode a write at a time other than 0 gives an animatable parameter keys, while a
    // parameter that cannot animate just takes the value. Time 10 is used for that reason.
    sim::graph::SetAnimateMode(true);
    pb->SetValue(PB_COL1, 10, Color(0.5f, 0.5f, 0.5f));
    pb->SetValue(PB_COL2, 10, Color(0.5f, 0.5f, 0.5f));
    pb->SetValue(PB_INTENSITY, 10, 2.0f);
    for (int i = PB_RADIAL; i <= PB_ENCASE; ++i)
        pb->SetValue(i, 10, 1);
    sim::graph::SetAnimateMode(false);
    // Checked in both directions: the intensity must have become animated, and the other eight
    // must not.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(sim::graph::IsAnimated(pb, i), i == PB_INTENSITY) << "parameter " << i;
}

// Everything Reset could touch is first moved off its default, so that a field it forgets shows
// up, and so does a field it should have left alone.
TEST_F(TexmapObject, ResetKeepsTheGeneratorAndRestoresEveryDefaultInANewBlock)
{
    MapPtr m = NewMap();
    ASSERT_NE(m, nullptr);
    m->SetColor(0, Color(0.5f, 0.25f, 0.75f), 0);
    m->SetColor(1, Color(1.0f, 1.0f, 1.0f), 0);
    m->SetIntensity(3.0f, 0);
    m->SetHorizontal(0, 0);
    m->SetEncase(1, 0);
    SetKeys(m.get(), {{10, 1, 2, 3}, {20, 4, 5, 6}});
    // Four nonzero values, all unlike those of a new map, so that keeping them can be told from
    // clearing them.
    Inside(m).keys.selected = 2;
    Inside(m).keys.menuKey = 1;
    Inside(m).keys.greyDisplay = 1;
    Inside(m).keys.clipboard = GradientKey{5, 6, 7, 8};
    GradientTexmap* a = AsMap(Desc()->Create(FALSE));
    GradientTexmap* b = AsMap(Desc()->Create(FALSE));
    ASSERT_TRUE(a && b);
    m->SetSubTexmap(0, a);
    m->SetSubTexmap(1, b);
    Holder holdA(a), holdB(b); // keep them alive to see the map let go
    sim::shading::TexHandleMakerImpl maker(4);
    // Makes the viewport texture exist before the reset; the handle number is kept to check
    // afterwards that it is still the same texture.
    const DWORD handle = m->GetActiveTexHandle(0, maker);
    ASSERT_NE(handle, 0u);

    UVGen* gen = Inside(m).uvGen;
    // Kept only to compare addresses. Reset lets go of this block, so the pointer must not be
    // followed afterwards.
    IParamBlock* oldBlock = Inside(m).pblock;
    // The counter belongs to the class and also counts resets from elsewhere, so the test compares
    // with its value just before the call and not with a fixed number.
    const int resets = sim::shading::StdUVGen::resetCalls;
    m->Reset();

    EXPECT_EQ(Inside(m).uvGen, gen);
    EXPECT_EQ(m->GetReference(0), gen);
    EXPECT_EQ(sim::shading::StdUVGen::resetCalls, resets + 1);
    // Generator and block are treated differently: the generator object stays and is reset once,
    // while the block is replaced by a new one. Code that keeps a block pointer across Reset would
    // be left with the old one.
    EXPECT_NE(Inside(m).pblock, oldBlock);
    EXPECT_EQ(m->GetReference(1), Inside(m).pblock);
    EXPECT_TRUE(Inside(m).ivalid == NEVER);
    EXPECT_EQ(Inside(m).subTex[0], nullptr);
    EXPECT_EQ(Inside(m).subTex[1], nullptr);
    // The one dependent left is the holder made above; a count of 2 would mean that the map still
    // refers to the sub-map.
    EXPECT_EQ(a->NumDependents(), 1);
    EXPECT_EQ(b->NumDependents(), 1);

    EXPECT_EQ(Inside(m).resetFlag, 1);
    ExpectDefaultParameters(m.get());

    // Left alone: the editing state and the viewport texture.
    EXPECT_EQ(m->Keys().selected, 2);
    EXPECT_EQ(m->Keys().menuKey, 1);
    EXPECT_EQ(m->Keys().greyDisplay, 1);
    EXPECT_TRUE(SameKey(m->Keys().clipboard, GradientKey{5, 6, 7, 8}));
    ASSERT_NE(Inside(m).texHandle, nullptr);
    EXPECT_EQ(Inside(m).texHandle->GetHandle(), handle);
    EXPECT_FALSE(sim::shading::FindTexHandle(handle)->deleted);
}

// GetReference, SubAnim and SubAnimName must use the same numbering: 0 generator, 1 block, 2 and 3
// the sub-maps. One table is run through all three, so they cannot drift apart unnoticed.
TEST_F(TexmapObject, ReferencesAndSubAnimsNameTheSameFourObjects)
{
    MapPtr m = NewMap();
    ASSERT_NE(m, nullptr);
    GradientTexmap* sub = AsMap(Desc()->Create(FALSE));
    ASSERT_NE(sub, nullptr);
    m->SetSubTexmap(1, sub);

    EXPECT_EQ(m->NumRefs(), 4);
    EXPECT_EQ(m->NumSubs(), 4);
    EXPECT_EQ(m->NumSubTexmaps(), 2);
    // Every index from 3 up names sub-map slot 1.
    const struct {
        int index;
        ReferenceTarget* target;
        const char* name;
    } rows[] = {
        {0, Inside(m).uvGen, "Coordinates"}, {1, Inside(m).pblock, "Parameters"}, {2, nullptr, "Sub1"},
        {3, sub, "Sub2"},             {4, sub, "Sub2"},             {9, sub, "Sub2"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(m->GetReference(r.index), r.target) << r.index;
        EXPECT_EQ(m->SubAnim(r.index), static_cast<Animatable*>(r.target)) << r.index;
        EXPECT_STREQ(m->SubAnimName(r.index).data(), r.name) << r.index;
    }
    EXPECT_EQ(m->GetSubTexmap(0), nullptr);
    EXPECT_EQ(m->GetSubTexmap(1), sub);
    EXPECT_STREQ(m->GetSubTexmapSlotName(0).data(), "Sub1");
    EXPECT_STREQ(m->GetSubTexmapSlotName(1).data(), "Sub2");
    // Slot names are strict about their range, unlike the sub-anim names above: slot 2 gives an
    // empty string, where sub-anim index 4 still answers \"Sub2\".
    EXPECT_STREQ(m->GetSubTexmapSlotName(2).data(), "");
    EXPECT_STREQ(m->GetSubTexmapSlotName(-1).data(), "");

    // The sub-map is a reference like any other: the map depends on it, and
    // clearing the slot releases it.
    ASSERT_EQ(sub->NumDependents(), 1);
    EXPECT_EQ(sub->GetDependent(0), m.get());
    // Must come before the slot is cleared. The map is the only dependent of the sub-map until
    // then, and the checks below still use the sub-map after the map has let go.
    Holder hold(sub);
    m->SetSubTexmap(1, nullptr);
    EXPECT_EQ(m->GetSubTexmap(1), nullptr);
    EXPECT_EQ(m->GetReference(3), nullptr);
    EXPECT_EQ(sub->NumDependents(), 1);
    EXPECT_EQ(sub->GetDependent(0), &hold);
}

// After each setter both copies of the value are compared without an Update in between, so the
// setter itself has to write the cache and not leave that to a later read of the block.
TEST_F(TexmapObject, SettersWriteTheCacheAndTheBlock)
{
    MapPtr m = NewMap();
    ASSERT_NE(m, nullptr);
    // Values above 1 and, for the intensity, below 0 show that the setters store what they are
    // given. Colours are brought into range only when Update reads the block.
    m->SetColor(0, Color(0.5f, 0.25f, 2.0f), 0);
    m->SetColor(1, Color(0.75f, 0.0f, 1.0f), 0);
    m->SetIntensity(-0.5f, 0);
    BlockValues v = ReadBlock(Inside(m).pblock);
    EXPECT_EQ(Text(Inside(m).col1), "(0.5, 0.25, 2)");
    EXPECT_EQ(Text(v.col1), "(0.5, 0.25, 2)");
    EXPECT_EQ(Text(Inside(m).col2), "(0.75, 0, 1)");
    EXPECT_EQ(Text(v.col2), "(0.75, 0, 1)");
    EXPECT_EQ(sombril_test::F9(Inside(m).intensity), "-0.5");
    EXPECT_EQ(sombril_test::F9(v.intensity), "-0.5");
    // Any colour index but 0 is colour 2.
    m->SetColor(7, Color(0.125f, 0.125f, 0.125f), 0);
    v = ReadBlock(Inside(m).pblock);
    EXPECT_EQ(Text(v.col2), "(0.125, 0.125, 0.125)");
    EXPECT_EQ(Text(v.col1), "(0.5, 0.25, 2)");

    // Each flag setter names its own field and parameter, and so does
    // SetFunctionFlag for the row of that parameter.
    typedef void (GradientTexmap::*Setter)(int32_t, TimeValue);
    // Ties each setter to the cached field and the block parameter it should write. The member
    // pointers let a single loop check every setter against every field, so a setter wired to its
    // neighbour's parameter fails.
    const struct {
        Setter set;
        int32_t GradientFlags::*field; // the map's field of that name
        int param;
    } flags[] = {
        {&GradientTexmap::SetRadial, &GradientFlags::radial, PB_RADIAL},
        {&GradientTexmap::SetDiagonal, &GradientFlags::diagonal, PB_DIAGONAL},
        {&GradientTexmap::SetCubic, &GradientFlags::cubic, PB_CUBIC},
        {&GradientTexmap::SetHorizontal, &GradientFlags::horizontal, PB_HORIZONTAL},
        {&GradientTexmap::SetVertical, &GradientFlags::vertical, PB_VERTICAL},
        {&GradientTexmap::SetEncase, &GradientFlags::encase, PB_ENCASE},
    };
    for (const auto& f : flags) {
        for (const bool byRow : {false, true}) {
            // Clears all six flags before each case, horizontal being on by default. Otherwise a
            // value left by the case before could pass for the work of this one.
            for (const auto& g : flags)
                (m.get()->*g.set)(0, 0);
            if (byRow) {
                for (const GradientFunction& row : GRADIENT_FUNCTIONS)
                    if (row.param == f.param)
                        m->SetFunctionFlag(row, 5, 0);
            } else {
                (m.get()->*f.set)(5, 0);
            }
            v = ReadBlock(Inside(m).pblock);
            const std::string what =
                "setting " + std::to_string(f.param) + (byRow ? " by its row" : "");
            for (const auto& g : flags) {
                // Both loops walk the same array, so equal addresses mean the row under test. The
                // value 5, not 1, shows that a flag is stored as given and not reduced to on or
                // off.
                const int expected = &g == &f ? 5 : 0;
                EXPECT_EQ(m->CachedFlags().*g.field, expected) << what << ", field of " << g.param;
                EXPECT_EQ(v.flags[g.param - PB_RADIAL], expected)
                    << what << ", parameter " << g.param;
            }
        }
    }
}

// Change messages empty the caches; one from anything but the coordinate
// generator marks the open Setup page stale (it reloads at its next paint)
// unless the page is handling a message itself.
TEST_F(TexmapObject, ChangeMessagesEmptyTheCachesAndMarkTheDialogStale)
{
    // The sub-map goes into slot 0 before the editor opens, so linking it does not disturb the
    // state of the page that the rows start from.
    MapPtr m = NewMap();
    ASSERT_NE(m, nullptr);
    GradientTexmap* sub = AsMap(Desc()->Create(FALSE));
    ASSERT_NE(sub, nullptr);
    m->SetSubTexmap(0, sub);
    sim::ui::MaterialEditor editor;
    ASSERT_TRUE(editor.Open(m.get()));
    GradientDlg* dlg = static_cast<GradientDlg*>(editor.Dialog());
    ASSERT_NE(dlg, nullptr);

    enum Sender { GENERATOR, BLOCK, SUBMAP };
    // validAfter is the page's flag after the message. The block and the sub-map turn it to 0 only
    // when isActive is 0; the generator leaves it at 1 in both cases. The cached interval is
    // emptied in all six rows.
    const struct {
        Sender sender;
        int32_t isActive;
        int32_t validAfter;
    } rows[] = {
        {GENERATOR, 0, 1}, {GENERATOR, 1, 1}, {BLOCK, 0, 0},
        {BLOCK, 1, 1},     {SUBMAP, 0, 0},    {SUBMAP, 1, 1},
    };
    for (const auto& r : rows) {
        // Lets the page repaint, so that each row starts from a valid page with nothing waiting to
        // be painted, whatever the row before did to it.
        editor.Pump();
        ASSERT_EQ(dlg->valid, 1);
        RECT rc;
        ASSERT_FALSE(GetUpdateRect(dlg->hPanel, &rc, FALSE));
        Interval iv = FOREVER;
        // Fills the caches and sets the interval to FOREVER; without this step it could still be
        // NEVER from the row before, and the check after the message would prove nothing.
        m->Update(0, iv);
        ASSERT_TRUE(Inside(m).ivalid == FOREVER) << IntervalText(Inside(m).ivalid);

        ReferenceTarget* sender = r.sender == GENERATOR ? static_cast<ReferenceTarget*>(Inside(m).uvGen)
                                  : r.sender == BLOCK   ? static_cast<ReferenceTarget*>(Inside(m).pblock)
                                                        : static_cast<ReferenceTarget*>(sub);
        // Raised only around the message, to stand for a page that is in the middle of handling
        // one of its own. It is lowered at once so that the next Pump can reload the page.
        dlg->isActive = r.isActive;
        // Sent from the object the map refers to, so the message reaches the map by the same path
        // as a real change and the map has to tell the senders apart itself.
        sender->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
        dlg->isActive = 0;
        EXPECT_TRUE(Inside(m).ivalid == NEVER) << "sender " << r.sender << ", active " << r.isActive;
        EXPECT_EQ(dlg->valid, r.validAfter) << "sender " << r.sender << ", active " << r.isActive;
        // The flag and the window must agree: a page marked stale also needs a pending paint,
        // since painting is what makes it reload.
        EXPECT_EQ(GetUpdateRect(dlg->hPanel, &rc, FALSE) != 0, r.validAfter == 0)
            << "sender " << r.sender << ", active " << r.isActive;
    }
    editor.Close();
}

// While a page edits the map, every Update repaints its gradient editor,
// whether it reads the block or not.
TEST_F(TexmapObject, UpdateRepaintsAnOpenEditor)
{
    MapPtr m = NewMap();
    ASSERT_NE(m, nullptr);
    sim::ui::MaterialEditor editor;
    ASSERT_TRUE(editor.Open(m.get()));
    GradientDlg* dlg = static_cast<GradientDlg*>(editor.Dialog());
    ASSERT_NE(dlg, nullptr);
    // The first round leaves the interval at FOREVER, so the second Update finds its values still
    // valid and has to repaint without reading them again.
    for (int round = 0; round < 2; ++round) {
        // Works off pending paints first, so the update region found below can only come from this
        // Update.
        editor.Pump();
        RECT rc;
        ASSERT_FALSE(GetUpdateRect(dlg->hEditor, &rc, FALSE));
        Interval iv = FOREVER;
        m->Update(0, iv);
        EXPECT_TRUE(GetUpdateRect(dlg->hEditor, &rc, FALSE)) << round;
        EXPECT_TRUE(Inside(m).ivalid == FOREVER) << round;
    }
    editor.Close();
}

// Covers the nine parameters and three indexes outside them. The names are compared as the map
// reports them, including \"Null\" for both colours.
TEST_F(TexmapObject, ParameterNameQueriesAnswerTheReportedNamesAndStop)
{
    MapPtr m = NewMap();
    ASSERT_NE(m, nullptr);
    const struct {
        int32_t index;
        const char* name;
    } rows[] = {
        {0, "Null"},       {1, "Null"},       {2, "Additive"}, {3, "Radial/PrtcleSize"},
        {4, "Diagonal"},   {5, "Cubic"},      {6, "Horizontal"}, {7, "Vertical"},
        {8, "Encase"},     {9, "keep"},       {-1, "keep"},    {1000, "keep"},
    };
    for (const auto& r : rows) {
        // The name is filled in beforehand so that an index outside the block, such as 9 or -1,
        // can be seen to leave it alone. REF_STOP is expected even then.
        GetParamName query{CStr("keep"), r.index};
        // For this message the part argument carries the address of the query, and the answer is
        // written into the query itself.
        PartID part = reinterpret_cast<PartID>(&query);
        EXPECT_EQ(m->NotifyRefChanged(FOREVER, Inside(m).pblock, part, REFMSG_GET_PARAM_NAME), REF_STOP)
            << r.index;
        EXPECT_STREQ(query.name.data(), r.name) << r.index;
    }
}

TEST_F(TexmapObject, ParameterDimensionQueriesAnswerColoursAndPlainNumbersAndStop)
{
    MapPtr m = NewMap();
    ASSERT_NE(m, nullptr);
    // Serves only as a recognisable address that differs from the two real dimensions; it is
    // compared and not followed.
    ParamDimension* const untouched = reinterpret_cast<ParamDimension*>(&m);
    for (int32_t index = -1; index <= 9; ++index) {
        GetParamDim query{untouched, index};
        PartID part = reinterpret_cast<PartID>(&query);
        EXPECT_EQ(m->NotifyRefChanged(FOREVER, Inside(m).pblock, part, REFMSG_GET_PARAM_DIM), REF_STOP)
            << index;
        // Indexes 0 and 1 are the colours and get the 0 to 255 dimension, 2 to 8 get the default
        // one, and -1 and 9 must leave the marker in place.
        ParamDimension* expected = index < 0 || index > 8 ? untouched
                                   : index <= 1           ? stdColor255Dim
                                                          : defaultDim;
        EXPECT_EQ(query.dim, expected) << index;
    }
}

TEST_F(TexmapObject, OtherMessagesSucceedAndChangeNothing)
{
    MapPtr m = NewMap();
    ASSERT_NE(m, nullptr);
    Interval iv = FOREVER;
    // Gives the map a valid interval first. On a new map it is NEVER, and a message that wrongly
    // emptied the caches would go unnoticed.
    m->Update(0, iv);
    PartID part = PART_ALL;
    // A number well beyond the message used as its base stands for a message the map has no case
    // for.
    EXPECT_EQ(m->NotifyRefChanged(FOREVER, Inside(m).pblock, part, REFMSG_TARGET_DELETED + 1000),
              REF_SUCCEED);
    EXPECT_TRUE(Inside(m).ivalid == FOREVER);
    EXPECT_EQ(part, PART_ALL);
}

TEST_F(TexmapObject, NotifyChangedTellsEveryDependentTheWholeMapChanged)
{
    MapPtr m = NewMap();
    ASSERT_NE(m, nullptr);
    // Hangs on the map as a dependent and records what it receives, so the test sees the message
    // as a material using the map would.
    Holder material(m.get(), Holder::LEAVE);
    m->NotifyChanged();
    ASSERT_EQ(material.received.size(), 1u);
    const Holder::Message& msg = material.received[0];
    EXPECT_EQ(msg.message, REFMSG_CHANGE);
    EXPECT_TRUE(msg.changeInt == FOREVER);
    EXPECT_EQ(msg.partID, PART_ALL);
    EXPECT_EQ(msg.target, m.get());
}

// An animated intensity with keys at 0 (1.0) and 100 (3.0): the caches hold
// the value at the time asked, and the map's interval, which narrows the
// caller's, is where that value holds.
TEST_F(TexmapObject, UpdateCachesTheValueAtTheTimeAndNarrowsTheIntervals)
{
    MapPtr m = NewMap();
    ASSERT_NE(m, nullptr);
    // Needed for both calls below: outside animate mode the second would replace the first value
    // and leave no keys.
    sim::graph::SetAnimateMode(true);
    m->SetIntensity(1.0f, 0);
    m->SetIntensity(3.0f, 100);
    sim::graph::SetAnimateMode(false);
    ASSERT_EQ(sim::graph::NumKeys(Inside(m).pblock, PB_INTENSITY), 2);

    // Halfway at t 50 the value is 1 + (3 - 1) * 50 / 100 = 2 and holds for that instant only.
    // Before the first key and after the last it is constant, hence the open-ended intervals. The
    // last three rows share a time: [150, 160] lies inside [100, infinity) and stays as it is,
    // while [0, 50] has nothing in common with it and becomes NEVER.
    const struct {
        TimeValue t;
        Interval caller;
        const char* intensity;
        Interval ivalid;
        Interval callerAfter;
    } rows[] = {
        {-10, FOREVER, "1", Interval(TIME_NegInfinity, 0), Interval(TIME_NegInfinity, 0)},
        {0, FOREVER, "1", Interval(0, 0), Interval(0, 0)},
        {50, Interval(40, 60), "2", Interval(50, 50), Interval(50, 50)},
        {100, FOREVER, "3", Interval(100, 100), Interval(100, 100)},
        {200, FOREVER, "3", Interval(100, TIME_PosInfinity), Interval(100, TIME_PosInfinity)},
        {200, Interval(150, 160), "3", Interval(100, TIME_PosInfinity), Interval(150, 160)},
        {200, Interval(0, 50), "3", Interval(100, TIME_PosInfinity), NEVER},
    };
    for (const auto& r : rows) {
        // Forces a fresh read in every row. Three rows use t 200, and the later two would
        // otherwise be answered from the interval left by the first.
        Inside(m).ivalid = NEVER;
        // Update narrows the interval it is given in place, so it works on a copy and the table
        // stays as written.
        Interval caller = r.caller;
        m->Update(r.t, caller);
        EXPECT_EQ(sombril_test::F9(Inside(m).intensity), r.intensity) << "t " << r.t;
        EXPECT_TRUE(Inside(m).ivalid == r.ivalid) << "t " << r.t << ": " << IntervalText(Inside(m).ivalid);
        EXPECT_TRUE(caller == r.callerAfter) << "t " << r.t << ": " << IntervalText(caller);
    }
}

// Inside its interval the map may skip the block and the generator, but it must still narrow the
// caller's interval; a caller left at FOREVER would hold on to an animated value too long.
TEST_F(TexmapObject, UpdateInsideTheIntervalReadsNothingButStillNarrows)
{
    MapPtr m = NewMap();
    ASSERT_NE(m, nullptr);
    sim::graph::SetAnimateMode(true);
    m->SetIntensity(1.0f, 0);
    m->SetIntensity(3.0f, 100);
    sim::graph::SetAnimateMode(false);
    Interval iv = FOREVER;
    m->Update(200, iv);
    ASSERT_TRUE(Inside(m).ivalid == Interval(100, TIME_PosInfinity));

    // A cache the map did not read again keeps what it holds.
    Inside(m).intensity = 7.0f;
    // Lets the test see whether Update passed through to the generator: the count must stand still
    // inside the interval and rise by exactly one outside it.
    const int generatorUpdates = sim::shading::StdUVGen::updateCalls;
    Interval caller(120, 130);
    m->Update(150, caller);
    EXPECT_EQ(sombril_test::F9(Inside(m).intensity), "7");
    EXPECT_EQ(sim::shading::StdUVGen::updateCalls, generatorUpdates);
    EXPECT_TRUE(caller == Interval(120, 130));
    // The same Update with an unlimited caller. The first caller lay wholly inside the map's
    // interval, so only this one shows that narrowing takes place.
    caller = FOREVER;
    m->Update(150, caller);
    EXPECT_TRUE(caller == Interval(100, TIME_PosInfinity));

    // Outside it, everything is read again, the generator included.
    caller = FOREVER;
    // Time 50 lies before 100, where the cached interval starts. The planted 7 must give way to
    // the interpolated 2.
    m->Update(50, caller);
    EXPECT_EQ(sombril_test::F9(Inside(m).intensity), "2");
    EXPECT_EQ(sim::shading::StdUVGen::updateCalls, generatorUpdates + 1);
}

// Validity has to bring the map up to date for the time asked before it answers; the intensity
// checked below shows that the caches really were refreshed.
TEST_F(TexmapObject, ValidityIsTheMapsIntervalAfterTheUpdate)
{
    MapPtr m = NewMap();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->Validity(30) == FOREVER);
    sim::graph::SetAnimateMode(true);
    m->SetIntensity(1.0f, 0);
    m->SetIntensity(3.0f, 100);
    sim::graph::SetAnimateMode(false);
    // The first call left the interval at FOREVER. Setting the animated intensity must have
    // emptied it since, or this call would repeat the old answer.
    const Interval v = m->Validity(200);
    EXPECT_TRUE(v == Interval(100, TIME_PosInfinity)) << IntervalText(v);
    EXPECT_EQ(sombril_test::F9(Inside(m).intensity), "3");
    EXPECT_TRUE(m->Validity(50) == Interval(50, 50));
}

// A sub-map's animation limits the map's interval too.
TEST_F(TexmapObject, UpdateNarrowsBySubMaps)
{
    // The outer map has no animation of its own, so any limit on its interval can come only from
    // the sub-map.
    MapPtr m = NewMap();
    ASSERT_NE(m, nullptr);
    GradientTexmap* sub = AsMap(Desc()->Create(FALSE));
    ASSERT_NE(sub, nullptr);
    m->SetSubTexmap(1, sub);
    sim::graph::SetAnimateMode(true);
    // With keys at 10 and 20, time 30 lies past the last one: the value stays at 2 from 20 on, and
    // both the outer map's interval and the caller's must start there.
    sub->SetIntensity(1.0f, 10);
    sub->SetIntensity(2.0f, 20);
    sim::graph::SetAnimateMode(false);
    Interval iv = FOREVER;
    m->Update(30, iv);
    EXPECT_TRUE(Inside(m).ivalid == Interval(20, TIME_PosInfinity)) << IntervalText(Inside(m).ivalid);
    EXPECT_TRUE(iv == Interval(20, TIME_PosInfinity));
    EXPECT_EQ(sombril_test::F9(Inside(sub).intensity), "2");
}

TEST_F(TexmapObject, UpdateClampsTheColourCachesButNotTheBlock)
{
    MapPtr m = NewMap();
    ASSERT_NE(m, nullptr);
    // Each colour has a component below 0, one above 1 and one that needs no change, so (2, -1,
    // 0.5) becomes (1, 0, 0.5) in the cache. The intensity of 4.5 must come through unclamped.
    m->SetColor(0, Color(2.0f, -1.0f, 0.5f), 0);
    m->SetColor(1, Color(-0.25f, 1.5f, 1.0f), 0);
    m->SetIntensity(4.5f, 0);
    Interval iv = FOREVER;
    m->Update(0, iv);
    EXPECT_EQ(Text(Inside(m).col1), "(1, 0, 0.5)");
    EXPECT_EQ(Text(Inside(m).col2), "(0, 1, 1)");
    EXPECT_EQ(sombril_test::F9(Inside(m).intensity), "4.5");
    // Clamping must not be written back: the block keeps the values that were set, so the user's
    // numbers survive an Update.
    const BlockValues v = ReadBlock(Inside(m).pblock);
    EXPECT_EQ(Text(v.col1), "(2, -1, 0.5)");
    EXPECT_EQ(Text(v.col2), "(-0.25, 1.5, 1)");
}

// The source: a reset map with two keys, its own parameters, a sub-map in
// slot 0, editing state and a viewport texture.
class TexmapClone : public TexmapObject {
protected:
    void SetUp() override
    {
        TexmapObject::SetUp();
        src = NewMap();
        ASSERT_NE(src, nullptr);
        // Has to come before the setters, since it restores every default. It also raises
        // resetFlag to 1, a value a new map does not have, so the copy can be seen to take it
        // over.
        src->Reset();
        src->SetColor(0, Color(0.25f, 0.5f, 0.75f), 0);
        src->SetColor(1, Color(0.125f, 0.0f, 1.0f), 0);
        src->SetIntensity(2.5f, 0);
        src->SetHorizontal(0, 0);
        src->SetVertical(1, 0);
        // A value other than 0 or 1, to show that the copy carries the number itself.
        src->SetEncase(3, 0);
        src->name = "Grad";
        src->gbufID = 7;
        SetKeys(src.get(), {{10, 1, 2, 3}, {20, 4, 5, 6}});
        // The editing state and the viewport texture are set here only so that the copy can be
        // seen to start without them.
        Inside(src).keys.selected = 1;
        Inside(src).keys.menuKey = 2;
        Inside(src).keys.greyDisplay = 1;
        Inside(src).keys.clipboard = GradientKey{1, 1, 1, 1};
        sim::shading::TexHandleMakerImpl maker(2);
        ASSERT_NE(src->GetActiveTexHandle(0, maker), 0u);
        sub = AsMap(Desc()->Create(FALSE));
        ASSERT_NE(sub, nullptr);
        // Three keys, unlike the source's two and the default four, so a cloned sub-map cannot be
        // confused with the source or with a new map.
        SetKeys(sub, {{0, 9, 9, 9}, {100, 8, 8, 8}, {300, 7, 7, 7}});
        src->SetSubTexmap(0, sub);
    }

    // Calls Clone directly with a directory of its own. Each call therefore starts with no record
    // of earlier copies, and two clones of one source share no objects.
    MapPtr CloneOf(GradientTexmap* m)
    {
        sim::graph::RemapDirImpl remap;
        MapPtr c(AsMap(m->Clone(remap)));
        // EXPECT and not ASSERT, because a fatal gtest check returns without a value and cannot be
        // used in a function that returns one. The callers check for null themselves.
        EXPECT_NE(c, nullptr);
        return c;
    }

    MapPtr src;
    // A plain pointer for comparison; the sub-map is kept by the source's reference in slot 0.
    GradientTexmap* sub = nullptr;
};

TEST_F(TexmapClone, CopiesParametersKeysAndFlagButNotTheEditingState)
{
    MapPtr c = CloneOf(src.get());
    ASSERT_NE(c, nullptr);
    // The cached values are compared before any Update on the copy, so Clone must copy them
    // itself. The interval is NEVER all the same, so the copy's first Update reads its own block.
    EXPECT_EQ(Text(Inside(c).col1), Text(Inside(src).col1));
    EXPECT_EQ(Text(Inside(c).col2), Text(Inside(src).col2));
    EXPECT_EQ(sombril_test::F9(Inside(c).intensity), "2.5");
    EXPECT_EQ(Inside(c).horizontal, 0);
    EXPECT_EQ(Inside(c).vertical, 1);
    EXPECT_EQ(Inside(c).encase, 3);
    EXPECT_EQ(Inside(c).radial, 0);
    EXPECT_EQ(Inside(c).diagonal, 0);
    EXPECT_EQ(Inside(c).cubic, 0);
    EXPECT_EQ(Inside(c).resetFlag, 1);
    EXPECT_TRUE(Inside(c).ivalid == NEVER);
    EXPECT_STREQ(c->name.data(), "Grad");
    EXPECT_EQ(c->gbufID, 7u);

    // Keys 1 and 2 are the source's; slots 3 and 4 still hold the copy's own
    // default keys beyond the count.
    EXPECT_EQ(c->Keys().count, 2);
    EXPECT_TRUE(SameKey(c->Keys().slots[1], GradientKey{10, 1, 2, 3}));
    EXPECT_TRUE(SameKey(c->Keys().slots[2], GradientKey{20, 4, 5, 6}));
    EXPECT_TRUE(SameKey(c->Keys().slots[3], kDefaultKeys[3]));
    EXPECT_TRUE(SameKey(c->Keys().slots[4], kDefaultKeys[4]));

    EXPECT_EQ(c->Keys().selected, 0);
    EXPECT_EQ(c->Keys().menuKey, 0);
    EXPECT_EQ(c->Keys().greyDisplay, 0);
    EXPECT_TRUE(SameKey(c->Keys().clipboard, GradientKey{0, 0, 0, 0}));
    EXPECT_EQ(Inside(c).texHandle, nullptr);
    EXPECT_EQ(Inside(c).paramDlg, nullptr);
    EXPECT_EQ(Inside(c).sampler.owner, c.get());
}

// The copy must share nothing with its source: the generator, the block and the sub-map are new
// objects with equal contents, so editing one map does not change the other.
TEST_F(TexmapClone, ReferencesAreClonesOfTheSourcesReferences)
{
    MapPtr c = CloneOf(src.get());
    ASSERT_NE(c, nullptr);
    ASSERT_NE(Inside(c).uvGen, nullptr);
    EXPECT_NE(Inside(c).uvGen, Inside(src).uvGen);
    EXPECT_EQ(Inside(c).uvGen->ClassID(), sim::shading::STDUVGEN_CLASS_ID);
    ASSERT_NE(Inside(c).pblock, nullptr);
    EXPECT_NE(Inside(c).pblock, Inside(src).pblock);
    const BlockValues v = ReadBlock(Inside(c).pblock);
    EXPECT_EQ(Text(v.col1), "(0.25, 0.5, 0.75)");
    EXPECT_EQ(Text(v.col2), "(0.125, 0, 1)");
    EXPECT_EQ(sombril_test::F9(v.intensity), "2.5");
    const int flags[6] = {0, 0, 0, 0, 1, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(v.flags[i], flags[i]) << "parameter " << PB_RADIAL + i;

    GradientTexmap* subCopy = AsMap(Inside(c).subTex[0]);
    ASSERT_NE(subCopy, nullptr);
    EXPECT_NE(subCopy, sub);
    EXPECT_EQ(c->GetReference(2), subCopy);
    EXPECT_EQ(subCopy->Keys().count, 3);
    EXPECT_TRUE(SameKey(subCopy->Keys().slots[2], GradientKey{100, 8, 8, 8}));
    EXPECT_EQ(Inside(c).subTex[1], nullptr);
    EXPECT_EQ(sub->NumDependents(), 1); // the source's link only
}

TEST_F(TexmapClone, ASharedSubMapIsClonedOnce)
{
    // Both slots now name one object. The remap directory remembers its clone from the first slot,
    // and the second must get that same clone, not another.
    src->SetSubTexmap(1, sub);
    MapPtr c = CloneOf(src.get());
    ASSERT_NE(c, nullptr);
    ASSERT_NE(Inside(c).subTex[0], nullptr);
    EXPECT_NE(Inside(c).subTex[0], sub);
    EXPECT_EQ(Inside(c).subTex[1], Inside(c).subTex[0]);
}

TEST_F(TexmapClone, AnEmptyTableCopiesNoKey)
{
    // Only the count is set to 0; the source's slots 1 and 2 still hold their old keys. The copy
    // must go by the count, so its slots keep the defaults.
    Inside(src).keys.count = 0;
    MapPtr c = CloneOf(src.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Keys().count, 0);
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(SameKey(c->Keys().slots[i], kDefaultKeys[i])) << i;
}

TEST_F(TexmapObject, SwapTradesColoursSubMapsAndControllersAndTwiceRestoresThem)
{
    MapPtr m = NewMap();
    ASSERT_NE(m, nullptr);
    GradientTexmap* a = AsMap(Desc()->Create(FALSE));
    GradientTexmap* b = AsMap(Desc()->Create(FALSE));
    ASSERT_TRUE(a && b);
    m->SetSubTexmap(0, a);
    m->SetSubTexmap(1, b);
    m->SetColor(0, Color(0.25f, 0.5f, 0.75f), 0);
    m->SetColor(1, Color(1.0f, 0.0f, 0.5f), 0);
    Holder material(m.get(), Holder::LEAVE);

    const char* const colourA = "(0.25, 0.5, 0.75)";
    const char* const colourB = "(1, 0, 0.5)";
    // The first round trades everything and the second must bring back the starting state. Colours
    // are compared in the caches and in the block, since a swap of the caches alone would be
    // undone by the next Update.
    for (int round = 1; round <= 2; ++round) {
        m->Swap();
        const bool swapped = round == 1;
        EXPECT_EQ(Text(Inside(m).col1), swapped ? colourB : colourA) << round;
        EXPECT_EQ(Text(Inside(m).col2), swapped ? colourA : colourB) << round;
        const BlockValues v = ReadBlock(Inside(m).pblock);
        EXPECT_EQ(Text(v.col1), swapped ? colourB : colourA) << round;
        EXPECT_EQ(Text(v.col2), swapped ? colourA : colourB) << round;
        EXPECT_EQ(m->GetSubTexmap(0), swapped ? b : a) << round;
        EXPECT_EQ(m->GetSubTexmap(1), swapped ? a : b) << round;
        EXPECT_EQ(m->GetReference(2), swapped ? b : a) << round;
        // Traded in place: no reference was replaced or released.
        EXPECT_EQ(a->NumDependents(), 1) << round;
        EXPECT_EQ(b->NumDependents(), 1) << round;
    }
    // Swap itself tells nobody.
    EXPECT_TRUE(material.received.empty());

    // After a swap the reference bookkeeping follows the slots.
    m->Swap();
    // The third swap has put b in slot 0. The holder keeps it alive when that slot is cleared, and
    // must then be its only dependent; if the bookkeeping still went by the old order, the wrong
    // sub-map would be released.
    Holder holdB(b);
    m->SetSubTexmap(0, nullptr);
    EXPECT_EQ(b->NumDependents(), 1);
    EXPECT_EQ(b->GetDependent(0), &holdB);
    EXPECT_EQ(m->GetSubTexmap(1), a);
}

// The host deletes the coordinate generator or the parameter block while
// the map lives: the reference is cleared, and every use of it copes, from
// the renderer's and the viewport's calls to the Setup page.
TEST_F(TexmapObject, AGeneratorOrBlockTheHostDeletesIsClearedAndTheMapGoesOn)
{
    // Without a block the position is 0.5 * 300 = 150, between the keys at 95 (180, 0, 210) and
    // 200 (230, 0, 0), 55/105 of the way. Red is about 206 and blue 110 below 210, that is 100,
    // giving 206/255 = 0.8078 and 100/255 = 0.3922. The mono value is the mean of the three
    // channels, 306/255/3 = 0.4.
    const struct {
        int ref;
        const char* colour; // EvalColor at u = 0.5
        const char* mono;
    } rows[] = {
        // No generator: no point on the map.
        {REF_UVGEN, "(0, 0, 0, 0)", "0"},
        // No block: no flag on, the position is u; the caches stay.
        {REF_PBLOCK, "(0.807843208, 0, 0.392156899, 1)", "0.400000036"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.ref);
        MapPtr m = NewMap();
        ASSERT_NE(m, nullptr);
        // Deletes the object itself without going through the map, which has to learn of it as a
        // dependent and clear its pointer.
        m->GetReference(r.ref)->DeleteThis();
        EXPECT_EQ(m->GetReference(r.ref), nullptr);
        // The two fields have different pointer types, so both are cast to void* to fit one
        // conditional expression.
        EXPECT_EQ(r.ref == REF_UVGEN ? static_cast<void*>(Inside(m).uvGen) : static_cast<void*>(Inside(m).pblock),
                  nullptr);

        Interval iv = FOREVER;
        m->Update(0, iv);
        sim::shading::SimShadeContext sc;
        sc.u = 0.5f;
        EXPECT_EQ(Text(m->EvalColor(sc)), r.colour);
        EXPECT_EQ(sombril_test::F9(m->EvalMono(sc)), r.mono);
        // The results of this call and the three queries after it are not compared; the point is
        // that each one returns with the generator or the block gone.
        m->EvalNormalPerturb(sc);
        m->LocalRequirements(0);
        Matrix3 uv;
        m->GetUVTransform(uv);
        m->GetTextureTiling();
        sim::shading::TexHandleMakerImpl maker(4);
        EXPECT_NE(m->GetActiveTexHandle(0, maker), 0u);
        // The setter must still write the cache when there is no block to write to.
        m->SetIntensity(2.0f, 0);
        EXPECT_EQ(sombril_test::F9(Inside(m).intensity), "2");
        m->Swap();

        // The Setup page opens, edits and closes.
        sim::ui::MaterialEditor editor;
        ASSERT_TRUE(editor.Open(m.get()));
        GradientDlg* const dlg = static_cast<GradientDlg*>(editor.Dialog());
        // A click in the gradient editor adds a key, taking the four defaults to five, so editing
        // the table works without the deleted object.
        SendMessageA(dlg->hEditor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 40));
        EXPECT_EQ(m->Keys().count, 5);
        editor.Pump();
        editor.Close();
    }
}

} // namespace
