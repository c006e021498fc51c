/*
 * Keeps one entry per connected client, with its slot, species and ships, and turns those entries
 * into the battle's launch record. Connecting makes an entry and announces it, a CNMUserShips
 * message fills it after CheckUserShips has passed the whole message, and disconnecting removes it
 * and frees the slot. BuildLaunchParams only reads this state, or ignores it when the host
 * settings ask for a launch from a file. Launch comes last, because the server deletes this object
 * during that call.
 */
#include "game/combat/session/CombatLobbyHost.h"

#include "engine/core/Log.h"
#include "engine/core/PathUtil.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/TextFileStream.h"
#include "game/combat/session/CombatNetworkMessages.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "platform/system/SystemRandom.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

constexpr const char* kScenarioFolder = "CombatMissions/";

// A seed only this machine draws: from the operating system, so two drawn
// in the same second differ. Falls back on the clock's seed.
int32_t DrawLaunchSeed()
{
    // The sum below is unsigned, so a large clock value wraps around instead of overflowing a
    // signed integer; the bits become signed only on return.
    uint32_t seed = 0;
    if (!platform::ReadSystemRandom(&seed, sizeof(seed))) {
        LogWarning("CombatLobbyHost: the system's random source failed; the seed comes from the clock.\n");
        seed = static_cast<uint32_t>(time(nullptr)) * 1664525u + 1013904223u;
    }
    return static_cast<int32_t>(seed);
}

// Only the text is lowered, so the part must be given in lower case or it cannot match.
bool ContainsNoCase(const std::string& text, const char* part)
{
    std::string lower = text;
    // The character goes through unsigned char because tolower is undefined for negative values,
    // which bytes above 127 can be where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(part) != std::string::npos;
}

// Slots count from 0 and the shown names from 1, so slot 0 is announced as "Player 1". The index
// in the message stays the plain slot, which is the key by which the lobby screen lists and
// removes players.
CNMPlayerJoined MakeJoined(int32_t slot)
{
    CNMPlayerJoined joined;
    joined.m_PlayerIndex = slot;
    char name[256];
    snprintf(name, sizeof(name), "Player %i", slot + 1);
    joined.m_Name = name;
    return joined;
}

} // namespace

// With either flag set the mission file is not read and m_bUserShipsAllowed keeps its default of
// false, so OnClientConnected invites nobody to choose ships.
CombatLobbyHost::CombatLobbyHost(CombatNetworkServer& server) : m_Server(server)
{
    const CombatNetworkServer::HostSettings& settings = server.GetHostSettings();
    if ((settings.m_Flags & (kOwnClientNoSelection | kLaunchFromFile)) == 0)
        m_bUserShipsAllowed = ReadUserShipsAllowed(settings.m_Name);
}

bool CombatLobbyHost::IsScenarioPath(const std::string& path)
{
    std::string joined;
    if (!SplitDataPath(path, joined))
        return false;
    const size_t folder = strlen(kScenarioFolder);
    // The folder prefix is 15 characters long and the path must be longer, so the bare folder is
    // refused. The case of the letters does not matter.
    return joined.size() > folder && strncasecmp(joined.c_str(), kScenarioFolder, folder) == 0;
}

