// The encounter monsters that join an automatic resolution: the sides the
// resolution makes for Von Neumann machines, the berserker, gas clouds and
// pirates, the broods of locust nests and swarm queens, and what the
// machines and clouds do in the monster phases.
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterRewardTunables.h"
#include "game/strategy/model/EncounterRules.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/AutoResolveSideCounts.h"
#include "game/strategy/server/AutoResolver.h"

#include <algorithm>
#include <utility>

namespace {

// A monster side's own bit and friend mask: monsters are friends of each
// other and enemies of every player.
constexpr uint32_t kMonsterBit = 1u << 28;

// The ships one owner of nests or queens brings.
struct Brood {
    int32_t m_Owner = -1;
    // Locust broods use only this count, at 130 a nest; swarm broods put drones here and swarmers
    // in m_Second.
    int32_t m_First = 0;
    int32_t m_Second = 0;
};

// Finds the owner's entry or appends an empty one, so each owner appears once, in order of first
// sight. The reference lasts only until the next append, which may move the vector.
Brood& BroodOf(std::vector<Brood>& broods, int32_t owner)
{
    for (Brood& brood : broods)
        if (brood.m_Owner == owner)
            return brood;
    broods.push_back({owner, 0, 0});
    return broods.back();
}

// Yields null when no definitions are current or they carry no section dictionary, so callers test
// the result before building a design.
const SectionDictionary::Section* FindMissionSection(const char* name, int32_t species)
{
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const SectionDictionary* sections = definitions ? definitions->GetSectionDictionary() : nullptr;
    return sections ? sections->FindSectionByName(name, species) : nullptr;
}

// A design of the sections in slot order, its banks rebuilt from them and
// summarised without an owner.
void MakeMonsterDesign(ShipDesign& design, const char* name,
                       std::initializer_list<const SectionDictionary::Section*> sections)
{
    design.m_Blueprint.m_Name = name;
    int32_t slot = 0;
    // A section's place in the list becomes its slot, and each pointer is dereferenced, so callers
    // must pass no null. The pirates' mission, command and engine land in slots 0, 1 and 2, the
    // places SectionTypeOf reads for mission and engine.
    for (const SectionDictionary::Section* section : sections)
        design.m_Blueprint.m_Sections[slot++].m_Key = SectionKey(section->m_Species, section->m_Number);
    const DesignDefinitions defs = DesignDefinitions::Current();
    design.RebuildAllGunBanks(defs);
    design.Summarize(defs);
}

} // namespace

// The kind is a bit position, so kind 3 tests mask 8, and it must stay below 32. A true result
// also proves m_pEncounter is set, which callers rely on when they dereference it without a test
// of their own.
bool AutoResolver::HasEncounterKind(int32_t kind) const
{
    return m_pEncounter && (m_pEncounter->m_KindMask & (1u << kind)) != 0;
}

// Returns an index and not a reference, because a later push into m_Participants may move every
// side. References to sides taken before this call must not be used after it.
int32_t AutoResolver::AddMonsterSide(uint8_t flags)
{
    ResolveParticipant side;
    side.m_RelationLevel = 2;
    side.m_OwnBit = kMonsterBit;
    side.m_FriendMask = kMonsterBit;
    side.m_Flags = flags;
    m_Participants.push_back(std::move(side));
    return static_cast<int32_t>(m_Participants.size()) - 1;
}

