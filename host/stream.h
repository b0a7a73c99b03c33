#pragma once
// The host's chunked scene stream. Chunks nest; each has a 16-bit id.
#include "host/maxtypes.h"

typedef int IOResult;
const IOResult IO_OK = 0;
const IOResult IO_END = 1;
const IOResult IO_ERROR = 2;

class CORE_API ISave {
public:
    virtual ~ISave();
    virtual void BeginChunk(uint16_t id) = 0;
    virtual int EndChunk() = 0;
    virtual IOResult Write(const void* buf, uint32_t nbytes, uint32_t* nwrit) = 0;
};

class CORE_API ILoad {
public:
    virtual ~ILoad();
    // IO_OK while a further chunk follows at this level; that chunk is then open.
    virtual IOResult OpenChunk() = 0;
    virtual uint16_t CurChunkID() = 0;
    virtual uint32_t CurChunkLength() = 0;
    virtual IOResult Read(void* buf, uint32_t nbytes, uint32_t* nread) = 0;
    virtual IOResult CloseChunk() = 0;
};