// Walks the file's top level until it meets a "summary" block, then reads that block's own values.
// Failing to open gives false; an end or a read error in the middle keeps whatever had been read
// by then.
bool CombatLobbyHost::ReadUserShipsAllowed(const std::string& scenarioPath)
{
    if (!IsScenarioPath(scenarioPath)) {
        LogWarning("CombatLobbyHost: \"%s\" is no combat mission; no ships of the players' own.\n",
                   scenarioPath.c_str());
        return false;
    }
    ScriptReader reader;
    if (!reader.Open(scenarioPath)) {
        LogWarning("CombatLobbyHost: the combat mission \"%s\" did not open.\n", scenarioPath.c_str());
        return false;
    }
    // Only the first summary block counts: the reading stops at its end.
    bool allowed = false;
    bool inSummary = false;
    ScriptEntry entry;
    while (reader.ReadEntry(entry) == SCRIPT_OK) {
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_OPEN) {
            // Any other block is skipped whole, including one nested inside the summary. That is
            // why a close seen while inSummary is set must be the summary's own.
            if (!inSummary && strcasecmp(entry.m_Key, "summary") == 0)
                inSummary = true;
            else if (reader.SkipBlock(1) != SCRIPT_OK)
                break;
        } else if (entry.m_Kind == SCRIPT_ENTRY_VALUE) {
            // The same key outside the summary is ignored.
            if (inSummary && strcasecmp(entry.m_Key, "user_ships_allowed") == 0)
                ParseBool(entry.m_Value, allowed);
        } else if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE) {
            if (inSummary)
                break;
        } else {
            break;
        }
    }
    reader.Close();
    return allowed;
}

// Entries are keyed by join order, so finding a client means comparing record addresses one by
// one. The returned pointer stays good while other clients come and go, since a std::map does not
// move its elements, but it ends with the client's own entry.
CombatLobbyHost::ClientSelection* CombatLobbyHost::Find(const CombatClientRecord& client)
{
    for (auto& [join, entry] : m_Clients)
        if (entry.m_pClient == &client)
            return &entry.m_Selection;
    return nullptr;
}

const CombatLobbyHost::ClientSelection* CombatLobbyHost::FindSelection(const CombatClientRecord& client) const
{
    for (const auto& [join, entry] : m_Clients)
        if (entry.m_pClient == &client)
            return &entry.m_Selection;
    return nullptr;
}

// Tries slots upwards from 0 until one is free: with 0, 1 and 3 held it returns 2. The loop ends
// because the finitely many clients cannot hold every number.
int32_t CombatLobbyHost::ChooseSlot() const
{
    for (int32_t slot = 0;; ++slot) {
        const bool held = std::any_of(m_Clients.begin(), m_Clients.end(), [slot](const auto& each) {
            return each.second.m_Selection.m_Slot == slot;
        });
        if (!held)
            return slot;
    }
}

void CombatLobbyHost::OnClientConnected(CombatClientRecord& client)
{
    // A client that already has an entry keeps its slot and is not announced again.
    if (Find(client))
        return;
    Entry entry;
    entry.m_pClient = &client;
    // The slot is chosen before the entry joins the map, so the search sees only the other
    // clients.
    entry.m_Selection.m_Slot = ChooseSlot();
    const int32_t slot = entry.m_Selection.m_Slot;
    m_Clients.emplace(m_NextJoin++, std::move(entry));
    m_Server.SetClientPlayer(&client, slot);
    if (m_bUserShipsAllowed) {
        CNMUserSelectsShips selects;
        m_Server.SendTo(&client, selects);
    }
    // A client that joins later hears of those already in the lobby, else
    // its list would lack them.
    for (const auto& [join, each] : m_Clients) {
        // The newcomer is left out here because the broadcast after the loop names it. With slots
        // 0 and 1 held, a third client is sent "Player 1" and "Player 2", and then "Player 3" goes
        // to all.
        if (each.m_pClient == &client)
            continue;
        CNMPlayerJoined earlier = MakeJoined(each.m_Selection.m_Slot);
        m_Server.SendTo(&client, earlier);
    }
    CNMPlayerJoined joined = MakeJoined(slot);
    m_Server.SendToAll(joined);
}

void CombatLobbyHost::OnClientDisconnected(CombatClientRecord& client)
{
    // Stays -1 when the client had no entry. The message still goes out then, but no slot has that
    // number, so the lobby screens remove nobody.
    int32_t slot = -1;
    for (auto it = m_Clients.begin(); it != m_Clients.end(); ++it) {
        if (it->second.m_pClient == &client) {
            slot = it->second.m_Selection.m_Slot;
            // Erasing invalidates the iterator, so the loop must stop here; the slot was copied
            // out beforehand.
            m_Clients.erase(it);
            break;
        }
    }
    CNMPlayerLeft left;
    left.m_PlayerIndex = slot;
    m_Server.SendToAll(left);
}

