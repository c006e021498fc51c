// The design builder: a pending ship design that server and client scripts
// fill call by call, then create on the server (sv_EndDesign) or submit as an
// order of the client's local player (cl_SubmitDesign).
#include "engine/core/Log.h"
#include "game/defs/DefaultWeaponTable.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Tech.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/script/APIContext.h"
#include "game/script/ScriptApiBindings.h"
#include "game/script/ScriptBuilders.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <string>

namespace {

// The client whose orders the client family may give: on top of the stack,
// its turn not ended.
StrategyClient* OrderingClient()
{
    StrategyClient* client = APIContext::GetTopClient();
    // Checked again on each call, so a turn that ends while a design is pending makes the later
    // cl_ design calls do nothing.
    return client && !client->HasEndedTurn() ? client : nullptr;
}

// The pending design for a server call; null without a server or a design.
ShipDesignState* ServerDesign()
{
    return GetScriptServer() ? APIContext::GetShipDesignState() : nullptr;
}

// The pending design for a client call; null when no client may give orders or no design is
// pending. A non-null result therefore implies that OrderingClient() is non-null too, which
// cl_DesignSetSection and cl_SubmitDesign rely on.
ShipDesignState* ClientDesign()
{
    return OrderingClient() ? APIContext::GetShipDesignState() : nullptr;
}

// Looks the owner up by its stored id on every call, in the client's objects or the server's as
// m_bClientOwner says. Null when that client or server is gone or the id finds no player, so
// callers need a fallback.
StrategyPlayer* DesignOwner(const ShipDesignState& state)
{
    if (state.m_bClientOwner) {
        StrategyClient* client = APIContext::GetTopClient();
        return client ? client->LookupObject<StrategyPlayer>(state.m_OwnerId) : nullptr;
    }
    StrategyServer* server = GetScriptServer();
    return server ? server->LookupObject<StrategyPlayer>(state.m_OwnerId) : nullptr;
}

const SectionDictionary* Sections()
{
    GameDefinitions* defs = GameDefinitions::GetCurrent();
    return defs ? defs->GetSectionDictionary() : nullptr;
}

// The definition a slot's key points to; null for an unset key or without definitions. The slot
// isn't range-checked here: it must come from SectionTypeFromName or a SECTION_ constant.
const SectionDictionary::Section* SlotSection(const ShipDesignState& state, int32_t slot)
{
    const SectionDictionary* sections = Sections();
    const SectionKey& key = state.m_Blueprint.m_Sections[slot].m_Key;
    return sections && key.IsSet() ? sections->FindSectionByKey(key.m_Species, key.m_Number) : nullptr;
}

// Writes the id and the name together so that the two can't disagree. A null weapon empties the
// bank: id 0 and an empty name.
void SetBankWeapon(GunBank& bank, const Weapon* weapon)
{
    bank.m_WeaponId = weapon ? weapon->m_Number : 0;
    bank.m_WeaponName = weapon ? weapon->m_FilePath : std::string();
}

// Puts the named section into the slot for its type. An unknown type changes nothing, but a known
// type with a name that doesn't resolve clears the slot's key. Only the key is written; the slot's
// options and gun banks stay as they were.
void SetSection(ShipDesignState* state, const char* type, const char* name, int32_t species)
{
    if (!state)
        return;
    int32_t slot = 0;
    const bool parsed = type && SectionTypeFromName(type, slot);
    // Resolved whatever the type, so that a bad name is reported either way.
    const SectionDictionary::Section* section = ResolveSectionForSpecies(name, species);
    if (!parsed)
        return;
    state->m_Blueprint.m_Sections[slot].m_Key =
        section ? SectionKey(section->m_Species, section->m_Number) : SectionKey();
}

// Adds a technology to the slot's options once. A null argument, an unknown type or an unknown
// technology leaves the design unchanged.
void AddOption(ShipDesignState* state, const char* type, const char* techName)
{
    int32_t slot = 0;
    GameDefinitions* defs = GameDefinitions::GetCurrent();
    const MasterTechTree* tree = defs ? defs->GetMasterTechTree() : nullptr;
    if (!state || !type || !techName || !tree || !SectionTypeFromName(type, slot))
        return;
    const Tech* tech = tree->FindTech(techName);
    if (!tech)
        return;
    std::vector<std::string>& options = state->m_Blueprint.m_Sections[slot].m_Options;
    // Both the comparison and the stored text use the tree's own name, not the script's argument,
    // so two spellings that find the same technology give one entry.
    if (std::find(options.begin(), options.end(), tech->GetName()) == options.end())
        options.push_back(tech->GetName());
}

} // namespace

