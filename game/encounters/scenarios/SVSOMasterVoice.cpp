/*
 * Tracks one Varu player's progress through four species slots, each asking for a language and a
 * home system. RecordHomes stores the home ids when the galaxy is built, and from then on each
 * turn end recomputes who owns them. The two vectors, m_Homes and m_Held, share the slot index and
 * are what is saved; the language state is asked from the player each time. CheckHomes must
 * refresh m_Held before UpdateObjectives reads it, and the same flags then decide the win.
 */
#include "game/encounters/scenarios/SVSOMasterVoice.h"

#include "engine/core/IDataStream.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "game/ai/AIPlayerContext.h"
#include "game/defs/SpeciesInfo.h"
#include "game/encounters/scenarios/ScenarioIds.h"
#include "game/encounters/scenarios/ScenarioSupport.h"
#include "game/script/ScriptServerFunctions.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <string>

DECLARE_LOCALIZED_STRING(s_ResearchLanguage, "MASTERVOICEOBJ_RESEARCH_LANG");
DECLARE_LOCALIZED_STRING(s_DefeatHome, "MASTERVOICEOBJ_DEFEAT_HOME");

void RegisterMasterVoiceLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

namespace {

constexpr size_t kTextCapacity = 512;

// The returned string owns its text, so it outlives the local buffer. The language objective has
// one argument and leaves b null.
std::string Format(const char* format, const char* a, const char* b = nullptr)
{
    char buffer[kTextCapacity];
    return FormatStringArgs(buffer, sizeof(buffer), format, a, b);
}

// An empire of the game: neither the "_NPC" player nor a rebel.
bool IsEmpire(const StrategyServer& server, const StrategyPlayer* player)
{
    return IsScenarioPlayer(server, player) && player->GetControlKind() != 0;
}

// A vector of ints as a child object: the count, then each element as a
// child object holding one unlabelled int.
class IntVectorObject : public ISerializable {
public:
    IntVectorObject(std::vector<int32_t>& values, const char* label) : m_Values(values), m_Label(label) {}
    void Save(IDataStream& stream) override
    {
        stream.WriteInt(nullptr, static_cast<int32_t>(m_Values.size()));
        for (int32_t& value : m_Values) {
            Element element(value);
            stream.WriteObject(nullptr, &element);
        }
    }
    void Load(IDataStream& stream) override
    {
        int32_t count = 0;
        // The slot loops index both vectors from 0 to 3 without a bounds check, so no other count
        // may get through. A saved count of 3 would leave index 3 past the end.
        if (!stream.ReadInt(nullptr, count) || count != SVSOMasterVoice::kSlotCount) {
            LogWarning("SVSOMasterVoice::Load: \"%s\" holds %d values, %d expected\n", m_Label, count,
                       SVSOMasterVoice::kSlotCount);
            stream.MarkFailed();
            return;
        }
        // Reads into a separate vector and moves it over at the end, so a stream that breaks off
        // halfway leaves the member as it was.
        std::vector<int32_t> read(static_cast<size_t>(count), 0);
        for (int32_t& value : read) {
            Element element(value);
            if (!stream.ReadObject(nullptr, &element) || stream.HasFailed()) {
                LogWarning("SVSOMasterVoice::Load: \"%s\" ends early\n", m_Label);
                stream.MarkFailed();
                return;
            }
        }
        m_Values = std::move(read);
    }

private:
    // Holds a reference to the vector's element, so that loading writes straight into the vector.
    class Element : public ISerializable {
    public:
        explicit Element(int32_t& value) : m_Value(value) {}
        void Save(IDataStream& stream) override { stream.WriteInt(nullptr, m_Value); }
        void Load(IDataStream& stream) override { stream.ReadInt(nullptr, m_Value); }

    private:
        int32_t& m_Value;
    };
    // Refers to the caller's vector and must not outlive it; Load and Save use the wrapper as a
    // local only.
    std::vector<int32_t>& m_Values;
    const char* m_Label;
};

} // namespace

// The order fixes the slot numbers. Saved homes and held flags carry no species, only their
// position, so reordering this list would attach them to the wrong species.
const int32_t SVSOMasterVoice::kSlotSpecies[kSlotCount] = {SPECIES_HUMAN, SPECIES_REZID, SPECIES_RORU,
                                                           SPECIES_REDEDO};

// Both vectors get their full size here, so every slot can be indexed before any event or load has
// filled it.
SVSOMasterVoice::SVSOMasterVoice()
    : SVScenarioObject(SCENARIO_MASTERVOICE), m_Homes(kSlotCount, 0), m_Held(kSlotCount, 0)
{
}

void SVSOMasterVoice::OnGalaxyBuilt()
{
    if (StrategyServer* server = GetScenarioServer())
        RecordHomes(*server);
}

void SVSOMasterVoice::OnPlayerSynchronised(IStrategyClient* client)
{
    if (StrategyServer* server = GetScenarioServer())
        RestrainAI(*server, client);
}

void SVSOMasterVoice::OnNewGameStarted()
{
    if (StrategyServer* server = GetScenarioServer())
        UpdateObjectives(*server);
}

void SVSOMasterVoice::OnTurnEnds()
{
    if (StrategyServer* server = GetScenarioServer())
        CheckHomes(*server);
}

void SVSOMasterVoice::Load(IDataStream& stream)
{
    IntVectorObject homes(m_Homes, "hom");
    stream.ReadObject("hom", &homes);
    IntVectorObject held(m_Held, "hmd");
    stream.ReadObject("hmd", &held);
}

