// The gradient formats: each reader on the largest input it takes, paired
// with one plain pass over the same bytes (every number in them read; for
// SVG, the XML library's own pass); the fit of a smooth source of
// 100,000 segments paired with that of 10, and of a source no table can
// meet paired with a smooth one.
//
//   formats_bench [paired options]      the rows (bench/paired.h)
//   formats_bench --write-inputs DIR    the largest inputs, for the memory
//                                       check of scripts/bench.sh
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bench/paired.h"
#include "bench/xmlpass.h"
#include "formats/fit.h"
#include "formats/format.h"
#include "formats/table.h"
#include "formats/words.h"

namespace sombril::bench {
namespace {

namespace fm = sombril::formats;

// A smooth curve through colour space, for sources that the fit follows.
void Smooth(double t, double c[3])
{
    c[0] = 0.5 + 0.4 * std::sin(3.0 * t);
    c[1] = 0.5 + 0.4 * std::cos(2.0 * t);
    c[2] = 0.5 + 0.3 * std::sin(5.0 * t + 1.0);
}

std::string Ggr(int n)
{
    std::string s = "GIMP Gradient\nName: smooth\n" + std::to_string(n) + "\n";
    for (int i = 0; i < n; ++i) {
        const double l = static_cast<double>(i) / n, r = static_cast<double>(i + 1) / n;
        double a[3], b[3];
        Smooth(l, a);
        Smooth(r, b);
        s += fm::Printed("%.9f %.9f %.9f %.9f %.9f %.9f 1 %.9f %.9f %.9f 1 0 0\n", l,
                         (l + r) / 2.0, r, a[0], a[1], a[2], b[0], b[1], b[2]);
    }
    return s;
}

std::string Cpt(int n)
{
    std::string s = "# COLOR_MODEL = RGB\n";
    for (int i = 0; i < n; ++i) {
        double a[3], b[3];
        Smooth(static_cast<double>(i) / n, a);
        Smooth(static_cast<double>(i + 1) / n, b);
        s += fm::Printed("%d %d/%d/%d %d %d/%d/%d\n", i, static_cast<int>(a[0] * 255),
                         static_cast<int>(a[1] * 255), static_cast<int>(a[2] * 255), i + 1,
                         static_cast<int>(b[0] * 255), static_cast<int>(b[1] * 255),
                         static_cast<int>(b[2] * 255));
    }
    return s;
}

std::string Css(int n)
{
    std::string s = "background: linear-gradient(to right";
    for (int i = 0; i < n; ++i) {
        double c[3];
        Smooth(static_cast<double>(i) / (n - 1), c);
        s += fm::Printed(",\n  rgb(%d %d %d) %.4f%%", static_cast<int>(c[0] * 255),
                         static_cast<int>(c[1] * 255), static_cast<int>(c[2] * 255),
                         100.0 * i / (n - 1));
    }
    return s + ");\n";
}

// n gradients, each naming the next by href, the last with the stops: the
// longest chain of references the reader resolves.
std::string Svg(int n)
{
    std::string s = "<svg xmlns='http://www.w3.org/2000/svg'>\n";
    for (int i = 0; i < n - 1; ++i)
        s += "<linearGradient id='g" + std::to_string(i) + "' href='#g" + std::to_string(i + 1) +
             "'/>\n";
    s += "<linearGradient id='g" + std::to_string(n - 1) + "'>\n";
    for (int i = 0; i < 1000; ++i) {
        double c[3];
        Smooth(i / 999.0, c);
        s += fm::Printed("<stop offset='%.6f' stop-color='rgb(%d,%d,%d)'/>\n", i / 999.0,
                         static_cast<int>(c[0] * 255), static_cast<int>(c[1] * 255),
                         static_cast<int>(c[2] * 255));
    }
    return s + "</linearGradient></svg>\n";
}

std::string Text()
{
    std::string s;
    for (int i = 0; i < 499; ++i)
        s += std::to_string(i * 300 / 498) + " " + std::to_string(i % 256) + " 0 255\n";
    return s;
}

// 1000 stops to either side of a curve: more detail than 301 positions
// show, so that no table meets the tolerance.
std::string Unfittable()
{
    std::string s = "linear-gradient(to right";
    for (int i = 0; i < 1000; ++i) {
        double c[3];
        Smooth(i / 999.0, c);
        const int side = i % 2 ? 5 : -5;
        s += fm::Printed(", rgb(%d %d %d) %.4f%%", static_cast<int>(c[0] * 255) + side,
                         static_cast<int>(c[1] * 255) + side, static_cast<int>(c[2] * 255) + side,
                         100.0 * i / 999.0);
    }
    return s + ")";
}

struct Input {
    const char* format;
    const char* file;
    std::string text;
};

std::vector<Input> Largest()
{
    return {{"ggr", "largest.ggr", Ggr(100000)},
            {"cpt", "largest.cpt", Cpt(100000)},
            {"css", "largest.css", Css(10000)},
            {"svg", "largest.svg", Svg(100000)},
            {"text", "largest.txt", Text()}};
}

// The plain pass: every number of the text read, the least that each
// reader does: the bytes split into runs of the characters numbers are
// written with, each run read as a number.
bool NumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E';
}

double NumberPass(const std::string& text)
{
    double sum = 0.0;
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        while (i < n && !NumberChar(text[i]))
            ++i;
        const size_t from = i;
        while (i < n && NumberChar(text[i]))
            ++i;
        double v;
        if (i > from && fm::ParseNumber(std::string_view(text).substr(from, i - from), v))
            sum += v;
    }
    return sum;
}