const SectionDictionary::Section* ResolveSectionForSpecies(const char* name, int32_t species)
{
    const SectionDictionary* sections = Sections();
    // The species range is tested before GetSectionsDir is called with it. An empty name counts as
    // no section.
    if (!name || !*name || !sections || species < 0 || species >= SPECIES_COUNT)
        return nullptr;
    // Scripts give the bare file name: for a species directory D, the name "x" looks up
    // "D/x.shipsection".
    const std::string path = SpeciesInfo::GetSectionsDir(species) + "/" + name + ".shipsection";
    return sections->GetSection(path);
}

// Gives each bank of the slot's section a weapon, but only while the slot has no banks at all.
// That makes repeated calls harmless and keeps weapons set by DesignStateReplaceWeapons or copied
// from a base design.
void DesignStateFillDefaultWeapons(ShipDesignState& state, int32_t slot)
{
    SectionBlueprint& entry = state.m_Blueprint.m_Sections[slot];
    if (!entry.m_GunBanks.empty())
        return;
    const SectionDictionary::Section* section = SlotSection(state, slot);
    GameDefinitions* defs = GameDefinitions::GetCurrent();
    WeaponDictionary* weapons = defs ? defs->GetWeaponDictionary() : nullptr;
    if (!section || !weapons)
        return;
    const StrategyPlayer* owner = DesignOwner(state);
    // One gun bank per section bank, in the same order: index k means the same bank in both lists,
    // here and in DesignStateReplaceWeapons.
    entry.m_GunBanks.resize(section->m_Banks.size());
    for (size_t k = 0; k < section->m_Banks.size(); ++k) {
        const SectionBank& bank = section->m_Banks[k];
        const Weapon* weapon =
            bank.m_Weapon.empty() ? nullptr : weapons->CreateRequestedWeapon(bank.m_Weapon);
        // The section's own weapon comes first. If it names none, or the one found has number 0,
        // the best weapon for the bank's turret class and size is computed from the owner's
        // species and technology. Without an owner that means species 0 and no tech tree. If this
        // gives null too, the bank is left empty.
        if (!weapon || weapon->m_Number == 0)
            weapon = ComputeBestWeapon(weapons, defs->GetDefaultWeaponTable(), owner ? owner->m_Species : 0,
                                       owner ? owner->GetTechTree() : nullptr, bank.m_TurretClass,
                                       bank.m_TurretSize, false);
        SetBankWeapon(entry.m_GunBanks[k], weapon);
    }
}

// Completes a design before it is created or submitted: default weapons for the three slots, then
// a name if the script gave none, then a name unique for the ship class.
void DesignStateFinalize(ShipDesignState& state)
{
    DesignStateFillDefaultWeapons(state, SECTION_COMMAND);
    DesignStateFillDefaultWeapons(state, SECTION_MISSION);
    DesignStateFillDefaultWeapons(state, SECTION_ENGINE);
    ShipBlueprint& blueprint = state.m_Blueprint;
    if (blueprint.m_Name.empty())
        blueprint.m_Name = MakeDesignName(Sections(), blueprint, false);
    const StrategyPlayer* owner = DesignOwner(state);
    const int32_t shipClass = blueprint.GetShipClass(Sections());
    // Both lists are compared because sv_EndDesign files hidden designs under m_LegacyDesigns and
    // the others under m_Designs. Without an owner there are no names to compare with.
    if (owner)
        blueprint.m_Name =
            MakeUniqueDesignName(blueprint.m_Name, shipClass, {&owner->m_Designs, &owner->m_LegacyDesigns});
    else
        blueprint.m_Name = MakeUniqueDesignName(blueprint.m_Name, shipClass, {});
}