// Counts what a side would field if it deployed afresh, without disturbing the real one. A copy is
// appended, deployed and popped, so the real side's line, reserve, platform counter and engaged
// flags stay as they were. The append can move m_Participants, so callers must not hold references
// to sides across the call.
void AutoResolver::CountRebuiltCopy(int32_t participant, int32_t& platforms, int32_t& armed)
{
    ResolveParticipant copy = m_Participants[static_cast<size_t>(participant)];
    // The copied line and reserve still point at the original side's ships; they are emptied so
    // that RebuildLine can fill them with the copy's own.
    copy.m_Line.Clear();
    copy.m_Reserve.clear();
    m_Participants.push_back(std::move(copy));
    const int32_t index = static_cast<int32_t>(m_Participants.size()) - 1;
    const ResolvePhase phase; // range 0, no flags, no platforms
    // RebuildLine works by index, which is why the copy has to stand in m_Participants for the
    // moment.
    RebuildLine(phase, index);
    platforms = CountPlatforms(m_Participants.back());
    armed = CountArmedLineShips(m_Participants.back(), kAnyWeaponClass);
    m_Participants.pop_back();
}

// Builds a one-section design and evaluates it once per ship, appending the results to the side.
// The out list is emptied first, even when nothing can be added, and may end up shorter than
// count. Its pointers hold only until that side's m_Ships grows again, so callers finish with them
// before adding more ships to the same side.
void AutoResolver::AddMissionShips(int32_t participant, const char* section, int32_t count,
                                   std::vector<ResolveShip*>& out)
{
    out.clear();
    if (!section || !section[0] || participant < 0 ||
        participant >= static_cast<int32_t>(m_Participants.size()) || count <= 0)
        return;
    const StrategyPlayer* player = PlayerOf(participant);
    // A side with a player behind it gets the section of that player's species; a monster side
    // falls back to SPECIES_NPC.
    const SectionDictionary::Section* info =
        FindMissionSection(section, player ? player->m_Species : SPECIES_NPC);
    if (!info) {
        LogWarningLevel(2, "AutoResolve: Mission section info %s not found.\n", section);
        return;
    }
    ShipDesign design;
    MakeMonsterDesign(design, section, {info});
    std::vector<ResolveShip>& ships = m_Participants[static_cast<size_t>(participant)].m_Ships;
    ships.reserve(ships.size() + static_cast<size_t>(count));
    const size_t first = ships.size();
    for (int32_t i = 0; i < count; ++i) {
        ResolveShip record;
        if (!EvaluateDesign(record, participant, &design))
            continue;
        record.m_Name = section;
        // Mission ships may attack the planet by default; AddVonNeumann takes the flag away again
        // from its children.
        record.m_Flags |= ResolveShip::FLAG_MAY_ATTACK_PLANET;
        ships.push_back(std::move(record));
    }
    // Addresses are gathered only after the last push, when the vector no longer moves.
    for (size_t i = first; i < ships.size(); ++i)
        out.push_back(&ships[i]);
}

// Picks ships by the encounter id of their StarShip, so entries without one are left out. Ships
// that are out are still included, since the reports must see the dead to judge a defeat. The
// order follows sides and then ships, which settles who is first for callers that read only
// element 0.
void AutoResolver::CollectEncounterShips(int32_t kind, std::vector<ResolveShip*>& out)
{
    out.clear();
    for (ResolveParticipant& side : m_Participants)
        for (ResolveShip& ship : side.m_Ships)
            if (ship.m_pShip && ship.m_pShip->m_EncounterId == kind)
                out.push_back(&ship);
}

