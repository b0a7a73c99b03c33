#pragma once
// A small reference target for the stand-in host's tests: a fixed number of
// references, a record of every message and SetReference it gets, and a
// shared log of the nodes destroyed.
#include <string>
#include <vector>

#include "host/references.h"

class TestNode : public ReferenceTarget {
public:
    struct Message {
        RefTargetHandle from;
        RefMessage message;
        PartID part;
        Interval interval;
    };
    struct SetCall {
        int index;
        RefTargetHandle target;
    };

    // Names of destroyed nodes, in order of destruction; tests clear it.
    static std::vector<std::string>& Destroyed()
    {
        static std::vector<std::string> names;
        return names;
    }

    explicit TestNode(std::string n, int numRefs = 2, SClass_ID sc = 0x100)
        : name(std::move(n)), refs(static_cast<size_t>(numRefs), nullptr), sclass(sc)
    {
    }
    ~TestNode() override { Destroyed().push_back(name); }

    std::string name;
    std::vector<RefTargetHandle> refs;
    SClass_ID sclass;
    RefResult answer = REF_SUCCEED;
    std::vector<Message> messages;
    std::vector<SetCall> setCalls;

    SClass_ID SuperClassID() override { return sclass; }
    int NumRefs() override { return static_cast<int>(refs.size()); }
    RefTargetHandle GetReference(int i) override { return refs[static_cast<size_t>(i)]; }
    void SetReference(int i, RefTargetHandle t) override
    {
        refs[static_cast<size_t>(i)] = t;
        setCalls.push_back({i, t});
    }
    RefResult NotifyRefChanged(Interval iv, RefTargetHandle from, PartID& part,
                               RefMessage message) override
    {
        messages.push_back({from, message, part, iv});
        return answer;
    }
    RefTargetHandle Clone(RemapDir& remap) override
    {
        TestNode* n = new TestNode(name + "'", NumRefs(), sclass);
        for (int i = 0; i < NumRefs(); ++i)
            n->ReplaceReference(i, remap.CloneRef(refs[static_cast<size_t>(i)]));
        return n;
    }
};