void sv_BeginDesign(const sv_Player* player)
{
    ServerPlayer* owner = player ? player->Get() : nullptr;
    // Returning before BeginShipDesignState leaves a design that is already pending untouched when
    // the player is invalid.
    if (!GetScriptServer() || !owner)
        return;
    APIContext::BeginShipDesignState();
    ShipDesignState* state = APIContext::GetShipDesignState();
    state->m_OwnerId = owner->GetID();
    state->m_bClientOwner = false;
}

void sv_DesignSetName(const char* name)
{
    if (ShipDesignState* state = ServerDesign(); state && name)
        state->m_Blueprint.m_Name = name;
}

void sv_DesignSetSection(const char* type, const char* section)
{
    ShipDesignState* state = ServerDesign();
    const StrategyPlayer* owner = state ? DesignOwner(*state) : nullptr;
    // The owner's species selects the section directory; species 0 stands in when the owner can't
    // be found. A null state is passed on, and SetSection ignores it.
    SetSection(state, type, section, owner ? owner->m_Species : 0);
}

void sv_DesignAddOption(const char* type, const char* tech)
{
    AddOption(ServerDesign(), type, tech);
}

// Arms the banks of one slot that match both the given turret size and the weapon's turret class.
// With banks of sizes small, small and large, all of the weapon's class, asking for small changes
// the first two and leaves the third. The slot's section must be set first, otherwise nothing
// happens.
void DesignStateReplaceWeapons(ShipDesignState* state, const char* type, const char* turretSize,
                               const char* weaponName)
{
    int32_t slot = 0;
    int32_t size = 0;
    if (!state || !type || !turretSize || !weaponName || !SectionTypeFromName(type, slot) ||
        !TurretSizeFromName(turretSize, size))
        return;
    GameDefinitions* defs = GameDefinitions::GetCurrent();
    WeaponDictionary* weapons = defs ? defs->GetWeaponDictionary() : nullptr;
    const Weapon* weapon = weapons ? WeaponList::FindByName(weapons->GetWeapons(), weaponName) : nullptr;
    const SectionDictionary::Section* section = SlotSection(*state, slot);
    if (!weapon || !section)
        return;
    // Must come before the replacement: it creates the banks to search, and the banks that don't
    // match get their defaults. Once one bank is filled, DesignStateFinalize no longer fills this
    // slot.
    DesignStateFillDefaultWeapons(*state, slot);
    std::vector<GunBank>& banks = state->m_Blueprint.m_Sections[slot].m_GunBanks;
    // Banks copied from a base design, or kept from an earlier section, may differ in number from
    // this section's, and the loop below indexes both lists with k.
    if (banks.size() != section->m_Banks.size())
        return;
    // The size comes from the argument, the class from the weapon.
    for (size_t k = 0; k < banks.size(); ++k)
        if (section->m_Banks[k].m_TurretClass == weapon->m_TurretClass &&
            section->m_Banks[k].m_TurretSize == size)
            SetBankWeapon(banks[k], weapon);
}

void sv_DesignReplaceWeapons(const char* type, const char* turretSize, const char* weaponName)
{
    DesignStateReplaceWeapons(ServerDesign(), type, turretSize, weaponName);
}

void sv_DesignSetHidden(bool hidden)
{
    if (ShipDesignState* state = ServerDesign())
        state->m_Blueprint.m_bHidden = hidden;
}

// Adds a validation code that sv_EndDesign won't log. It has no effect on whether the design is
// created.
void sv_DesignIgnoreError(double code)
{
    if (ShipDesignState* state = ServerDesign())
        state->m_IgnoredCodes.push_back(ScriptNumberToInt(code));
}

