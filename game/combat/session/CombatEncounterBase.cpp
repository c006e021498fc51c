/*
 * Creates a battle's encounter entities from the launch record, hands each its player, ships and
 * combat data, and turns its outcome into a result record. CreateCombatEncounters makes the
 * entities by class name, each adds itself to the battle in OnCreate, and Init supplies its data.
 * FinishEncounter must run before CopyEncounterResult has anything to copy. An environment script
 * reaches the same Init through ReadScriptBlock, with a record in which only the player is set.
 */
#include "game/combat/session/CombatEncounterBase.h"

#include "engine/core/Log.h"
#include "engine/core/ScriptReader.h"
#include "engine/net/BitStream.h"
#include "game/combat/session/CombatLaunchParams.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/PlayerNumbers.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"

#include <array>
#include <strings.h>
#include <vector>

namespace {

const EntityFactoryOf<CombatEncounterBase> s_CombatEncounterBaseFactory;
// Only stored and handed back here; CreateCombatEncounters does not consult it.
CombatEncounterMaker s_Maker = nullptr;

// The entity class of each kind, in kind order.
constexpr std::array<const char*, kEncounterKindCount> kClassNames = {
    nullptr,
    "VonNeumannEncounter",
    "MeteorEncounter",
    "SwarmEncounter",
    "DerelictEncounter",
    "MonitorEncounter",
    "PirateEncounter",
    "SystemKillerEncounter",
    "PuppetMasterEncounter",
    "SlaversRefuelEncounter",
    "SwarmQueenEncounter",
    "GasCloudEncounter",
    "CrowsNestEncounter",
    "GravTrapEncounter",
    "LocustEncounter",
    "BerserkerEncounter",
    "CrowDefendersEncounter",
};

} // namespace

ClassDesc CombatEncounterBase::s_ClassDesc("CombatEncounterBase", "InfoEntity",
                                           &s_CombatEncounterBaseFactory);

// The battle clears the entity's table entries itself as it goes
// (GameCombatSim::OnEntityDestroyed).
CombatEncounterBase::~CombatEncounterBase() = default;

void CombatEncounterBase::OnCreate()
{
    if (GameCombatSim* battle = GameCombatSim::Of(GetWorld()))
        battle->AddEncounter(this);
}

bool CombatEncounterBase::ReadScriptBlock(ScriptReader& reader)
{
    // Stays -1, which Init turns into no player, unless a "player" key parses; with several valid
    // keys the last one wins.
    int32_t player = -1;
    const int status = ForEachScriptValue(reader, [&](const ScriptEntry& entry) {
        int32_t index = -1;
        if (strcasecmp(entry.m_Key, "player") == 0 && ParsePlayerNumber(index, entry.m_Value))
            player = index;
    });
    CombatEncounterRecord record;
    record.m_ActorIndex = player;
    // Runs whatever the status, so a block that fails partway still applies the player read up to
    // then, while the caller gets false.
    Init(record, {});
    return status == SCRIPT_OK;
}

void CombatEncounterBase::FillResult(EncounterResult& result)
{
    LogDebug("[%s] Flagging the encounter unresolved by default.\n", GetClassDesc().Name());
    result.m_Outcome = ENCOUNTER_OUTCOME_UNRESOLVED;
}

void CombatEncounterBase::Init(const CombatEncounterRecord& encounter, std::vector<ShipLaunchParams> ships)
{
    m_Ships = std::move(ships);
    // Cleared first, so that a second Init with no data for this kind does not keep the data of
    // the earlier one.
    m_CombatData.reset();
    for (const EncounterCombatData& data : encounter.m_CombatData)
        if (data.GetKind() == m_Kind) {
            m_CombatData = data;
            break;
        }
    const GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    m_pPlayer = battle && encounter.m_ActorIndex >= 0 ? battle->GetPlayer(encounter.m_ActorIndex) : nullptr;
}

std::unique_ptr<EncounterResult> CombatEncounterBase::MakeResultRecord() const
{
    return EncounterResultFactory(m_Kind);
}

