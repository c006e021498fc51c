// The rebel computer players a new game may start with: one per playable
// species among the players, all in one alliance, flying the rebel colour,
// badge and avatar and holding every species' drive and the AI techs.
#include "engine/core/CsvReader.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <memory>
#include <string>
#include <vector>

namespace {

const char kRebellionFile[] = "Data/Strategy/AI/AIRebellion.txt";
const char kRebelNamesFile[] = "Data/Strategy/AI/rebelai_names.csv";
const char kDefaultRebelName[] = "Rebel AI";

// Red, green, blue and alpha from 0 to 1; all zero (the value without the
// file) means the game has no rebel colour.
float s_RebelColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
std::string s_RebelBadge;
std::string s_RebelAvatar;

GlobalConstEntry s_RebelColourEntry(s_RebelColour, "REBELAI_COLOR", ParseConstColor, kRebellionFile);
GlobalConstEntry s_RebelBadgeEntry(&s_RebelBadge, "REBELAI_BADGE", ParseConstString, kRebellionFile);
GlobalConstEntry s_RebelAvatarEntry(&s_RebelAvatar, "REBELAI_AVATAR", ParseConstString, kRebellionFile);

// The species that get a rebel, in this order; the non-player species never does.
constexpr int32_t kRebelSpecies[] = {SPECIES_HUMAN, SPECIES_REZID, SPECIES_REDEDO, SPECIES_RORU,
                                     SPECIES_VARU};

// The drive each species starts its travel with, by species index.
constexpr const char* kSpeciesDriveTechs[SPECIES_COUNT] = {"DRV_Node",   "DRV_LRFiss", "DRV_Hyper",
                                                           "DRV_StrWrp", "",           "DRV_Rip"};

constexpr const char* kRebelAITechs[] = {"CCC_AI",      "CCC_AIAdmin", "CCC_AIFac",
                                         "CCC_AIFrCon", "CCC_AIVrus",  "CCC_AISlv"};
constexpr const char* kRebelLastTechs[] = {"CCC_FTLEcon", "CCC_ComRaid"};

// The rebel names in row order; empty first cells are skipped.
std::vector<std::string> ReadRebelNames()
{
    std::vector<std::string> names;
    CsvReader reader;
    if (!reader.Open(kRebelNamesFile, 1))
        return names;
    while (reader.NextRow()) {
        const char* cell = reader.GetCell(0);
        if (cell && *cell)
            names.emplace_back(cell);
    }
    return names;
}

} // namespace

void RegisterAIRebellionLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
}

std::optional<PlayerColor> StrategyServer::RebelAIColourSetting()
{
    if (s_RebelColour[0] == 0.0f && s_RebelColour[1] == 0.0f && s_RebelColour[2] == 0.0f &&
        s_RebelColour[3] == 0.0f)
        return std::nullopt;
    PlayerColor colour = ColorFromFloats(s_RebelColour[0], s_RebelColour[1], s_RebelColour[2]);
    colour.m_Alpha = s_RebelColour[3];
    return colour;
}

StrategyPlayer* StrategyServer::AddRebelPlayer(int32_t species, const std::string& name)
{
    StrategyPlayer* rebel = AddPlayer(NextObjectID());
    if (!rebel)
        return nullptr;
    rebel->m_Species = species;
    rebel->m_bNPC = true;
    rebel->m_bRebelAI = true;
    rebel->m_Name = name;
    rebel->m_Badge = s_RebelBadge;
    rebel->m_Avatar = s_RebelAvatar;
    if (m_RebelColor)
        rebel->m_Color = *m_RebelColor;
    for (int32_t bit : kRebelSpecies)
        rebel->m_ImmunityMask |= 1u << bit;

    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const MasterTechTree* master = definitions ? definitions->GetMasterTechTree() : nullptr;
    if (!master)
        return rebel;
    // A non-player player's tree keeps every branch its species may have:
    // no draws.
    auto tree = std::make_unique<TechTree>(rebel, master);
    tree->Init(species, *m_pRNG, TechTree::BUILD_ALL_POSSIBLE);
    rebel->SetTechTree(std::move(tree));
    TechTree* own = rebel->GetTechTree();
    for (int32_t other = 0; other < SPECIES_COUNT; ++other) {
        Tech* drive = other == species || !*kSpeciesDriveTechs[other]
                          ? nullptr
                          : master->FindTech(kSpeciesDriveTechs[other]);
        if (drive)
            own->AcquireTechAndRefresh(drive, true, true);
    }
    bool allAITechs = true;
    for (const char* tech : kRebelAITechs)
        allAITechs = own->AcquireByName(tech, true, true) && allAITechs;
    if (!allAITechs)
        LogWarningLevel(2, "AIRebellion: AI Rebel does not have access to AI techs.\n");
    for (const char* tech : kRebelLastTechs)
        own->AcquireByName(tech, true, true);
    rebel->UpdateCurrentResearch();
    return rebel;
}

void StrategyServer::AIRebellion()
{
    std::string name = kDefaultRebelName;
    const std::vector<std::string> names = ReadRebelNames();
    if (!names.empty())
        name = names[static_cast<size_t>(m_pRNG->IntInRange(0, static_cast<int32_t>(names.size()) - 1))];

    bool present[SPECIES_COUNT] = {};
    for (const auto& player : m_Players)
        if (!player->m_bNPC && IsValidSpecies(player->m_Species))
            present[player->m_Species] = true;

    AllianceState rebels;
    for (int32_t species : kRebelSpecies) {
        if (!present[species])
            continue;
        if (StrategyPlayer* rebel = AddRebelPlayer(species, name))
            rebels.m_AllianceMask |= rebel->GetPlayerBit();
    }
    if (rebels.m_AllianceMask == 0)
        return;
    // The rebels' alliance takes the first id no player's alliance uses.
    rebels.m_AllianceId = 0;
    for (bool taken = true; taken;) {
        taken = false;
        for (const auto& player : m_Players)
            if (player->m_Team.m_AllianceId == rebels.m_AllianceId) {
                ++rebels.m_AllianceId;
                taken = true;
            }
    }
    SetUpTeam(rebels);
}
