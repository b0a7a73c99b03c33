// The map's own data in the host's scene stream: the base settings, the key
// count, the reset flag and one chunk per key, every word a signed 32-bit
// little-endian integer.
#include "gradient/keycodec.h"
#include "texmap/wiremap.h"

namespace {

// A short read changes only the bytes that came, as reading straight into
// the word would.
int32_t ReadWord(ILoad* iload, int32_t word)
{
    unsigned char bytes[KEY_WORD_BYTES];
    EncodeWord(bytes, word);
    uint32_t read = 0;
    iload->Read(bytes, sizeof bytes, &read);
    return DecodeWord(bytes);
}

} // namespace

IOResult GradientTexmap::Save(ISave* isave)
{
    isave->BeginChunk(MTL_HDR_CHUNK);
    const IOResult res = MtlBase::Save(isave);
    if (res != IO_OK)
        return res;
    isave->EndChunk();

    // The count, the reset flag, then the keys.
    WriteWordChunk(*isave, KEYCOUNT_CHUNK, keys.count);
    WriteWordChunk(*isave, RESETFLAG_CHUNK, resetFlag);
    for (int32_t i = 1; i <= keys.count; ++i)
        WriteKeyChunk(*isave, i, keys.slots[i]);
    return IO_OK;
}

IOResult GradientTexmap::Load(ILoad* iload)
{
    // A stream the map refuses leaves the map as it was: the chunks are read
    // into copies that become the map's own only once every chunk was taken.
    KeyTable loaded = keys;
    int32_t loadedReset = resetFlag;
    const CStr oldName = name;
    const ULONG oldGbufID = gbufID;
    IOResult res = IO_OK;
    while (res == IO_OK && iload->OpenChunk() == IO_OK) {
        const uint16_t id = iload->CurChunkID();
        switch (id) {
        case MTL_HDR_CHUNK:
            res = MtlBase::Load(iload);
            break;
        case KEYCOUNT_CHUNK: {
            // The table holds 499 keys; any other count is a corrupt scene.
            const int32_t count = ReadWord(iload, loaded.count);
            if (count >= 0 && count <= GRADIENT_MAX_KEYS)
                loaded.count = count;
            else
                res = IO_ERROR;
            break;
        }
        case RESETFLAG_CHUNK:
            loadedReset = ReadWord(iload, loadedReset);
            break;
        default:
            break;
        }
        // Key i is read only when the count met so far covers it; any other
        // chunk is skipped.
        const int32_t i = static_cast<int32_t>(id) - KEY_CHUNK_BASE;
        if (i >= 1 && i <= loaded.count) {
            unsigned char bytes[KEY_BYTES];
            EncodeKey(bytes, loaded.slots[i]);
            uint32_t read = 0;
            iload->Read(bytes, sizeof bytes, &read);
            loaded.slots[i] = DecodeKey(bytes);
        }
        iload->CloseChunk();
    }
    if (res != IO_OK) {
        // The host's base data went straight into the map.
        name = oldName;
        gbufID = oldGbufID;
        return res;
    }
    keys = loaded;
    resetFlag = loadedReset;
    // The chunks wrote count and keys; the lookups' index follows them.
    keys.KeysChanged();
    return IO_OK;
}
