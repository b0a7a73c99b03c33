#include "sim/scene/scene.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "files/reader.h"
#include "files/writer.h"
#include "host/classdesc.h"
#include "sim/scene/classdir.h"
#include "sim/scene/streams.h"

namespace sim::scene {

namespace {

const char SCENE_MAGIC[8] = {'S', 'M', 'B', 'S', 'C', 'E', 'N', 'E'};
const uint32_t SCENE_VERSION = 1;

// One object in its file form. The references are indices into the same list of records, -1 for
// null, and the data is the object's own chunk stream. Saving and loading both go through it, so
// the graph checks need no live objects.
struct Record {
    SClass_ID sclass = 0;
    Class_ID cid;
    std::vector<int32_t> refs;
    std::vector<uint8_t> data;
};

std::string Hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%" PRIX32, v);
    return buf;
}

// The system's word for a failed call; the C library need not set errno
// for every stream failure.
std::string Reason(int err)
{
    return err != 0 ? std::strerror(err) : "unknown error";
}

std::string Describe(size_t n, const Record& r)
{
    return "object " + std::to_string(n) + " (super class " + Hex(r.sclass) + ", class " +
           Hex(r.cid.PartA()) + " " + Hex(r.cid.PartB()) + ")";
}

// Low byte first whatever the machine's byte order, as Reader::U32 puts it together again:
// 0x01020304 goes out as 04 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

// An object that lies on a loop of references, or -1 when there is none.
// Iterative, so that a long chain in a hostile file cannot exhaust the stack.
int FindLoop(const std::vector<Record>& recs)
{
    // ON_PATH marks the chain being followed now, DONE an object whose references have all been
    // followed without a loop. Meeting ON_PATH again closes a loop, while meeting DONE is only
    // sharing: 0 to 1, 0 to 2, 1 to 3 and 2 to 3 passes.
    enum { UNSEEN, ON_PATH, DONE };
    std::vector<int> state(recs.size(), UNSEEN);
    std::vector<std::pair<int, size_t>> path; // object, next reference to follow
    for (size_t start = 0; start < recs.size(); ++start) {
        if (state[start] != UNSEEN)
            continue;
        state[start] = ON_PATH;
        path.push_back({static_cast<int>(start), 0});
        while (!path.empty()) {
            auto& top = path.back();
            const std::vector<int32_t>& refs = recs[top.first].refs;
            if (top.second == refs.size()) {
                state[top.first] = DONE;
                path.pop_back();
                continue;
            }
            // The position moves on before the push below. That push may move the elements of path
            // and leave top dangling, so top must not be used after it.
            int32_t next = refs[top.second++];
            if (next < 0)
                continue;
            // The index is used unchecked. ParseScene has already held it below the object count,
            // and EncodeScene takes its indices from Collect.
            if (state[next] == ON_PATH)
                return next;
            if (state[next] == UNSEEN) {
                state[next] = ON_PATH;
                path.push_back({next, 0});
            }
        }
    }
    return -1;
}

// Whether an object's data is a chunk stream framed throughout as
// sim/scene/streams.h describes. A walk that builds nothing and keeps the open
// chunks on the heap: a hostile file may nest chunks as deep as its length
// allows.
bool WellFramed(const std::vector<uint8_t>& data)
{
    MemoryLoad in(data);
    for (;;) {
        // A container stays open, so the next round looks inside it. For a container with one data
        // chunk the walk opens both, closes the data chunk, meets the end at depth 1, closes the
        // container and meets the end at depth 0, which is the one way to succeed.
        const IOResult r = in.OpenChunk();
        if (r == IO_ERROR)
            return false;
        if (r == IO_OK && in.CurChunkIsContainer())
            continue;
        // A data chunk just opened, or the end of a level.
        if (r == IO_END && in.OpenDepth() == 0)
            return true;
        in.CloseChunk();
    }
}

// Whoever gets the roots deletes each of them, so a root must be listed once
// and referenced by no object (deleting that object would delete the root
// first). The first fault, or an empty string.
std::string RootProblem(const std::vector<int32_t>& roots, const std::vector<Record>& recs)
{
    std::vector<bool> isRoot(recs.size(), false);
    for (size_t r = 0; r < roots.size(); ++r) {
        const int32_t n = roots[r];
        // A null root leaves nothing to delete, so it may be listed more than once.
        if (n < 0)
            continue;
        if (isRoot[n])
            return "root " + std::to_string(r) + " is " + Describe(n, recs[n]) +
                   ", which is already a root";
        isRoot[n] = true;
    }
    // This needs the finished isRoot table, since an object may refer to a root listed later. With
    // roots 0 and 1, and object 0 referring to 1, object 0 is reported.
    for (size_t n = 0; n < recs.size(); ++n)
        for (size_t i = 0; i < recs[n].refs.size(); ++i) {
            const int32_t t = recs[n].refs[i];
            if (t >= 0 && isRoot[t])
                return Describe(n, recs[n]) + " has the root " + Describe(t, recs[t]) +
                       " as reference " + std::to_string(i);
        }
    return "";
}

// ---------------------------------------------------------------- reading

class Reader {
public:
    // Keeps a reference to the bytes, not a copy, so they must outlive the reader. pos stays
    // within the size, and a failed read does not move it, so an error can name the offset where
    // the unreadable field begins.
    explicit Reader(const std::vector<uint8_t>& b) : bytes(b), pos(0) {}