sv_ShipDesign sv_EndDesign()
{
    StrategyServer* server = GetScriptServer();
    ShipDesignState* state = ServerDesign();
    // A non-null state also proves that server is non-null, since ServerDesign tests for it.
    if (!state)
        return sv_ShipDesign();
    DesignStateFinalize(*state);
    StrategyPlayer* owner = DesignOwner(*state);
    ShipDesign* design = server->CreateDesign(server->NextObjectID());
    // The pending design is dropped on failure as well, so the script has to begin again.
    if (!design) {
        APIContext::EndShipDesignState();
        return sv_ShipDesign();
    }
    design->m_Blueprint = state->m_Blueprint;
    // Set before Prepare and Validate run, so both see the complete design with its owner.
    design->m_pOwner = owner;
    design->m_CreationTurn = server->GetCurrentTurn();
    const DesignDefinitions defs = DesignDefinitions::Current();
    // Prepare checks the gun banks against the sections before the summary.
    design->Prepare(defs);
    const int32_t code = design->Validate(defs);
    const std::vector<int32_t>& ignored = state->m_IgnoredCodes;
    // Validation only decides whether a warning is logged; a design with an error is still listed,
    // announced and returned.
    if (code != VR_OK && std::find(ignored.begin(), ignored.end(), code) == ignored.end())
        LogWarningLevel(2, "Design %s for player %s not valid.  Error %s.\n",
                        design->m_Blueprint.m_Name.c_str(), owner ? owner->m_Name.c_str() : "",
                        ValidationResultName(code));
    StrategyPlayer* listed = owner ? server->GetPlayerAt(owner->GetPlayerIndex()) : nullptr;
    if (listed) {
        if (design->m_Blueprint.m_bHidden)
            listed->m_LegacyDesigns.push_back(design);
        else
            listed->m_Designs.push_back(design);
    }
    // Done even when no player was found to list the design under.
    server->GetDesignIds().push_back(design->GetID());
    server->AnnounceDesign(design->GetID());
    // Comes last because state and ignored refer to the pending design until here.
    APIContext::EndShipDesignState();
    return sv_ShipDesign(design);
}

void cl_BeginDesign(const cl_ShipDesign* base, bool aiDesign)
{
    StrategyClient* client = OrderingClient();
    StrategyPlayer* local = client ? client->GetLocalPlayer() : nullptr;
    if (!local)
        return;
    APIContext::BeginShipDesignState();
    ShipDesignState* state = APIContext::GetShipDesignState();
    state->m_OwnerId = local->GetID();
    state->m_bClientOwner = true;
    // A base design supplies the whole blueprint, including its name and gun banks. A null base,
    // or a handle to no object, starts from a blank one.
    if (const ShipDesign* design = base ? base->Get() : nullptr)
        state->m_Blueprint = design->m_Blueprint;
    // Has to follow the copy, which would otherwise overwrite it with the base design's flag.
    state->m_Blueprint.m_bComputerDesign = aiDesign;
}

void cl_DesignSetName(const char* name)
{
    if (ShipDesignState* state = ClientDesign(); state && name)
        state->m_Blueprint.m_Name = name;
}

void cl_DesignSetSection(const char* type, const char* section)
{
    ShipDesignState* state = ClientDesign();
    // Unlike the server call, which falls back to species 0, this one does nothing without a local
    // player.
    const StrategyPlayer* local = state ? OrderingClient()->GetLocalPlayer() : nullptr;
    if (local)
        SetSection(state, type, section, local->m_Species);
}

void cl_DesignAddOption(const char* type, const char* tech)
{
    AddOption(ClientDesign(), type, tech);
}

void cl_DesignReplaceWeapons(const char* type, const char* turretSize, const char* weapon)
{
    DesignStateReplaceWeapons(ClientDesign(), type, turretSize, weapon);
}

cl_ShipDesign cl_SubmitDesign()
{
    StrategyClient* client = OrderingClient();
    ShipDesignState* state = ClientDesign();
    if (!state)
        return cl_ShipDesign();
    DesignStateFinalize(*state);
    uint32_t id = 0;
    // The id is used only if the client accepts the order. A refused order, or an id that finds no
    // design, gives a handle to no object.
    const ShipDesign* made =
        client->SubmitDesign(state->m_Blueprint, &id) ? client->LookupObject<ShipDesign>(id) : nullptr;
    // The pending design ends whether or not the order was accepted, so a retry needs a new
    // cl_BeginDesign.
    APIContext::EndShipDesignState();
    return cl_ShipDesign(made);
}
