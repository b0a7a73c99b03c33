/*
 * Counts elements by having expat's start-tag callback increment a local of XmlPass, reached
 * through the user-data pointer.
 */
#include "bench/xmlpass.h"

#include <expat.h>

namespace sombril::bench {

namespace {

void Count(void* data, const char*, const char**)
{
    ++*static_cast<long*>(data);
}

void Nothing(void*, const char*) {}

} // namespace

long XmlPass(const std::string& text)
{
    long elements = 0;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &elements);
    XML_SetElementHandler(parser, Count, Nothing);
    // The last argument, 1, marks this buffer as the document's end.
    XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1);
    XML_ParserFree(parser);
    return elements;
}

} // namespace sombril::bench