// Needs an owned planet, whose owner doubles as an index into m_Participants. Both sections are
// looked up before the side is made, so a missing one leaves no empty side behind.
void AutoResolver::AddVonNeumann()
{
    if (!HasEncounterKind(ENCOUNTER_VONNEUMANN) || !m_pPlanet || m_pPlanet->m_Owner < 0)
        return;
    const SectionDictionary::Section* mom = FindMissionSection("_VNeumannMom", SPECIES_NPC);
    if (!mom) {
        LogWarningLevel(2, "AutoResolve: Info for Von Neumann mom not found.\n");
        return;
    }
    if (!FindMissionSection("_VNeumannBaby", SPECIES_NPC)) {
        LogWarningLevel(2, "AutoResolve: Info for Von Neumann child not found.\n");
        return;
    }
    const int32_t owner = m_pPlanet->m_Owner;
    const int32_t v = AddMonsterSide(ResolveParticipant::FLAG_VON_NEUMANN);
    ShipDesign design;
    MakeMonsterDesign(design, "_VNeumannMom", {mom});
    // The mother's own supply factor is the target. Deploy, VonNeumannHarvest and ReportVonNeumann
    // all measure m_Harvested against it.
    m_Participants[static_cast<size_t>(v)].m_HarvestTarget = design.GetSupplyFactor();
    ResolveShip mother;
    if (EvaluateDesign(mother, v, &design)) {
        mother.m_Name = "_VNeumannMom";
        // FLAG_KEPT_DAMAGE is also how the mother is told from her children later: the harvest
        // counts ships without it, and the report finds her by it.
        mother.m_Flags |= ResolveShip::FLAG_CENTRE | ResolveShip::FLAG_KEPT_DAMAGE;
        mother.m_Flags &= static_cast<uint8_t>(~ResolveShip::FLAG_MAY_ATTACK_PLANET);
        m_Participants[static_cast<size_t>(v)].m_Ships.push_back(std::move(mother));
    }
    int32_t platforms = 0;
    int32_t armed = 0;
    CountRebuiltCopy(owner, platforms, armed);
    std::vector<ResolveShip*> children;
    // The number of children answers the planet owner's strength, taken from a fresh deployment of
    // that side and not from its present line.
    AddMissionShips(v, "_VNeumannBaby", DesiredChildrenFor(platforms, armed), children);
    for (ResolveShip* child : children)
        child->m_Flags &= static_cast<uint8_t>(~ResolveShip::FLAG_MAY_ATTACK_PLANET);
}

// Brings one berserker, fourteen pyramids and one of each disc, all on a single monster side. A
// section that cannot be found costs only its own ships and a warning.
void AutoResolver::AddBerserker()
{
    if (!HasEncounterKind(ENCOUNTER_BERSERKER))
        return;
    const int32_t b = AddMonsterSide(0);
    std::vector<ResolveShip*> added;
    AddMissionShips(b, "_VNeumannBerserker", 1, added);
    // The flag is set before the next AddMissionShips call, which empties the list and may move
    // the ships. ReportBerserker finds the side by this flag.
    if (added.size() == 1)
        added[0]->m_Flags |= ResolveShip::FLAG_BERSERKER;
    AddMissionShips(b, "_VNeumannPyramid", 14, added);
    for (ResolveShip* pyramid : added) {
        // The sterilizer beams: they burn people, not ships.
        ResolveWeapon sterilizer;
        sterilizer.m_BankFlags = 7;
        sterilizer.m_ClassBits = 0x2010;
        sterilizer.m_Count = 2;
        // With zero damage to ships, the beam's whole effect lies in m_PopulationDamage.
        sterilizer.m_Damage = 0.0f;
        sterilizer.m_Accuracy = 1.0f;
        sterilizer.m_Range = 400.0f;
        sterilizer.m_PopulationDamage = 2.0f * g_BerserkerSterilizerBeamDamagePopRate;
        sterilizer.m_Owner = b;
        // The ship's class mask has to be kept in step with its weapon list by hand, as AddLocusts
        // does for the boarders.
        pyramid->m_WeaponClassBits |= sterilizer.m_ClassBits;
        pyramid->m_Weapons.push_back(sterilizer);
    }
    static const char* const kDiscs[] = {
        "_VNeumannDisc_Absorber",      "_VNeumannDisc_Possessor", "_VNeumannDisc_Cloaker",
        "_VNeumannDisc_Disintegrator", "_VNeumannDisc_Emitter",   "_VNeumannDisc_EMPulser",
        "_VNeumannDisc_Oppressor",     "_VNeumannDisc_Screamer",  "_VNeumannDisc_Shielder",
        "_VNeumannDisc_Tank",
    };
    for (const char* disc : kDiscs)
        AddMissionShips(b, disc, 1, added);
}