void CombatEncounterBase::FinishEncounter()
{
    // Replaces any earlier result, so FillResult starts from a fresh record each time. A kind
    // without a record class leaves null here and FillResult is not called.
    m_pResult = MakeResultRecord();
    if (m_pResult)
        FillResult(*m_pResult);
}

std::unique_ptr<EncounterResult> CombatEncounterBase::CopyEncounterResult() const
{
    if (!m_pResult)
        return nullptr;
    // Uses the virtual MakeResultRecord so that a kind with its own record class gets a copy of
    // that class. CloneEncounterRecord has only the record's kind to go by and asks the factory.
    std::unique_ptr<EncounterResult> copy = MakeResultRecord();
    if (!copy || !CopyEncounterRecord(*m_pResult, *copy))
        return nullptr;
    return copy;
}

const char* CombatEncounterClassName(int32_t kind)
{
    // Standard and kinds outside the table give null: 1 gives "VonNeumannEncounter" and 16
    // "CrowDefendersEncounter", while 0, -1 and 17 give null.
    return kind > ENCOUNTER_STANDARD && kind < kEncounterKindCount ? kClassNames[static_cast<size_t>(kind)]
                                                                   : nullptr;
}

std::unique_ptr<EncounterResult> CloneEncounterRecord(const EncounterResult* record)
{
    if (!record)
        return nullptr;
    std::unique_ptr<EncounterResult> copy = EncounterResultFactory(record->GetKind());
    if (!copy || !CopyEncounterRecord(*record, *copy))
        return nullptr;
    return copy;
}

bool CopyEncounterRecord(const EncounterResult& record, EncounterResult& into)
{
    uint8_t buffer[128];
    BitStream out(buffer, static_cast<int32_t>(sizeof(buffer)));
    // Save is not a const method because one interface serves both directions, hence the cast.
    const_cast<EncounterResult&>(record).Save(out);
    // Reads from the stream's own data pointer rather than from buffer, since 128 bytes is only
    // the starting size.
    BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
    into.Load(in);
    // On failure the target may already be partly overwritten. Both callers in this file drop it
    // and return null; a new caller must do the same.
    if (out.HasFailed() || in.HasFailed()) {
        LogWarning("CloneEncounterRecord: the %s record does not copy.\n",
                   EncounterKindName(record.GetKind()));
        return false;
    }
    return true;
}

void CreateCombatEncounters(GameCombatSim& battle, const CombatEncounterRecord& encounter,
                            const std::vector<ShipLaunchParams>& ships)
{
    const auto mask = static_cast<uint32_t>(encounter.m_KindMask);
    // Bit 0 is Standard, which has no entity, so masks 0 and 1 create nothing. A mask of 18 (bits
    // 1 and 4) creates the VonNeumann and Derelict encounters, in that order.
    if ((mask & ~1u) == 0)
        return;
    for (int32_t kind = ENCOUNTER_STANDARD + 1; kind < kEncounterKindCount; ++kind) {
        if ((mask & (1u << kind)) == 0)
            continue;
        const char* name = CombatEncounterClassName(kind);
        // The cast also gives null when the registered class is not derived from
        // CombatEncounterBase, so that case is logged and skipped like a missing class.
        auto* entity = dynamic_cast<CombatEncounterBase*>(battle.CreateEntityByName(name, 0));
        if (!entity) {
            LogWarning("CreateCombatEncounters: no %s for encounter kind %d; the kind is left out.\n", name,
                       kind);
            continue;
        }
        // Each entity receives its own copies and does not depend on the caller's list afterwards.
        // A kind without ships still gets its entity, with an empty list.
        std::vector<ShipLaunchParams> own;
        own.reserve(ships.size());
        for (const ShipLaunchParams& ship : ships)
            if (ship.m_EncounterId == kind)
                own.push_back(ship);
        entity->Init(encounter, std::move(own));
    }
}

void SetCombatEncounterMaker(CombatEncounterMaker maker)
{
    s_Maker = maker;
}

CombatEncounterMaker GetCombatEncounterMaker()
{
    return s_Maker;
}
