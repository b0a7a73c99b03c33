#include <cstring>

#include "host/cstr.h"

// The string always owns a terminated buffer, so data() never answers null.
static char* CopyText(const char* s)
{
    if (!s)
        s = "";
    size_t n = std::strlen(s);
    char* b = new char[n + 1];
    std::memcpy(b, s, n + 1);
    return b;
}

CStr::CStr() : buf(CopyText("")) {}
CStr::CStr(const char* s) : buf(CopyText(s)) {}
CStr::CStr(const CStr& s) : buf(CopyText(s.buf)) {}
CStr::~CStr() { delete[] buf; }

CStr& CStr::operator=(const char* s)
{
    // Copy first: s may point into our own buffer.
    char* b = CopyText(s);
    delete[] buf;
    buf = b;
    return *this;
}

CStr& CStr::operator=(const CStr& s) { return *this = s.buf; }

const char* CStr::data() const { return buf; }
int CStr::Length() const { return static_cast<int>(std::strlen(buf)); }
bool CStr::operator==(const char* s) const { return std::strcmp(buf, s ? s : "") == 0; }
