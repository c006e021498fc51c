/*
 * Builds, streams and looks up the outcome records of a battle result. HasOutcomeRecord decides
 * which kinds have one, and both the factory and the registration ask it, so the two cannot
 * disagree. RegisterEncounterResultLabels has to run before EncounterReportFactory is asked for
 * these kinds, as it gives null for a kind without a maker. The result's report list owns the
 * records added to it.
 */
#include "game/strategy/model/EncounterResult.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterCombatData.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"

namespace {

bool HasOutcomeRecord(int32_t kind)
{
    return kind >= 0 && kind < kEncounterKindCount && kind != ENCOUNTER_STANDARD &&
           kind != ENCOUNTER_GASCLOUD && kind != ENCOUNTER_CROWSNEST && kind != ENCOUNTER_GRAVTRAP;
}

// A maker takes no arguments, so the kind is fixed as a template argument and each kind gets a
// function of its own.
template <int32_t Kind> std::unique_ptr<ISerializable> MakeOutcomeRecord()
{
    return EncounterResultFactory(Kind);
}

// The report registry takes plain functions: one per kind.
template <int32_t... Kinds> void RegisterMakers(std::integer_sequence<int32_t, Kinds...>)
{
    (
        [] {
            if (HasOutcomeRecord(Kinds))
                RegisterEncounterReport(Kinds, &MakeOutcomeRecord<Kinds>);
        }(),
        ...);
}

} // namespace

namespace {

// The puppet master's ships: "N", then "Id" per ship.
class ShipIdListObject : public ISerializable {
public:
    static constexpr int32_t kMaxShips = 4096;
    explicit ShipIdListObject(std::vector<int32_t>& ids) : m_Ids(ids) {}
    void Save(IDataStream& stream) override
    {
        stream.WriteInt("N", static_cast<int32_t>(m_Ids.size()));
        for (int32_t id : m_Ids)
            stream.WriteInt("Id", id);
    }
    void Load(IDataStream& stream) override
    {
        int32_t count = 0;
        if (!stream.ReadInt("N", count))
            return;
        if (count < 0 || count > kMaxShips) {
            LogWarning("EncounterResult: the puppet master's ship list holds %d ships\n", count);
            return;
        }
        // Reads into a separate list, so that a stream failing midway leaves m_Ids as it was. The
        // bound on the count limits the loop and the memory it takes.
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < count && !stream.HasFailed(); ++i) {
            int32_t id = 0;
            stream.ReadInt("Id", id);
            ids.push_back(id);
        }
        if (!stream.HasFailed())
            m_Ids = std::move(ids);
    }

private:
    std::vector<int32_t>& m_Ids;
};

} // namespace

// The kind itself is not among the fields: a record must be constructed with the right kind before
// Load, since m_Kind selects which fields are expected.
template <class F> void EncounterResult::Fields(F& f)
{
    f.Int("EROut", m_Outcome);
    if (m_Kind == ENCOUNTER_VONNEUMANN)
        f.Int("ERHarv", m_Harvested);
    if (m_Kind == ENCOUNTER_SWARM) {
        f.Int("ERNoHive", m_NotAHive);
        f.Object("ERHealth", m_Health);
    }
    if (m_Kind == ENCOUNTER_LOCUST) {
        // The wrapper refers to m_Resources instead of copying it, so reading fills the record
        // itself and the wrapper can go at the end of the block.
        ResourceTableObject table(m_Resources);
        f.Optional().Object("ERRes", table);
    }
    if (m_Kind == ENCOUNTER_PUPPETMASTER) {
        ShipIdListObject ships(m_Controlled);
        f.Optional().Object("ERCtl", ships);
    }
}
DEFINE_FIELD_SAVE_LOAD(EncounterResult)

std::unique_ptr<EncounterResult> EncounterResultFactory(int32_t kind)
{
    return HasOutcomeRecord(kind) ? std::make_unique<EncounterResult>(kind) : nullptr;
}

EncounterResult* AddEncounterResult(CombatResultRecord& result, int32_t kind)
{
    std::unique_ptr<EncounterResult> made = EncounterResultFactory(kind);
    if (!made)
        return nullptr;
    // Taken before the move, which empties made. The record keeps its heap address, so the pointer
    // is good for as long as the report owns it.
    EncounterResult* record = made.get();
    CombatResultRecord::EncounterReport& report = result.m_Reports.emplace_back();
    report.m_Kind = kind;
    report.m_pReport = std::move(made);
    return record;
}

const EncounterResult* FindEncounterResult(const CombatResultRecord& result, int32_t kind)
{
    // A report of the right kind but another class is passed over and the walk goes on. If a kind
    // was added twice, the earlier record is the answer.
    for (const CombatResultRecord::EncounterReport& report : result.m_Reports)
        if (report.m_Kind == kind)
            if (const auto* record = dynamic_cast<const EncounterResult*>(report.m_pReport.get()))
                return record;
    return nullptr;
}

void RegisterEncounterResultLabels()
{
    RegisterMakers(std::make_integer_sequence<int32_t, kEncounterKindCount>());
}
