#pragma once
// A gradient format as the tool sees it: its name, the file extensions
// that mean it, what it can do and its reader and writer. Each format
// describes itself in its own file (formats/NAME.cpp defines NAME_FORMAT)
// and formats/list.h names it once; the tool's commands, their help, the
// fuzz targets and the cross-check take the list from here.
#include <string>
#include <vector>

#include "formats/source.h"
#include "gradient/keytable.h"

namespace sombril::formats {

// What a reader may be told besides the text.
struct ReadOptions {
    std::string id; // the gradient taken, for formats that name theirs
    int layer = 1;  // which of several gradients, for formats that hold several unnamed
};

struct Format {
    const char* name;          // as --format takes it
    const char* extensions[3]; // lower case, without the dot; unused ones null
    const char* what;          // a few words for the help and the listing
    // A format of colours along 0-1: its source, fitted or taken exactly.
    Source (*read)(const std::string& text, const std::string& file, const ReadOptions& options);
    // A format that holds keys themselves, read as they are.
    std::vector<GradientKey> (*readKeys)(const std::string& text, const std::string& file);
    // The keys written; name is the gradient's own name where the format keeps one.
    std::string (*write)(const std::vector<GradientKey>& keys, const std::string& name);
    // The writer keeps any table (out of order, beyond 0-300 and 0-255);
    // otherwise it takes the tables CheckExportable takes.
    bool keepsAnyTable;
    // The reader takes ReadOptions::id, ReadOptions::layer.
    bool takesId;
    bool takesLayer;
    // Whether this build reads it (SVG needs an XML library).
    const bool* readable;
    // Whether the first bytes of a file say it is of this format.
    bool (*recognised)(const std::string& head);
};

// The formats, in the order the tool lists them.
const std::vector<const Format*>& Formats();

// The format of that name, or null.
const Format* FindFormat(const std::string& name);

// The format a file's extension means (any case), or null.
const Format* FormatOfExtension(const std::string& path);

// The names joined by ", ", the last two by last (" or ": "ggr, svg, css,
// cpt or text").
std::string FormatNames(const std::string& last);

// "read write exact": what a format can do in this build.
std::string Abilities(const Format& f);

} // namespace sombril::formats