// One bad ship, section or weapon refuses the whole message, so a choice is never kept in part.
// The checks run from the cheapest to the lookups in the definitions.
bool CombatLobbyHost::CheckUserShips(const CombatClientRecord& client, const CNMUserShips& message) const
{
    const char* from = client.m_Address.c_str();
    if (!IsPlayableSpecies(message.m_Species)) {
        LogWarningLevel(2,
                        "CombatLobbyHost: CNMUserShips from %s names species %d, no playable one; refused.\n",
                        from, message.m_Species);
        return false;
    }
    if (static_cast<int32_t>(message.m_Ships.size()) > kMaxShipsPerClient) {
        LogWarningLevel(2, "CombatLobbyHost: CNMUserShips from %s brings %d ships (at most %d); refused.\n",
                        from, static_cast<int32_t>(message.m_Ships.size()), kMaxShipsPerClient);
        return false;
    }
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const SectionDictionary* sections = definitions ? definitions->GetSectionDictionary() : nullptr;
    const WeaponDictionary* weapons = definitions ? definitions->GetWeaponDictionary() : nullptr;
    // An empty ship list needs no definitions and passes with its species alone, which is what the
    // lobby screen sends when it has no design screen. Past this test the loop may use both
    // dictionaries without a null check, as it runs only when there are ships.
    if (!message.m_Ships.empty() && (!sections || !weapons)) {
        LogWarningLevel(
            2, "CombatLobbyHost: CNMUserShips from %s: no definitions to check it against; refused.\n", from);
        return false;
    }
    for (const ShipLaunchParams& ship : message.m_Ships) {
        if (ship.m_Sections.empty()) {
            LogWarningLevel(2,
                            "CombatLobbyHost: CNMUserShips from %s: ship \"%s\" has no sections; refused.\n",
                            from, ship.m_DesignName.c_str());
            return false;
        }
        for (const ShipSectionEntry& section : ship.m_Sections) {
            if (section.m_SectionPath.empty() || !sections->FindSection(section.m_SectionPath)) {
                LogWarningLevel(2,
                                "CombatLobbyHost: CNMUserShips from %s: unknown section \"%s\"; refused.\n",
                                from, section.m_SectionPath.c_str());
                return false;
            }
            for (int32_t weapon : section.m_BankWeaponIds) {
                // A weapon id of -1 is accepted without a lookup; every other id must be in the
                // weapon dictionary.
                if (weapon != -1 && !weapons->FindWeaponById(weapon)) {
                    LogWarningLevel(2, "CombatLobbyHost: CNMUserShips from %s: unknown weapon %d; refused.\n",
                                    from, weapon);
                    return false;
                }
            }
        }
    }
    return true;
}

// The result says whether the message was of this kind, not whether the choice was accepted, so a
// refusal also returns true.
bool CombatLobbyHost::OnMessage(CombatClientRecord& client, NetMessage& message)
{
    const CNMUserShips* ships = NetMessageAs<CNMUserShips>(&message);
    if (!ships)
        return false;
    ClientSelection* selection = Find(client);
    if (!selection) {
        LogWarningLevel(2, "CombatLobbyHost: CNMUserShips from %s, which holds no slot; refused.\n",
                        client.m_Address.c_str());
        return true;
    }
    // Nothing has been written yet, so a refused message leaves the client's earlier choice
    // standing.
    if (!CheckUserShips(client, *ships))
        return true;
    selection->m_Species = ships->m_Species;
    selection->m_Ships = ships->m_Ships;
    int32_t sequence = 0;
    for (ShipLaunchParams& ship : selection->m_Ships) {
        // What a ship brings from a strategy game has no place in a skirmish.
        ship.m_CombatPlayerIndex = selection->m_Slot;
        // Each ship takes the message's species, the one that was checked, whatever the ship
        // itself carried. Ids are likewise renumbered from 1 in list order.
        ship.m_Species = ships->m_Species;
        ship.m_ShipId = ++sequence;
        ship.m_Health = TripleSum();
        ship.m_Prisoners = PrisonerHold();
        ship.m_EncounterId = 0;
        ship.m_Transport = 0;
        ship.m_bArriving = false;
        ship.m_SpawnRole = 0;
    }
    LogDebug("CombatLobbyHost: slot %d chose species %d and %d ships.\n", selection->m_Slot,
             selection->m_Species, static_cast<int32_t>(selection->m_Ships.size()));
    return true;
}