// Brings at least two clouds, each added by its own call so that their sizes can differ within the
// one side.
void AutoResolver::AddGasClouds()
{
    if (!HasEncounterKind(ENCOUNTER_GASCLOUD))
        return;
    const int32_t g = AddMonsterSide(0);
    const auto variety = static_cast<uint32_t>(GasCloudTier(m_pEncounter->m_FlagWord));
    const uint32_t clouds = 2 + m_Random.GetGenerator().NextBelow(8);
    std::vector<ResolveShip*> added;
    for (uint32_t i = 0; i < clouds; ++i) {
        // Each cloud draws for itself, with the encounter's tier bounding the draw. Any value
        // other than 1 or 2 gives the _DEGasCloud.
        const uint32_t k = m_Random.GetGenerator().NextBelow(variety);
        AddMissionShips(g, k == 1 ? "_CRGasCloud" : k == 2 ? "_DNGasCloud" : "_DEGasCloud", 1, added);
        for (ResolveShip* cloud : added)
            cloud->m_Flags |= ResolveShip::FLAG_GAS_CLOUD;
    }
}

// Tallies the nests per owner first and adds the broods afterwards. The order matters: adding
// ships to an owner can move the very m_Ships that the nest pointers lead into. Two nests of one
// owner give a single brood of 260.
void AutoResolver::AddLocusts()
{
    if (!HasEncounterKind(ENCOUNTER_LOCUST))
        return;
    std::vector<ResolveShip*> nests;
    CollectEncounterShips(ENCOUNTER_LOCUST, nests);
    std::vector<Brood> broods;
    for (ResolveShip* nest : nests) {
        if (nest->m_Owner < 0)
            continue;
        nest->m_Flags |= ResolveShip::FLAG_CENTRE;
        nest->m_Flags &= static_cast<uint8_t>(~ResolveShip::FLAG_MAY_ATTACK_PLANET);
        BroodOf(broods, nest->m_Owner).m_First += 130;
    }
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const WeaponDictionary* weapons = definitions ? definitions->GetWeaponDictionary() : nullptr;
    const Weapon* shuttle = weapons ? WeaponList::FindByName(weapons->GetWeapons(), "brd_shuttle") : nullptr;
    for (const Brood& brood : broods) {
        std::vector<ResolveShip*> locusts;
        AddMissionShips(brood.m_Owner, "_Locust", brood.m_First, locusts);
        // Only a locust with exactly one weapon group is strengthened, so this must come before
        // the boarders make it two. A group of damage 2 and count 1 becomes damage 6 and count 3.
        for (ResolveShip* locust : locusts)
            if (locust->m_Weapons.size() == 1) {
                locust->m_Weapons[0].m_Damage *= 3.0f;
                locust->m_Weapons[0].m_Count *= 3;
            }
        ResolveWeapon boarders;
        // If the weapon cannot be evaluated, the brood still fights with its own arms and merely
        // lacks boarders.
        if (!EvaluateWeapon(boarders, brood.m_Owner, shuttle, nullptr, 1))
            continue;
        for (ResolveShip* locust : locusts) {
            locust->m_WeaponClassBits |= boarders.m_ClassBits;
            locust->m_Weapons.push_back(boarders);
        }
    }
}

// Gives the owner five drones and thirty-two swarmers per queen, so two queens bring 10 and 64.
// The queens are read in full before any ship is added, since the additions may leave their
// pointers dangling.
void AutoResolver::AddSwarmBrood()
{
    if (!HasEncounterKind(ENCOUNTER_SWARMQUEEN))
        return;
    std::vector<ResolveShip*> queens;
    CollectEncounterShips(ENCOUNTER_SWARMQUEEN, queens);
    std::vector<Brood> broods;
    for (const ResolveShip* queen : queens)
        if (queen->m_Owner >= 0) {
            Brood& brood = BroodOf(broods, queen->m_Owner);
            brood.m_First += 5;
            brood.m_Second += 32;
        }
    std::vector<ResolveShip*> added;
    for (const Brood& brood : broods)
        AddMissionShips(brood.m_Owner, "_Drone", brood.m_First, added);
    for (const Brood& brood : broods)
        AddMissionShips(brood.m_Owner, "_Swarmer", brood.m_Second, added);
}

