// The designs as the simulation keeps them: made empty under an id (a game
// state's load fills them), made from a player's blueprint, and removed.
#include "game/strategy/server/StrategySim.h"

#include "engine/core/Log.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>

namespace {

// Inserts the design and then looks the id up again: the registration counts only when the map
// answers with this very design. Id 0 is refused in any case, which leaves 0 free to mean "no id
// given" in CreateDesignFromData.
bool RegisterDesign(NetworkIDMap& ids, ShipDesign* design, uint32_t id)
{
    ids.Insert(design, id);
    return id != 0 && ids.Find(id) == design;
}

} // namespace

ShipDesign* StrategySim::CreateDesign(uint32_t id)
{
    auto design = std::make_unique<ShipDesign>();
    // The map gets a raw pointer while the unique_ptr still owns the design. On refusal the return
    // destroys the design and m_Designs stays as it was.
    if (!RegisterDesign(m_IDMap, design.get(), id)) {
        LogWarningLevel(2, "StrategySim::CreateDesign: id %u refused.\n", id);
        return nullptr;
    }
    m_Designs.push_back(std::move(design));
    ShipDesign* made = m_Designs.back().get();
    OnDesignCreated(made);
    return made;
}

ShipDesign* StrategySim::CreateDesignFromData(StrategyPlayer* player, const ShipBlueprint& data, uint32_t id,
                                              bool validate, bool logInvalid, bool legacy)
{
    if (!player)
        return nullptr;
    auto design = std::make_unique<ShipDesign>();
    design->m_Blueprint = data;
    design->m_pOwner = player;
    design->m_CreationTurn = m_Frame;
    // Rebuilds the gun banks from the sections and summarises the design.
    design->Prepare();
    if (validate) {
        // Validation comes before an id is drawn, so a design that fails here uses up no object
        // id.
        const int32_t result = design->Validate();
        if (result != VR_OK) {
            if (logInvalid)
                LogWarningLevel(2, "Submitted ship design (%s) is invalid (reason %i).\n",
                                design->m_Blueprint.m_Name.c_str(), result);
            return nullptr;
        }
    }
    if (id == 0)
        id = NextObjectID();
    if (!RegisterDesign(m_IDMap, design.get(), id)) {
        LogWarningLevel(2, "StrategySim::CreateDesignFromData: id %u refused.\n", id);
        return nullptr;
    }
    m_Designs.push_back(std::move(design));
    ShipDesign* made = m_Designs.back().get();
    (legacy ? player->m_LegacyDesigns : player->m_Designs).push_back(made);
    return made;
}

void StrategySim::RemoveDesign(ShipDesign* design)
{
    if (!design)
        return;
    auto it = std::find_if(m_Designs.begin(), m_Designs.end(),
                           [design](const std::unique_ptr<ShipDesign>& d) { return d.get() == design; });
    // Nothing is touched for a design outside m_Designs, but the pointer must still be live,
    // because the log line reads its id.
    if (it == m_Designs.end()) {
        LogWarningLevel(2, "StrategySim::RemoveDesign: design %u is not the game's.\n", design->GetID());
        return;
    }
    // The hook runs while the design is still alive, listed and mapped. The erase at the end
    // destroys it, after which the caller's pointer is dead.
    OnDesignRemoved(design);
    // No player list may keep pointing at it.
    for (const auto& player : m_Players) {
        std::erase(player->m_Designs, design);
        std::erase(player->m_LegacyDesigns, design);
    }
    m_IDMap.Remove(design);
    m_Designs.erase(it);
}
