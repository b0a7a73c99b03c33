// The registry of formats: lookups by name and extension, the recognisers,
// and that every format it lists reads back what it writes.
#include <gtest/gtest.h>

#include "formats/fit.h"
#include "formats/format.h"

namespace fm = sombril::formats;

namespace {

TEST(FormatsRegistry, NamesAndExtensions)
{
    EXPECT_EQ(fm::FormatNames(" or "), "ggr, svg, css, cpt or text");
    struct Case {
        const char* path;
        const char* format; // null: none
    } const cases[] = {
        {"a.ggr", "ggr"},
        {"A.GGR", "ggr"},          // any case
        {"dir.cpt/file", nullptr}, // a dot in a folder's name is no extension
        {"dir\\x.CSS", "css"},     // a Windows path
        {"notes.txt", "text"},     // the text form has two
        {"notes.text", "text"},
        {"sunset.TG", nullptr},    // the tool's own files are no import format
        {"noext", nullptr},
    };
    for (const Case& c : cases) {
        const fm::Format* f = fm::FormatOfExtension(c.path);
        EXPECT_EQ(f ? f->name : "none", std::string(c.format ? c.format : "none")) << c.path;
    }
    EXPECT_EQ(fm::FindFormat("cpt"), fm::FormatOfExtension("x.cpt"));
    EXPECT_EQ(fm::FindFormat("txt"), nullptr); // an extension, not a name
}

// The first bytes of a file of each kind, and the formats that claim it.
TEST(FormatsRegistry, RecognisedByFirstBytes)
{
    struct Case {
        const char* text;
        const char* claimedBy; // the one format whose recogniser answers yes, or ""
    } const cases[] = {
        {"GIMP Gradient\nName: x\n1\n", "ggr"},
        {"\xef\xbb\xbf<?xml version='1.0'?>\n<svg><linearGradient/></svg>", "svg"}, // a BOM
        {"<!-- drawn by hand -->\n<svg xmlns='http://www.w3.org/2000/svg'>", "svg"},
        {".a { background: LINEAR-GRADIENT(red, blue); }", "css"},
        {"# COLOR_MODEL = HSV\n0 0 1 1 10 360 1 1\n", "cpt"},
        {"# a palette\n0 red 1 blue\n", "cpt"},   // names: more than four whole numbers
        {"0 0 0 0 1 255 255 255\n", "cpt"},
        {"# POS R G B\n0 0 0 0\n300 255 255 255\n", "text"},
        {"\x89PNG\r\n\x1a\n", ""}, // a picture: no format's
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string claimed;
        for (const fm::Format* f : fm::Formats())
            if (f->recognised(c.text))
                claimed += (claimed.empty() ? "" : " ") + std::string(f->name);
        EXPECT_EQ(claimed, c.claimedBy) << c.text;
    }
}

// Each format's writer and reader through the registry alone: what a new
// format gets checked for by being listed.
TEST(FormatsRegistry, EveryFormatReadsBackWhatItWrites)
{
    const std::vector<GradientKey> keys = {{0, 10, 20, 30}, {120, 250, 0, 5}, {300, 1, 2, 3}};
    for (const fm::Format* f : fm::Formats()) {
        SCOPED_TRACE(f->name);
        ASSERT_NE(f->write, nullptr);
        ASSERT_NE(f->read == nullptr, f->readKeys == nullptr); // one reader or the other
        if (f->readable && !*f->readable)
            continue;
        const std::string text = f->write(keys, "g");
        EXPECT_TRUE(f->recognised(text));
        std::vector<GradientKey> back =
            f->readKeys ? f->readKeys(text, "x")
                        : fm::ExactKeys(f->read(text, "x", fm::ReadOptions{}), "x");
        ASSERT_EQ(back.size(), keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_TRUE(back[i].pos == keys[i].pos && back[i].r == keys[i].r &&
                        back[i].g == keys[i].g && back[i].b == keys[i].b)
                << i;
    }
}

} // namespace
