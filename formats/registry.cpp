/*
 * Builds the table of formats from formats/list.h and answers lookups by name or extension from
 * it. The list is expanded twice, first to declare each format's object and then to collect the
 * addresses, so its order is the order of every search and listing here.
 */
#include "formats/format.h"

#include "formats/words.h"

namespace sombril::formats {

#define SOMBRIL_FORMAT(name) extern const Format name##_FORMAT;
#include "formats/list.h"
#undef SOMBRIL_FORMAT

const std::vector<const Format*>& Formats()
{
#define SOMBRIL_FORMAT(name) &name##_FORMAT,
    // Only addresses are stored, so building the table on the first call does not depend on the
    // formats being initialised already.
    static const std::vector<const Format*> all = {
#include "formats/list.h"
    };
#undef SOMBRIL_FORMAT
    return all;
}

const Format* FindFormat(const std::string& name)
{
    for (const Format* f : Formats())
        if (name == f->name)
            return f;
    return nullptr;
}

const Format* FormatOfExtension(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a directory: "maps.v2/blue" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return nullptr;
    const std::string ext = Lower(path.substr(dot + 1));
    for (const Format* f : Formats())
        for (const char* e : f->extensions)
            if (e && ext == e)
                return f;
    return nullptr;
}

std::string FormatNames(const std::string& last)
{
    const std::vector<const Format*>& all = Formats();
    std::string out;
    for (size_t i = 0; i < all.size(); ++i) {
        // The separator goes before each name but the first, so a single name would stand alone.
        if (i > 0)
            out += i + 1 == all.size() ? last : ", ";
        out += all[i]->name;
    }
    return out;
}

std::string Abilities(const Format& f)
{
    std::string out;
    auto add = [&](const char* word) { out += (out.empty() ? "" : " ") + std::string(word); };
    // A null readable means no build condition, as for ggr; otherwise the flag it points to is
    // read at each call.
    const bool reads = (f.read || f.readKeys) && (!f.readable || *f.readable);
    if (reads)
        add("read");
    if (f.write)
        add("write");
    // Keys read as they are, or every stop a key on request.
    if (reads)
        add("exact");
    return out;
}

} // namespace sombril::formats
