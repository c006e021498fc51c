#pragma once
// The Master voice scenario: the Varu player must learn the language of each
// of the four other species and hold each species' home system; all eight
// tasks at the end of one turn win the game. The other empires play to
// survive, and their computer players never choose a new enemy by
// themselves. The galaxy is the game set-up's own.
//
// The home systems are recorded at set-up and saved ("hom"), with which of
// them the Varu held at the last turn end ("hmd").
#include "game/encounters/scenarios/SVScenarioObject.h"

#include <cstdint>
#include <vector>

class IStrategyClient;
class StrategyPlayer;
class StrategyServer;

class SVSOMasterVoice : public SVScenarioObject {
public:
    static constexpr int32_t kSlotCount = 4;
    // The species of the four slots: Human, Rezid, Roru, Rededo.
    static const int32_t kSlotSpecies[kSlotCount];

    SVSOMasterVoice();

    void OnGalaxyBuilt() override;
    void OnPlayerSynchronised(IStrategyClient* client) override;
    void OnNewGameStarted() override;
    void OnTurnEnds() override;
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    // The first Varu (the species player of a slot: of the slot's species)
    // that is neither the "_NPC" player nor a rebel.
    static StrategyPlayer* FindVaru(const StrategyServer& server);
    static StrategyPlayer* FindSpeciesPlayer(const StrategyServer& server, int32_t slot);
    static bool KnowsLanguage(const StrategyPlayer* varu, int32_t slot);

    void RecordHomes(StrategyServer& server);
    void RestrainAI(StrategyServer& server, IStrategyClient* client);
    void UpdateObjectives(StrategyServer& server);
    // True when it ended the game.
    bool CheckHomes(StrategyServer& server);

    const std::vector<int32_t>& GetHomes() const { return m_Homes; }
    const std::vector<int32_t>& GetHeld() const { return m_Held; }
    std::vector<int32_t>& EditHeld() { return m_Held; }

private:
    std::vector<int32_t> m_Homes; // by slot: the home system's id, 0 none
    std::vector<int32_t> m_Held;  // by slot: 1 when the Varu held it at the last turn end
};

void RegisterMasterVoiceLabels();
