#pragma once
// Scene files of the stand-in host: a set of root objects together with
// every object they reference, directly or not, each stored once.
//
// File layout, all integers little-endian:
//
//   8 bytes   magic "SMBSCENE"
//   uint32    format version, 1
//   uint32    object count N
//   uint32    root count R
//   R x int32 root object indices (-1 for a null root)
//   N records, object 0 first:
//     uint32    super class id
//     uint32    class id, first word
//     uint32    class id, second word
//     uint32    reference count K (the object's NumRefs)
//     K x int32 object index of each reference, -1 for a null reference
//     uint32    length L of the object's data
//     L bytes   what the object's Save wrote, a chunk stream framed as
//               sim/scene/streams.h describes
//
// Objects are numbered breadth-first: the roots in their order, then the
// targets of object 0's references in reference order, then those of
// object 1, and so on. References form no loop.
//
// Loading creates every object through the class directory
// (ClassDesc::Create(TRUE)), hands each its own data through Load (a map
// needs only its own data there), and only then reconnects every reference
// with ReplaceReference(i, target, TRUE), which sets it through the object's
// SetReference and releases whatever the freshly built object referenced.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/references.h"

namespace sim::scene {

// Stores `roots` and everything they reference in `path`, through a
// temporary file in the same folder that is renamed over the target. Refuses
// (false, `error` naming the file and the problem, an existing file left
// as it was, no temporary file left) when an object's Save fails or leaves
// its chunks malformed, when an object's class is not in the class
// directory, when references form a loop, when a root is given twice or is
// referenced by another object (its loaded copy could not be deleted as a
// root), or when the file cannot be written.
HOSTAPI bool SaveScene(const std::string& path, const std::vector<ReferenceTarget*>& roots,
                       std::string& error);

// The bytes SaveScene writes, with its refusals (`path` names the file in
// `error`), for a caller that writes the file itself.
HOSTAPI bool EncodeScene(const std::vector<ReferenceTarget*>& roots, const std::string& path,
                         std::vector<uint8_t>& bytes, std::string& error);

// The most LoadScene reads: a scene of one map and its coordinate generator
// is some kilobytes; a file larger than this is refused unread.
const size_t SCENE_MAX_SIZE = 64u * 1024 * 1024;

// Reads a scene written by SaveScene: its magic first, then at most
// SCENE_MAX_SIZE bytes. On success `roots` holds the loaded
// roots (null roots stay null); the caller owns them and deletes each
// through DeleteThis, and the objects only referenced go with their last
// reference. Refuses (false, `error` naming the file and the problem,
// `roots` untouched, every object made by the failed load deleted) a missing,
// empty, truncated or garbled file, an unknown class, a reference or root to
// an object index out of range, references forming a loop or an object
// nothing reaches, a root listed twice or referenced by an object, a
// reference count that differs from the loaded object's NumRefs, a Load that
// answers non-zero, and a reference the object's SetReference did not take.
HOSTAPI bool LoadScene(const std::string& path, std::vector<ReferenceTarget*>& roots,
                       std::string& error);

// LoadScene over a file's bytes already in memory; `name` stands for the file
// in `error`. The same checks and the same refusals.
HOSTAPI bool LoadSceneBytes(const std::vector<uint8_t>& bytes, const std::string& name,
                            std::vector<ReferenceTarget*>& roots, std::string& error);

// The first object of the given classes among `roots` and everything they
// reference, in the order SaveScene numbers them; null when there is none.
HOSTAPI ReferenceTarget* FindFirst(const std::vector<ReferenceTarget*>& roots, SClass_ID sclass,
                                   Class_ID cid);

} // namespace sim::scene