    bool U32(uint32_t& v)
    {
        if (bytes.size() - pos < 4)
            return false;
        v = static_cast<uint32_t>(bytes[pos]) | (static_cast<uint32_t>(bytes[pos + 1]) << 8) |
            (static_cast<uint32_t>(bytes[pos + 2]) << 16) |
            (static_cast<uint32_t>(bytes[pos + 3]) << 24);
        pos += 4;
        return true;
    }
    bool I32(int32_t& v)
    {
        uint32_t u;
        if (!U32(u))
            return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool Bytes(size_t n, std::vector<uint8_t>& out)
    {
        // Compared with what is left rather than as pos + n, since n comes from the file and the
        // sum could wrap where size_t has 32 bits. Failing here also means that a huge length in a
        // short file allocates nothing.
        if (bytes.size() - pos < n)
            return false;
        out.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                   bytes.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
        return true;
    }
    size_t Pos() const { return pos; }
    size_t Left() const { return bytes.size() - pos; }

private:
    const std::vector<uint8_t>& bytes;
    size_t pos;
};

// `problem` told that the file ends inside `what`; false.
bool Truncated(const Reader& in, const std::string& what, std::string& problem)
{
    problem = "truncated at byte " + std::to_string(in.Pos()) + " (" + what + ")";
    return false;
}

// The file's header: its magic and format version, then the counts of
// objects and roots.
bool ReadHeader(Reader& in, uint32_t& count, uint32_t& rootCount, std::string& problem)
{
    std::vector<uint8_t> magic;
    if (!in.Bytes(sizeof SCENE_MAGIC, magic))
        return Truncated(in, "file header", problem);
    if (!std::equal(magic.begin(), magic.end(), SCENE_MAGIC)) {
        problem = "not a scene file (wrong magic)";
        return false;
    }
    uint32_t version;
    if (!in.U32(version))
        return Truncated(in, "format version", problem);
    if (version != SCENE_VERSION) {
        problem = "unsupported scene format version " + std::to_string(version);
        return false;
    }
    if (!in.U32(count))
        return Truncated(in, "object count", problem);
    if (!in.U32(rootCount))
        return Truncated(in, "root count", problem);
    return true;
}

// The roots' indices: each -1 (null) or one of the scene's `count` objects.
bool ReadRoots(Reader& in, uint32_t rootCount, uint32_t count, std::vector<int32_t>& roots,
               std::string& problem)
{
    for (uint32_t r = 0; r < rootCount; ++r) {
        int32_t idx;
        if (!in.I32(idx))
            return Truncated(in, "root " + std::to_string(r), problem);
        if (idx < -1 || (idx >= 0 && static_cast<uint32_t>(idx) >= count)) {
            problem = "root " + std::to_string(r) + " names object " + std::to_string(idx) +
                      ", but the scene has " + std::to_string(count) + " objects";
            return false;
        }
        roots.push_back(idx);
    }
    return true;
}

// Object n of `count`: its class, its references (each -1 or an object of
// the scene) and its chunk data, which must be well framed.
bool ReadRecord(Reader& in, uint32_t n, uint32_t count, Record& rec, std::string& problem)
{
    const std::string obj = "object " + std::to_string(n);
    uint32_t a, b, refCount, length;
    if (!in.U32(rec.sclass) || !in.U32(a) || !in.U32(b))
        return Truncated(in, obj + " class", problem);
    rec.cid = Class_ID(a, b);
    if (!in.U32(refCount))
        return Truncated(in, obj + " reference count", problem);
    for (uint32_t i = 0; i < refCount; ++i) {
        int32_t idx;
        if (!in.I32(idx))
            return Truncated(in, obj + " reference " + std::to_string(i), problem);
        if (idx < -1 || (idx >= 0 && static_cast<uint32_t>(idx) >= count)) {
            problem = Describe(n, rec) + " reference " + std::to_string(i) + " names object " +
                      std::to_string(idx) + ", but the scene has " + std::to_string(count) +
                      " objects";
            return false;
        }
        rec.refs.push_back(idx);
    }
    if (!in.U32(length))
        return Truncated(in, obj + " data length", problem);
    if (!in.Bytes(length, rec.data))
        return Truncated(in, obj + " data", problem);
    if (!WellFramed(rec.data)) {
        problem = Describe(n, rec) + ": its chunk data is malformed";
        return false;
    }
    return true;
}

// Everything must hang from a root, since nothing else would ever delete
// it: the first object that does not, told as a problem, or "".
std::string UnreachedProblem(const std::vector<int32_t>& roots, const std::vector<Record>& recs)
{
    std::vector<bool> reached(recs.size(), false);
    std::vector<int32_t> todo;
    for (int32_t r : roots)
        if (r >= 0 && !reached[r]) {
            reached[r] = true;
            todo.push_back(r);
        }
    while (!todo.empty()) {
        int32_t n = todo.back();
        todo.pop_back();
        for (int32_t t : recs[n].refs)
            if (t >= 0 && !reached[t]) {
                reached[t] = true;
                todo.push_back(t);
            }
    }
    for (size_t n = 0; n < recs.size(); ++n)
        if (!reached[n])
            return Describe(n, recs[n]) + " is reached from no root";
    return "";
}

// Parses and checks the whole file: header, roots, objects, nothing after
// them, and a graph without loops whose every object hangs from a root;
// false with `problem` set on any fault.
bool ParseScene(const std::vector<uint8_t>& bytes, std::vector<int32_t>& roots,
                std::vector<Record>& recs, std::string& problem)
{
    Reader in(bytes);
    uint32_t count = 0, rootCount = 0;
    if (!ReadHeader(in, count, rootCount, problem) ||
        !ReadRoots(in, rootCount, count, roots, problem))
        return false;
    for (uint32_t n = 0; n < count; ++n) {
        Record rec;
        if (!ReadRecord(in, n, count, rec, problem))
            return false;
        recs.push_back(std::move(rec));
    }
    if (in.Left() != 0) {
        problem = "garbled: " + std::to_string(in.Left()) + " bytes after the last object";
        return false;
    }
    int loop = FindLoop(recs);
    if (loop >= 0) {
        problem = "references form a loop through " + Describe(static_cast<size_t>(loop), recs[loop]);
        return false;
    }
    problem = RootProblem(roots, recs);
    if (problem.empty())
        problem = UnreachedProblem(roots, recs);
    return problem.empty();
}

// Every object reachable from the roots, breadth-first; `rootIdx` gets the
// roots' indices (-1 for null).
std::vector<ReferenceTarget*> Collect(const std::vector<ReferenceTarget*>& roots,
                                      std::vector<int32_t>* rootIdx,
                                      std::unordered_map<ReferenceTarget*, int32_t>& index)
{
    std::vector<ReferenceTarget*> objs;
    // Numbers an object when it is first met and answers the same number afterwards, which is also
    // its place in objs. Roots A and B that both refer to C give A 0, B 1 and C 2.
    auto add = [&](ReferenceTarget* t) -> int32_t {
        if (t == nullptr)
            return -1;
        auto it = index.find(t);
        if (it != index.end())
            return it->second;
        int32_t n = static_cast<int32_t>(objs.size());
        index[t] = n;
        objs.push_back(t);
        return n;
    };
    for (ReferenceTarget* r : roots) {
        int32_t n = add(r);
        if (rootIdx)
            rootIdx->push_back(n);
    }
    // objs grows while it is walked, so it is indexed and its size read again each round; an
    // iterator would not survive the push_back in add. Objects already in index are not added
    // again, so the walk ends even on a loop, which FindLoop reports later.
    for (size_t n = 0; n < objs.size(); ++n) {
        ReferenceTarget* o = objs[n];
        for (int i = 0; i < o->NumRefs(); ++i)
            add(o->GetReference(i));
    }
    return objs;
}

// For objects not yet linked to one another. Once they are linked, deleting one can delete others,
// and this loop would then touch them again.
void DeleteAll(std::vector<ReferenceTarget*>& objs)
{
    for (ReferenceTarget* o : objs)
        o->DeleteThis();
    objs.clear();
}

} // namespace

// ---------------------------------------------------------------- SaveScene

bool EncodeScene(const std::vector<ReferenceTarget*>& roots, const std::string& path,
                 std::vector<uint8_t>& bytes, std::string& error)
{
    auto fail = [&](const std::string& problem) {
        error = path + ": " + problem;
        return false;
    };
    std::unordered_map<ReferenceTarget*, int32_t> index;
    std::vector<int32_t> rootIdx;
    std::vector<ReferenceTarget*> objs = Collect(roots, &rootIdx, index);

    std::vector<Record> recs(objs.size());
    for (size_t n = 0; n < objs.size(); ++n) {
        ReferenceTarget* o = objs[n];
        Record& rec = recs[n];
        rec.sclass = o->SuperClassID();
        rec.cid = o->ClassID();
        for (int i = 0; i < o->NumRefs(); ++i) {
            ReferenceTarget* t = o->GetReference(i);
            // at finds each target as long as the object answers NumRefs and GetReference as it
            // did during Collect.
            rec.refs.push_back(t ? index.at(t) : -1);
        }
        if (FindClassDesc(rec.sclass, rec.cid) == nullptr)
            return fail(Describe(n, rec) + ": its class is not in the class directory, so the "
                                           "scene could not be loaded");
        MemorySave out;
        IOResult r = o->Save(&out);
        if (r != IO_OK)
            return fail(Describe(n, rec) + ": Save answered " + std::to_string(r));
        // Save can answer IO_OK with a chunk still open. WellFramed would turn such data down on
        // loading, so the save stops here instead.
        if (!out.Good() || out.OpenDepth() != 0)
            return fail(Describe(n, rec) + ": Save left its chunks malformed");
        rec.data = out.Bytes();
    }
    int loop = FindLoop(recs);
    if (loop >= 0)
        return fail("references form a loop through " +
                    Describe(static_cast<size_t>(loop), recs[loop]));
    // Such a scene could not be loaded.
    const std::string rootProblem = RootProblem(rootIdx, recs);
    if (!rootProblem.empty())
        return fail(rootProblem);

    // The order here must match ParseScene: magic, version, object count, root count, root
    // indices, then for each object its super class, two class id parts, reference count,
    // references, data length and data. One root without references or data takes 8 + 12 + 4 + 20
    // = 44 bytes. The caller's vector is first changed here, so the failures above leave it as it
    // was.
    bytes.assign(SCENE_MAGIC, SCENE_MAGIC + sizeof SCENE_MAGIC);
    PutU32(bytes, SCENE_VERSION);
    PutU32(bytes, static_cast<uint32_t>(recs.size()));
    PutU32(bytes, static_cast<uint32_t>(rootIdx.size()));
    for (int32_t r : rootIdx)
        PutU32(bytes, static_cast<uint32_t>(r));
    for (const Record& rec : recs) {
        PutU32(bytes, rec.sclass);
        PutU32(bytes, rec.cid.PartA());
        PutU32(bytes, rec.cid.PartB());
        PutU32(bytes, static_cast<uint32_t>(rec.refs.size()));
        for (int32_t t : rec.refs)
            PutU32(bytes, static_cast<uint32_t>(t));
        PutU32(bytes, static_cast<uint32_t>(rec.data.size()));
        bytes.insert(bytes.end(), rec.data.begin(), rec.data.end());
    }

    return true;
}

bool SaveScene(const std::string& path, const std::vector<ReferenceTarget*>& roots,
               std::string& error)
{
    auto fail = [&](const std::string& problem) {
        error = path + ": " + problem;
        return false;
    };
    std::vector<uint8_t> bytes;
    if (!EncodeScene(roots, path, bytes, error))
        return false;

    // The one writer: in full or not at all, the file kept the kind it was.
    sombril::files::Problem problem;
    if (!sombril::files::Write(path.c_str(), bytes.data(), bytes.size(), problem))
        return fail(std::string("cannot write: ") + sombril::files::Words(problem));
    return true;
}

// ---------------------------------------------------------------- LoadScene

bool LoadScene(const std::string& path, std::vector<ReferenceTarget*>& roots, std::string& error)
{
    auto fail = [&](const std::string& problem) {
        error = path + ": " + problem;
        return false;
    };
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return fail("is a folder, not a scene file");
    errno = 0;
    // Under the writers' shared lock: a scene written in place meanwhile is
    // read whole, before or after.
    std::FILE* f = sombril::files::OpenForReading(path.c_str());
    if (!f)
        return fail("cannot open the file: " + Reason(errno));
    // The header first: what is no scene is told after a few bytes, and the
    // rest is read only up to the most a scene holds, so neither an endless
    // input nor a huge wrong file is gathered into memory.
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    bool tooLarge = false, failed = false;
    int err = 0;
    for (size_t want = sizeof SCENE_MAGIC;;) {
        const size_t room = SCENE_MAX_SIZE + 1 - bytes.size();
        errno = 0;
        const size_t n = std::fread(buf, 1, std::min({want, room, sizeof buf}), f);
        bytes.insert(bytes.end(), buf, buf + n);
        if (bytes.size() == sizeof SCENE_MAGIC && want == sizeof SCENE_MAGIC &&
            !std::equal(bytes.begin(), bytes.end(), SCENE_MAGIC))
            break; // the parser names it
        want = sizeof buf;
        if (bytes.size() > SCENE_MAX_SIZE) {
            tooLarge = true;
            break;
        }
        if (n == 0) {
            failed = std::ferror(f) != 0;
            err = errno;
            break;
        }
    }
    std::fclose(f);
    if (failed)
        return fail("cannot read the file: " + Reason(err));
    if (tooLarge)
        return fail("larger than " + std::to_string(SCENE_MAX_SIZE / (1024 * 1024)) +
                    " MiB, more than any scene holds; not read further");
    return LoadSceneBytes(bytes, path, roots, error);
}

namespace {

// The class of each record, from the class directory; "" or the problem.
std::string FindClasses(const std::vector<Record>& recs, std::vector<ClassDesc*>& descs)
{
    for (size_t n = 0; n < recs.size(); ++n) {
        ClassDesc* cd = FindClassDesc(recs[n].sclass, recs[n].cid);
        if (cd == nullptr)
            return Describe(n, recs[n]) + ": unknown class";
        descs.push_back(cd);
    }
    return "";
}

// One object of each record's class, as the host makes them for a scene
// being loaded; on a problem, none is left.
std::string MakeObjects(const std::vector<Record>& recs, const std::vector<ClassDesc*>& descs,
                        std::vector<ReferenceTarget*>& objs)
{
    for (size_t n = 0; n < recs.size(); ++n) {
        // Create hands back the new object as the descriptor's class made it;
        // the classes the host stores derive from ReferenceTarget alone.
        void* made = descs[n]->Create(TRUE);
        if (made == nullptr) {
            DeleteAll(objs);
            return Describe(n, recs[n]) + ": the class created no object";
        }
        objs.push_back(static_cast<ReferenceTarget*>(static_cast<Animatable*>(made)));
    }
    return "";
}

// Each object loads its record's chunks, then must have as many
// references as the file gives it; on a problem, no object is left.
std::string LoadObjects(const std::vector<Record>& recs, std::vector<ReferenceTarget*>& objs)
{
    for (size_t n = 0; n < recs.size(); ++n) {
        MemoryLoad in(recs[n].data);
        IOResult r = objs[n]->Load(&in);
        if (r != IO_OK) {
            DeleteAll(objs);
            const std::string chunk = in.LastChunk();
            return Describe(n, recs[n]) + ": its Load refused " +
                   (chunk.empty() ? std::string("its data, which holds no chunk") : chunk) +
                   " (answered " + (r == IO_ERROR ? "IO_ERROR" : std::to_string(r)) + ")";
        }
    }
    for (size_t n = 0; n < recs.size(); ++n) {
        int have = objs[n]->NumRefs();
        if (static_cast<size_t>(have) != recs[n].refs.size()) {
            DeleteAll(objs);
            return Describe(n, recs[n]) + ": the file gives " +
                   std::to_string(recs[n].refs.size()) + " references, the loaded object has " +
                   std::to_string(have);
        }
    }
    return "";
}

// Every reference the file gives, connected; an object may turn down a
// target of the wrong kind in its SetReference: the first one refused, or
// "". On a problem the linked objects are deleted: those nothing references
// release the rest with their last reference.
std::string ConnectReferences(const std::vector<Record>& recs, std::vector<ReferenceTarget*>& objs)
{
    for (size_t n = 0; n < recs.size(); ++n)
        for (size_t i = 0; i < recs[n].refs.size(); ++i) {
            int32_t t = recs[n].refs[i];
            objs[n]->ReplaceReference(static_cast<int>(i), t >= 0 ? objs[t] : nullptr, TRUE);
        }
    std::string problem;
    for (size_t n = 0; n < recs.size() && problem.empty(); ++n)
        for (size_t i = 0; i < recs[n].refs.size(); ++i) {
            int32_t t = recs[n].refs[i];
            if (objs[n]->GetReference(static_cast<int>(i)) != (t >= 0 ? objs[t] : nullptr)) {
                problem = Describe(n, recs[n]) + " did not take " +
                          (t >= 0 ? "object " + std::to_string(t) : std::string("a null reference")) +
                          " as reference " + std::to_string(i);
                break;
            }
        }
    if (!problem.empty()) {
        std::vector<ReferenceTarget*> tops;
        for (ReferenceTarget* o : objs)
            if (o->NumDependents() == 0)
                tops.push_back(o);
        for (ReferenceTarget* o : tops)
            o->DeleteThis();
    }
    return problem;
}

} // namespace

bool LoadSceneBytes(const std::vector<uint8_t>& bytes, const std::string& name,
                    std::vector<ReferenceTarget*>& roots, std::string& error)
{
    auto fail = [&](const std::string& problem) {
        error = name + ": " + problem;
        return false;
    };
    if (bytes.empty())
        return fail("empty file");

    std::vector<int32_t> rootIdx;
    std::vector<Record> recs;
    std::string problem;
    if (!ParseScene(bytes, rootIdx, recs, problem))
        return fail(problem);

    // Every object is made before any loads, and every one loads before any
    // reference is connected: a Load needs nothing but its own data.
    std::vector<ClassDesc*> descs;
    std::vector<ReferenceTarget*> objs;
    problem = FindClasses(recs, descs);
    if (problem.empty())
        problem = MakeObjects(recs, descs, objs);
    if (problem.empty())
        problem = LoadObjects(recs, objs);
    if (problem.empty())
        problem = ConnectReferences(recs, objs);
    if (!problem.empty())
        return fail(problem);

    roots.clear();
    for (int32_t r : rootIdx)
        roots.push_back(r >= 0 ? objs[r] : nullptr);
    return true;
}

ReferenceTarget* FindFirst(const std::vector<ReferenceTarget*>& roots, SClass_ID sclass, Class_ID cid)
{
    // Collect's order decides which match is first: the roots as given, then what they refer to,
    // level by level, so a match nearer to the roots wins. The index map is needed only for the
    // walk.
    std::unordered_map<ReferenceTarget*, int32_t> index;
    for (ReferenceTarget* o : Collect(roots, nullptr, index))
        if (o->SuperClassID() == sclass && o->ClassID() == cid)
            return o;
    return nullptr;
}

} // namespace sim::scene
