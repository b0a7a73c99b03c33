// The gradient formats, one a line, in the order the tool lists them. A
// format NAME is formats/NAME.cpp, which defines NAME_FORMAT; its line here
// is all that registers it (the library's sources, the registry, the fuzz
// targets and the cross-check read this list).
SOMBRIL_FORMAT(ggr)
SOMBRIL_FORMAT(svg)
SOMBRIL_FORMAT(css)
SOMBRIL_FORMAT(cpt)
SOMBRIL_FORMAT(text)