// Makes a side of identical raiders whose number answers the planet owner's strength. All three
// sections must be found before the side is created.
void AutoResolver::AddPirates()
{
    if (!HasEncounterKind(ENCOUNTER_PIRATE) || !m_pPlanet || m_pPlanet->m_Owner < 0)
        return;
    const SectionDictionary::Section* mission = FindMissionSection("_CRRipperMission", SPECIES_NPC);
    const SectionDictionary::Section* command = FindMissionSection("_CRRipperCommand", SPECIES_NPC);
    const SectionDictionary::Section* engine = FindMissionSection("_CRRipperEngine", SPECIES_NPC);
    if (!mission || !command || !engine) {
        LogWarningLevel(2, "AutoResolve: Sections of the pirate ship not found.\n");
        return;
    }
    const int32_t owner = m_pPlanet->m_Owner;
    const int32_t r = AddMonsterSide(ResolveParticipant::FLAG_PIRATE);
    ShipDesign design;
    MakeMonsterDesign(design, "_CRRipperMission", {mission, command, engine});
    int32_t platforms = 0;
    int32_t armed = 0;
    // The temporary copy goes behind the pirate side and is popped again, so index r stays good.
    // The reference to the side's ships is taken only afterwards, because the append may move the
    // sides.
    CountRebuiltCopy(owner, platforms, armed);
    const int32_t count = PirateCount(platforms, armed);
    ResolveShip pirate;
    if (!EvaluateDesign(pirate, r, &design))
        return;
    pirate.m_Name = "_CRRipperMission";
    // The copies are one ship record many times over: one id, one aim.
    std::vector<ResolveShip>& ships = m_Participants[static_cast<size_t>(r)].m_Ships;
    ships.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        ships.push_back(pirate);
}

// Does two jobs: in a monster phase the children seize ships, and in every phase they are mended.
// Once the target is met the early return ends both.
void AutoResolver::VonNeumannHarvest(const ResolvePhase& phase)
{
    if (!HasEncounterKind(ENCOUNTER_VONNEUMANN) || !m_pPlanet || m_pPlanet->m_Owner < 0)
        return;
    auto found =
        std::find_if(m_Participants.begin(), m_Participants.end(), [](const ResolveParticipant& side) {
            return (side.m_Flags & ResolveParticipant::FLAG_VON_NEUMANN) != 0;
        });
    if (found == m_Participants.end() || found->m_Harvested >= found->m_HarvestTarget)
        return;
    ResolveParticipant& machines = *found;
    if (phase.m_Flags & ResolvePhase::FLAG_MONSTERS) {
        std::vector<ResolveShip*> entries;
        machines.m_Line.Collect(entries);
        // Each child in the line may take one ship. The mother, known by FLAG_KEPT_DAMAGE, takes
        // none.
        const auto children = std::count_if(entries.begin(), entries.end(), [](const ResolveShip* entry) {
            return (entry->m_Flags & ResolveShip::FLAG_KEPT_DAMAGE) == 0;
        });
        // The children take the owner's ships from its negative end on.
        const ResolveLine& line = m_Participants[static_cast<size_t>(m_pPlanet->m_Owner)].m_Line;
        int64_t taken = 0;
        // Positions run from the far negative end through the centre to the positive end, passing
        // over gaps and ships already out. The target is not tested inside the loop, so one phase
        // can carry the harvest beyond it.
        for (int32_t i = -line.NegativeSize(); i <= line.PositiveSize() && taken < children; ++i) {
            ResolveShip* entry = line.At(i, true);
            if (!entry || entry->IsOut())
                continue;
            entry->Destroy();
            // A ship without a design is still destroyed and uses up a child's turn, but yields
            // nothing.
            if (entry->m_pShip && entry->m_pShip->m_pDesign)
                machines.m_Harvested += entry->m_pShip->m_pDesign->GetSupplyFactor();
            ++taken;
        }
    }
    // The children mend themselves between phases; only the mother keeps her wounds.
    for (ResolveShip& ship : machines.m_Ships)
        if (!(ship.m_Flags & ResolveShip::FLAG_KEPT_DAMAGE))
            ship.m_Damage = TripleSum();
}

