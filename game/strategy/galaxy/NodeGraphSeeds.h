#pragma once
// What the laid-out node paths of a game grow from: a random seed, the systems
// to grow paths from and the node lines the galaxy generator or a custom map
// laid. NodeGraph::Generate turns the record and the star positions into the
// same paths on every machine; old saved games keep only this record ("NdGr")
// and regenerate their paths from it.
#include "engine/core/ISerializable.h"
#include "game/strategy/galaxy/MapNodeLine.h"

#include <cstdint>
#include <vector>

class NodeGraphSeeds : public ISerializable {
public:
    NodeGraphSeeds() = default;
    ~NodeGraphSeeds() override = default;

    // "RSeed", "SSeed" (a child: count, then the indexes), "PSeed" (a child:
    // count, then one child per node line). An absent label keeps the field; a
    // record that cannot be read whole is left as it was.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_RandomSeed = 0;             // "RSeed": the growth's generator starts here
    std::vector<MapNodeLine> m_NodeLines; // "PSeed": each becomes a path
    std::vector<int32_t> m_StartSystems;  // "SSeed": systems to grow paths from
};