void CombatLobbyHost::BuildLaunchParams(CombatLaunchParams& params) const
{
    // Starting from a default record means each early return below leaves defaults, not leftovers
    // from the caller.
    params = CombatLaunchParams();
    const CombatNetworkServer::HostSettings& settings = m_Server.GetHostSettings();
    const std::string& path = settings.m_Name;
    if ((settings.m_Flags & kLaunchFromFile) != 0) {
        if (!IsScenarioPath(path)) {
            LogWarning("CombatLobbyHost: \"%s\" is no combat mission; the launch keeps its defaults.\n",
                       path.c_str());
            return;
        }
        std::unique_ptr<TextFileStream> stream(CreateTextFileStream(path.c_str(), "r"));
        // A stream that cannot be made leaves the defaults as well, here without a log line.
        if (!stream)
            return;
        // The record's own reader replaces it only when the whole record arrived.
        CombatLaunchParams read;
        if (!stream->ReadObject("CombatLaunchParams", &read) || stream->HasFailed()) {
            LogWarning(
                "CombatLobbyHost: \"%s\" holds no whole launch record; the launch keeps its defaults.\n",
                path.c_str());
            return;
        }
        params = read;
        return;
    }
    params.m_Name = CombatLaunchParams::kLoadName;
    params.m_StrategyTurn = 1;
    params.m_EnvironmentName = path;
    params.m_WorldSeed = DrawLaunchSeed();
    params.m_SecondSeed = DrawLaunchSeed();
    params.m_Players.assign(CombatLaunchParams::kMaxPlayers, PlayerLaunchParams());
    // The battle is in node space when the path contains that word in any case, so
    // "CombatMissions/NodeSpace1" sets it.
    params.m_bNodeSpace = ContainsNoCase(path, "nodespace");
    for (int32_t i = 0; i < CombatLaunchParams::kMaxPlayers; ++i) {
        PlayerLaunchParams& player = params.m_Players[static_cast<size_t>(i)];
        player.m_PlayerId = i;
        // The computer plays every slot no connected client holds.
        player.m_bAI = std::none_of(m_Clients.begin(), m_Clients.end(),
                                    [i](const auto& each) { return each.second.m_Selection.m_Slot == i; });
    }
    // Goes by join order, not by slot. If the client in slot 0 leaves and a new one takes that
    // slot, the new one's ships still follow those of the client in slot 1, because m_NextJoin
    // only grows. A client that sent no choice adds no ships and has species 0.
    for (const auto& [join, entry] : m_Clients) {
        const ClientSelection& selection = entry.m_Selection;
        if (selection.m_Slot >= 0 && selection.m_Slot < CombatLaunchParams::kMaxPlayers)
            params.m_Players[static_cast<size_t>(selection.m_Slot)].m_Species = selection.m_Species;
        params.m_Ships.insert(params.m_Ships.end(), selection.m_Ships.begin(), selection.m_Ships.end());
    }
}

bool CombatLobbyHost::Launch()
{
    // The record lives on the stack, not in this object, so it outlasts the deletion inside the
    // server's Launch.
    CombatLaunchParams params;
    BuildLaunchParams(params);
    // The server deletes this lobby host as it launches.
    CombatNetworkServer& server = m_Server;
    return server.Launch(params);
}