// Every cloud still alive strikes once in a monster phase. The planet suffers whether or not the
// cloud found a ship to hit.
void AutoResolver::GasCloudsStrike(const ResolvePhase& phase)
{
    if (!HasEncounterKind(ENCOUNTER_GASCLOUD) || !(phase.m_Flags & ResolvePhase::FLAG_MONSTERS))
        return;
    for (size_t p = 0; p < m_Participants.size(); ++p)
        for (size_t s = 0; s < m_Participants[p].m_Ships.size(); ++s) {
            const ResolveShip& cloud = m_Participants[p].m_Ships[s];
            if (!(cloud.m_Flags & ResolveShip::FLAG_GAS_CLOUD) || cloud.IsOut())
                continue;
            if (GasCloudStrike(cloud.m_Owner, cloud.m_Class)) {
                m_Participants[p].m_Line.Compact();
                Deploy(phase, static_cast<int32_t>(p));
            }
            // Each cloud costs 50 million people, capped at the population: with 120 million,
            // three clouds bring the total to 50, 100 and then 120 million.
            if (m_pPlanet && m_pPlanet->m_Owner >= 0 && !m_pPlanet->IsDestroyed())
                m_pPlanet->m_PopulationDamage =
                    std::min(m_pPlanet->m_PopulationDamage + 5e7f, m_pPlanet->m_Population);
        }
}

// Strikes at most one ship among the sides that are not the cloud's friends, and returns true if
// one was stung or destroyed. Only ships in a battle line can be reached; the reserve is out of
// harm. Monster sides share one bit and friend mask, so clouds spare them.
bool AutoResolver::GasCloudStrike(int32_t cloudOwner, int32_t shipClass)
{
    if (cloudOwner < 0 || cloudOwner >= static_cast<int32_t>(m_Participants.size()))
        return false;
    const uint32_t cloudBit = m_Participants[static_cast<size_t>(cloudOwner)].m_OwnBit;
    std::vector<ResolveShip*> same;
    std::vector<ResolveShip*> larger;
    std::vector<ResolveShip*> smaller;
    for (ResolveParticipant& side : m_Participants) {
        if (side.m_FriendMask & cloudBit)
            continue;
        std::vector<ResolveShip*> entries;
        side.m_Line.Collect(entries);
        for (ResolveShip* entry : entries) {
            if (entry->m_Class == shipClass && !(entry->m_Flags & ResolveShip::FLAG_CENTRE))
                same.push_back(entry);
            else if (same.empty())
                (entry->m_Class > shipClass ? larger : smaller).push_back(entry);
        }
    }
    MersenneTwister& generator = m_Random.GetGenerator();
    auto pick = [&generator](std::vector<ResolveShip*>& list) {
        return list[generator.NextBelow(static_cast<uint32_t>(list.size() - 1))];
    };
    ResolveShip* engulfed = nullptr;
    if (!same.empty())
        engulfed = pick(same);
    else if (!smaller.empty())
        engulfed = pick(smaller);
    // Both candidates are drawn before it is settled which of them suffers, so a strike may use
    // two random numbers. Drawing only the one needed would shift every later result of the
    // generator.
    ResolveShip* touched = larger.empty() ? nullptr : pick(larger);
    // A ship too large to swallow is only stung.
    if (touched)
        touched->TakeDamage(0.1f * touched->m_DesignHealth.GetTotal());
    else if (engulfed)
        engulfed->Destroy();
    return touched || engulfed;
}
