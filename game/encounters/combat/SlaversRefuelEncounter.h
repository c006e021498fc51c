#pragma once
// The slavers refuelling, encounter kind 9: a tanker of the non-player side
// with an escort of assault ships. The tanker hangs back as a support ship
// until the escort is gone, then fights. Destroying the tanker resolves the
// encounter; every slaver destroyed pays the attackers the pirates' savings
// bonus.
#include "engine/net/NetworkObject.h"
#include "game/combat/session/CombatEncounterBase.h"

#include <cstdint>
#include <string>
#include <vector>

class ShipBase;

class SlaversRefuelEncounter : public CombatEncounterBase {
public:
    // Slots of a launch entry's sections.
    static constexpr int32_t kMissionSlot = 0;
    static constexpr int32_t kCommandSlot = 1;
    static constexpr int32_t kEngineSlot = 2;

    SlaversRefuelEncounter();

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // The strategy layer's ships, or MIN to MAX escorts (one seed draw) and
    // a tanker last, each built from the SLAVERSREFUEL_ section names and
    // handed to the battle's reserves; an entry with a section that is not
    // found is dropped.
    void HandlePostInit() override;
    // Releases the tanker into the fight once no escort lives.
    void Think() override;
    // 1 without a tanker; 2 when no other player has ships in play; else 0.
    // Then the bounty for every slaver gone.
    void FillResult(EncounterResult& result) override;

    // The file path of the section named by SLAVERSREFUEL_TANKER_MISSION for
    // the non-player species; empty when there is none.
    const std::string& GetTankerSectionPath() const { return m_TankerSectionPath; }
    bool IsEscortReleased() const { return m_bEscortReleased; }
    const std::vector<NetworkObjectRef>& GetTankers() const { return m_Tankers; }
    const std::vector<NetworkObjectRef>& GetEscorts() const { return m_Escorts; }

    static ClassDesc s_ClassDesc;

private:
    std::string m_TankerSectionPath;
    bool m_bEscortReleased = false;
    std::vector<NetworkObjectRef> m_Tankers;
    std::vector<NetworkObjectRef> m_Escorts;
};

// Keeps the kind's registration in the program (LinkEncounterEntities calls it).
void LinkSlaversRefuelEncounter();