void SVSOMasterVoice::Save(IDataStream& stream)
{
    IntVectorObject homes(m_Homes, "hom");
    stream.WriteObject("hom", &homes);
    IntVectorObject held(m_Held, "hmd");
    stream.WriteObject("hmd", &held);
}

StrategyPlayer* SVSOMasterVoice::FindVaru(const StrategyServer& server)
{
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        StrategyPlayer* player = server.GetPlayerAt(p);
        if (IsEmpire(server, player) && player->m_Species == SPECIES_VARU)
            return player;
    }
    return nullptr;
}

// When two empires share a species, the first in player order stands for the slot.
StrategyPlayer* SVSOMasterVoice::FindSpeciesPlayer(const StrategyServer& server, int32_t slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return nullptr;
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        StrategyPlayer* player = server.GetPlayerAt(p);
        if (IsEmpire(server, player) && player->m_Species == kSlotSpecies[slot])
            return player;
    }
    return nullptr;
}

bool SVSOMasterVoice::KnowsLanguage(const StrategyPlayer* varu, int32_t slot)
{
    if (!varu || slot < 0 || slot >= kSlotCount)
        return false;
    return varu->m_Species == kSlotSpecies[slot] || varu->CanUseSpeciesTech(kSlotSpecies[slot]);
}

// A slot whose species nobody plays keeps its value, 0 from the constructor. Id 0 is never looked
// up, so that home never counts as held, and a win needs an empire of each slot species.
void SVSOMasterVoice::RecordHomes(StrategyServer& server)
{
    for (int32_t i = 0; i < kSlotCount; ++i) {
        const StrategyPlayer* player = FindSpeciesPlayer(server, i);
        if (!player)
            continue;
        m_Homes[static_cast<size_t>(i)] =
            player->m_pHomeSystem ? static_cast<int32_t>(player->m_pHomeSystem->GetID()) : 0;
        m_Held[static_cast<size_t>(i)] = 0;
    }
}

// A client without an AI context is left alone. A computer-played Varu keeps its free choice of
// enemies; with no Varu in the game every AI is restrained.
void SVSOMasterVoice::RestrainAI(StrategyServer& server, IStrategyClient* client)
{
    auto* ai = client ? dynamic_cast<AIPlayerContext*>(client->GetAIContext()) : nullptr;
    if (!ai)
        return;
    const StrategyPlayer* varu = FindVaru(server);
    if (!varu || client->GetPlayerId() != varu->GetID())
        ai->SetEnemyChoiceSuppressed(true);
}

// Languages take objectives 0 to 3 and homes 4 to 7, so slot 2 uses numbers 2 and 6. A home
// objective first appears once its language is known or the home is held.
void SVSOMasterVoice::UpdateObjectives(StrategyServer& server)
{
    StrategyPlayer* varu = FindVaru(server);
    // The cast gives null for a missing Varu as well, so this one test covers both cases.
    auto* serverVaru = dynamic_cast<ServerPlayer*>(varu);
    if (!serverVaru)
        return;
    const sv_Player handle(serverVaru);
    for (int32_t i = 0; i < kSlotCount; ++i) {
        const char* species = SpeciesName(kSlotSpecies[i]);
        const bool known = KnowsLanguage(varu, i);
        SetObjective(varu, i, Format(s_ResearchLanguage, species).c_str(), known);
        const bool held = m_Held[static_cast<size_t>(i)] == 1;
        const int32_t number = i + kSlotCount;
        if (!known && !held) {
            // A home held once and lost again stays shown, no longer complete.
            if (varu->FindObjective(number))
                sv_SetPlayerObjectiveComplete(&handle, number, false);
            continue;
        }
        const uint32_t homeId = static_cast<uint32_t>(m_Homes[static_cast<size_t>(i)]);
        const StarSystem* home = homeId ? server.LookupObject<StarSystem>(homeId) : nullptr;
        SetObjective(varu, number, Format(s_DefeatHome, species, home ? home->m_Name.c_str() : "").c_str(),
                     held);
        if (home) {
            NetworkID node;
            node.m_Id = homeId;
            sv_SetPlayerObjectiveStarMapNode(&handle, number, &node);
        }
    }
}

// Ownership is taken afresh each time, so a home lost since the last turn end drops back to 0.
bool SVSOMasterVoice::CheckHomes(StrategyServer& server)
{
    const StrategyPlayer* varu = FindVaru(server);
    for (int32_t i = 0; i < kSlotCount; ++i) {
        const uint32_t homeId = static_cast<uint32_t>(m_Homes[static_cast<size_t>(i)]);
        const StarSystem* home = homeId ? server.LookupObject<StarSystem>(homeId) : nullptr;
        m_Held[static_cast<size_t>(i)] = varu && home && home->GetOwner() == varu ? 1 : 0;
    }
    UpdateObjectives(server);
    // Tested after the objectives are updated, so they show the latest state even when the game is
    // already over.
    if (!varu || server.IsGameOver())
        return false;
    // One unknown language or one home not held is enough to go on playing.
    for (int32_t i = 0; i < kSlotCount; ++i)
        if (!KnowsLanguage(varu, i) || m_Held[static_cast<size_t>(i)] != 1)
            return false;
    const sv_Player winner(dynamic_cast<ServerPlayer*>(const_cast<StrategyPlayer*>(varu)));
    sv_AddWinningPlayer(&winner);
    server.EndGame();
    return true;
}
