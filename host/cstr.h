#pragma once
// The host's string. Its storage belongs to the host library.
#include "host/maxtypes.h"

class MAXUTIL_API CStr {
public:
    CStr();
    CStr(const char* s);
    CStr(const CStr& s);
    ~CStr();
    CStr& operator=(const char* s);
    CStr& operator=(const CStr& s);

    const char* data() const;
    operator const char*() const { return data(); }
    int Length() const;
    bool operator==(const char* s) const;

private:
    char* buf;
};
