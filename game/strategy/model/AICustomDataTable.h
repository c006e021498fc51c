#pragma once
// The private data a saved game keeps per player entry after the game itself:
// the table of entry ids ("CDT") and, one per id and in table order, the
// entries' objects ("CD"). A computer player's AI keeps its state under its
// "AIAgent" key, a human player's pending orders under "TurnCommands2".
#include "engine/core/ISerializable.h"

#include <cstdint>
#include <string>
#include <vector>

// One entry given to the saved-game writer; a null object is left out.
struct CustomDataEntry {
    std::string m_Id;
    ISerializable* m_pObject = nullptr;
};

class AICustomDataTable : public ISerializable {
public:
    // More entries than a game has players is a damaged table.
    static constexpr int32_t kMaxEntries = 64;
    // Longer ids are damage, not data.
    static constexpr size_t kMaxIdLength = 511;

    // "NumIDs", then "ID" per entry. A bad count or a cut table fails the
    // stream (logged) and leaves the table empty.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    std::vector<std::string> m_IDs;
};

// "Player.<id, eight digits>.AIAgent": the key of a computer player's AI state.
std::string AIAgentDataName(uint32_t playerId);
// "Player.<id, eight digits>.TurnCommands2": the key of a human player's
// pending turn orders.
std::string TurnCommandsDataName(uint32_t playerId);