void Register()
{
    for (const Input& in : Largest()) {
        const fm::Format* f = fm::FindFormat(in.format);
        if (!f || (f->readable && !*f->readable))
            continue;
        auto text = std::make_shared<std::string>(in.text);
        const double mib = text->size() / 1048576.0;
        Side read{std::string("read ") + in.file, [f, text] {
                      if (f->readKeys)
                          Consume(f->readKeys(*text, "b").size());
                      else
                          Consume(f->read(*text, "b", fm::ReadOptions{}).segments.size());
                  },
                  mib};
        const bool xml = std::strcmp(in.format, "svg") == 0;
        Side pass{xml ? "XML pass" : "plain pass",
                  [text, xml] { Consume(xml ? static_cast<double>(XmlPass(*text)) : NumberPass(*text)); },
                  mib};
        AddPair(std::string("read the largest ") + in.format + (xml ? " / an XML pass" : " / a plain pass") +
                    ", per MiB",
                std::move(read), std::move(pass), 3.0);
    }
    auto fit = [](const std::string& name, std::shared_ptr<fm::Source> src) {
        return Side{name, [src] { Consume(fm::FitKeys(*src, fm::DEFAULT_TOLERANCE).keys.size()); },
                    1.0};
    };
    const fm::Format* ggr = fm::FindFormat("ggr");
    const fm::Format* css = fm::FindFormat("css");
    auto small = std::make_shared<fm::Source>(ggr->read(Ggr(10), "s", fm::ReadOptions{}));
    auto large = std::make_shared<fm::Source>(ggr->read(Ggr(100000), "l", fm::ReadOptions{}));
    auto rough = std::make_shared<fm::Source>(css->read(Unfittable(), "u", fm::ReadOptions{}));
    AddPair("fit 100,000 smooth segments / 10, per fit", fit("100,000", large), fit("10", small),
            1.5);
    AddPair("fit of what no table meets / a smooth one, per fit", fit("unfittable", rough),
            fit("10", small), 3.0);
}

int WriteInputs(const char* dir)
{
    for (const Input& in : Largest()) {
        const std::string path = std::string(dir) + "/" + in.file;
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(in.text.data(), 1, in.text.size(), f) != in.text.size() ||
            std::fclose(f) != 0) {
            std::fprintf(stderr, "formats_bench: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    const std::string path = std::string(dir) + "/unfittable.css";
    FILE* f = std::fopen(path.c_str(), "wb");
    const std::string text = Unfittable();
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0)
        return 1;
    return 0;
}

} // namespace
} // namespace sombril::bench

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-inputs") == 0)
        return sombril::bench::WriteInputs(argv[2]);
    sombril::bench::Register();
    return sombril::bench::RunRegistered(argc, argv);
}
