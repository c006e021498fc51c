/*
 * Stores, copies and queries the outcome of a battle. A CombatResultRecord holds per-participant
 * stats, which hold one TacticalReport per subject, along with lists, a descriptor, polymorphic
 * encounter reports and the battle planet's state. Its Fields walk is positional, so writer and
 * reader must agree on the order. Load fills a temporary record and takes it over only when the
 * whole stream was good. Copying sends each encounter report through a stream, because its
 * concrete type is known only to the factory for its kind.
 */
#include "game/strategy/model/CombatResultRecord.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"
#include "engine/net/BitStream.h"
#include "game/strategy/model/CombatPlanetLinks.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/RecordContainers.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>

namespace {

// The battle planet's four state values, as a child object.
struct PlanetState {
    // A reference to the record's own array, so loading through this wrapper writes straight into
    // the record.
    int32_t (&m_Values)[4];
    template <class F> void Fields(F& f)
    {
        for (int32_t& value : m_Values)
            f.Int(nullptr, value);
    }
};

// Copies a record of a higher layer through its own stream: its maker gives
// the new object, Save and Load carry the contents. Null when there is no
// maker or the copy does not read back.
std::unique_ptr<ISerializable> CopyRecord(ISerializable& from, std::unique_ptr<ISerializable> made)
{
    if (!made)
        return nullptr;
    // The copy holds only what the record's Save writes and its Load reads; state outside those is
    // not carried over. Save must finish before the second stream is built from its bytes.
    BitStream out;
    from.Save(out);
    BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
    made->Load(in);
    if (out.HasFailed() || in.HasFailed())
        return nullptr;
    return made;
}

} // namespace

template <class F> void TacticalReportEntry::Fields(F& f)
{
    f.Int("TREhd", m_Hits);
    f.Int("TREhi", m_FlaggedHits);
    f.Float("TREd", m_Damage);
    f.Float("TREdp", m_PopulationDamage);
    f.Float("TREdi", m_InfrastructureDamage);
    f.Float("TREdt", m_TerraformDamage);
    f.Bool("TREb", m_bBetrayal);
}
DEFINE_FIELD_SAVE_LOAD(TacticalReportEntry)

bool TacticalReportEntry::HasHarm() const
{
    // Betrayal alone is not harm: m_bBetrayal is left out of the test.
    return m_Hits > 0 || m_FlaggedHits > 0 || m_Damage > 0.0f || m_PopulationDamage > 0.0f ||
           m_InfrastructureDamage > 0.0f || m_TerraformDamage > 0.0f;
}

template <class F> void TacticalReport::Fields(F& f)
{
    f.Object("TRby", m_ByThem);
    f.Object("TRto", m_ToThem);
    f.Int("TRid", m_SubjectId);
    f.Int("TRal", m_AllianceLevel);
    f.Int("TRbal", m_Ballistic);
    f.Int("TRlas", m_Laser);
    f.Int("TRmis", m_Missile);
    f.Int("TRmin", m_Mine);
    f.Int("TRnrg", m_Energy);
    f.Int("TRbio", m_Bio);
    f.Int("TRbrd", m_Boarding);
    f.Bool("TRsld", m_bShields);
    f.Bool("TRsldd", m_bDeflector);
    f.Bool("TRsldc", m_bCloak);
    f.Bool("TRsldi", m_bIntangibility);
    f.Bool("TRsldr", m_bReflective);
    // The writer always writes every class; a reader takes fewer, and refuses
    // more than the record holds.
    int32_t classes = kClassCount;
    f.Int("TRnc", classes);
    f.LoadOnly([&](IDataStream& stream) {
        // Saving writes exactly kClassCount, so only loaded data is checked. The count is set to 0
        // on failure so that the loop below cannot index past the class arrays. With a valid count
        // of 1, only class 0 is read and the others keep their values.
        if (classes < 0 || classes > kClassCount) {
            LogWarning("TacticalReport::Load: \"TRnc\" %d is out of range (0 to %d).\n", classes,
                       kClassCount);
            stream.MarkFailed();
            classes = 0;
        }
    });
    for (int32_t i = 0; i < classes; ++i) {
        f.Int("TRships", m_Ships[i]);
        f.Int("TRsats", m_Satellites[i]);
        f.Int("TRshipsL", m_ShipsLost[i]);
    }
}
DEFINE_FIELD_SAVE_LOAD(TacticalReport)

bool TacticalReport::operator==(const TacticalReport& other) const
{
    // Two reports are equal when their saved bytes are equal, so a new member takes part only once
    // Fields walks it. The const_cast is needed because Save is not const.
    BitStream a;
    BitStream b;
    const_cast<TacticalReport*>(this)->Save(a);
    const_cast<TacticalReport&>(other).Save(b);
    // The sizes are compared first because std::equal reads as many bytes from b as a has.
    return a.GetSize() == b.GetSize() && std::equal(a.GetData(), a.GetData() + a.GetSize(), b.GetData());
}

CombatParticipantStats::CombatParticipantStats()
{
    // New stats start with a report for subject 0, so FindReport(0) finds one on a fresh object.
    FindOrAddReport(0);
}

template <class F> void CombatParticipantStats::Fields(F& f)
{
    f.Float("RPBon", m_ResearchBonus);
    // Older results may lack the bonus duration and the savings bonus: the
    // values after them still load.
    f.Optional().Int("RPBonT", m_ResearchBonusTurns);
    f.Optional().Int("SavBonus", m_SavingsBonus);
    f.Bool("MaintHF", m_bMaintainedHoldFire);
    f.Vector("TacReports", m_TacticalReports, kMaxReports);
}
DEFINE_FIELD_SAVE_LOAD(CombatParticipantStats)

TacticalReport* CombatParticipantStats::FindReport(int32_t subjectId)
{
    for (TacticalReport& report : m_TacticalReports)
        if (report.m_SubjectId == subjectId)
            return &report;
    return nullptr;
}

const TacticalReport* CombatParticipantStats::FindReport(int32_t subjectId) const
{
    // Borrows the non-const overload, which only searches, and returns its result as const again.
    return const_cast<CombatParticipantStats*>(this)->FindReport(subjectId);
}

const TacticalReport* CombatParticipantStats::FindReport(const StrategyPlayer* subject) const
{
    // A null subject must not fall through to id 0, which would find the report the constructor
    // adds.
    return subject ? FindReport(static_cast<int32_t>(subject->GetID())) : nullptr;
}

// An existing report is overwritten by the template as well, so a call resets what had been
// gathered for that subject. The template must not be an element of this list, since growing the
// vector would move it. The returned reference is good until the next report is added.
TacticalReport& CombatParticipantStats::FindOrAddReport(int32_t subjectId,
                                                        const TacticalReport& templateReport)
{
    TacticalReport* report = FindReport(subjectId);
    if (!report)
        report = &m_TacticalReports.emplace_back();
    *report = templateReport;
    // Set after the copy because the template brings its own subject id, which would otherwise
    // replace the key.
    report->m_SubjectId = subjectId;
    return *report;
}

void CombatParticipantStats::SetResearchBonus(float amount, int32_t turns)
{
    m_ResearchBonus = amount;
    m_ResearchBonusTurns = turns;
}

const TacticalReport* CombatParticipantStats::GetReport(int32_t index) const
{
    if (index < 0 || index >= GetReportCount())
        return nullptr;
    return &m_TacticalReports[static_cast<size_t>(index)];
}

// Adds up one value over the reports with an alliance level below 1; level 1 and above are left
// out. Flags are cast to int, so a flag sum is a number of reports: three hostile reports, two of
// them with shields, give 2.
template <class Value> int32_t CombatParticipantStats::SumHostile(Value value) const
{
    int32_t sum = 0;
    for (const TacticalReport& report : m_TacticalReports)
        if (report.m_AllianceLevel < 1)
            sum += static_cast<int32_t>(value(report));
    return sum;
}

namespace {

// Gives -1 for a class out of range, which the three per-class sums below turn into 0 without
// touching the arrays.
int32_t ClassIndex(int32_t shipClass)
{
    return shipClass >= 0 && shipClass < TacticalReport::kClassCount ? shipClass : -1;
}

} // namespace

int32_t CombatParticipantStats::SumHostileShips(int32_t shipClass) const
{
    const int32_t c = ClassIndex(shipClass);
    return c < 0 ? 0 : SumHostile([c](const TacticalReport& r) { return r.m_Ships[c]; });
}

int32_t CombatParticipantStats::SumHostileSatellites(int32_t shipClass) const
{
    const int32_t c = ClassIndex(shipClass);
    return c < 0 ? 0 : SumHostile([c](const TacticalReport& r) { return r.m_Satellites[c]; });
}

int32_t CombatParticipantStats::SumHostileShipsLost(int32_t shipClass) const
{
    const int32_t c = ClassIndex(shipClass);
    return c < 0 ? 0 : SumHostile([c](const TacticalReport& r) { return r.m_ShipsLost[c]; });
}

int32_t CombatParticipantStats::SumHostileShields() const
{
    // Counts the hostile reports with the flag set, not ships; the four flag sums that follow work
    // the same way.
    return SumHostile([](const TacticalReport& r) { return r.m_bShields; });
}

int32_t CombatParticipantStats::SumHostileDeflectors() const
{
    return SumHostile([](const TacticalReport& r) { return r.m_bDeflector; });
}

int32_t CombatParticipantStats::SumHostileCloaks() const
{
    return SumHostile([](const TacticalReport& r) { return r.m_bCloak; });
}

int32_t CombatParticipantStats::SumHostileIntangibility() const
{
    return SumHostile([](const TacticalReport& r) { return r.m_bIntangibility; });
}

int32_t CombatParticipantStats::SumHostileReflective() const
{
    return SumHostile([](const TacticalReport& r) { return r.m_bReflective; });
}

int32_t CombatParticipantStats::SumHostileBallistic() const
{
    return SumHostile([](const TacticalReport& r) { return r.m_Ballistic; });
}

int32_t CombatParticipantStats::SumHostileLaser() const
{
    return SumHostile([](const TacticalReport& r) { return r.m_Laser; });
}

int32_t CombatParticipantStats::SumHostileMissile() const
{
    return SumHostile([](const TacticalReport& r) { return r.m_Missile; });
}

int32_t CombatParticipantStats::SumHostileMine() const
{
    return SumHostile([](const TacticalReport& r) { return r.m_Mine; });
}

int32_t CombatParticipantStats::SumHostileEnergy() const
{
    return SumHostile([](const TacticalReport& r) { return r.m_Energy; });
}

int32_t CombatParticipantStats::SumHostileBio() const
{
    return SumHostile([](const TacticalReport& r) { return r.m_Bio; });
}

int32_t CombatParticipantStats::SumHostileBoarding() const
{
    return SumHostile([](const TacticalReport& r) { return r.m_Boarding; });
}

template <class F> void ShipDamageState::Fields(F& f)
{
    // Nothing here has a label, so the id, the health and the mounts must be read in the order
    // they are written.
    f.Int(nullptr, m_ShipId);
    f.Object(nullptr, m_Health);
    // The mount list keeps the form the ships' own records give it.
    f.SaveOnly([&](IDataStream& stream) { StreamWriteMountList(stream, m_Mounts); });
    f.LoadOnly([&](IDataStream& stream) { StreamReadMountList(stream, "ShipDamageState::Load", m_Mounts); });
}
DEFINE_FIELD_SAVE_LOAD(ShipDamageState)

CombatResultRecord::CombatResultRecord(const CombatResultRecord& other)
{
    *this = other;
}

CombatResultRecord& CombatResultRecord::operator=(const CombatResultRecord& other)
{
    // Without this test, clearing m_Reports below would also empty the source.
    if (&other == this)
        return *this;
    // The members are copied by hand because the reports cannot be copied as a plain vector. A
    // member added to the class must be added here too, or copies will lose it.
    m_bFlagA = other.m_bFlagA;
    m_bFlagB = other.m_bFlagB;
    m_ParticipantStats = other.m_ParticipantStats;
    m_SecondList = other.m_SecondList;
    m_ShipPrisoners = other.m_ShipPrisoners;
    m_DamageStates = other.m_DamageStates;
    m_Pairs = other.m_Pairs;
    m_Quads = other.m_Quads;
    m_IdList1 = other.m_IdList1;
    m_bHasPlanet = other.m_bHasPlanet;
    m_NoEventPlayers = other.m_NoEventPlayers;
    m_IdList3 = other.m_IdList3;
    m_Descriptor = other.m_Descriptor;
    m_IdList4 = other.m_IdList4;
    m_Figure1 = other.m_Figure1;
    m_Figure2 = other.m_Figure2;
    m_Figure3 = other.m_Figure3;
    m_bFlagC = other.m_bFlagC;
    m_Observers = other.m_Observers;
    m_Reports.clear();
    for (const EncounterReport& report : other.m_Reports) {
        // An entry without an object has nothing to copy and is dropped, so the copy can hold
        // fewer reports than the original.
        if (!report.m_pReport)
            continue;
        EncounterReport copy;
        copy.m_Kind = report.m_Kind;
        copy.m_pReport = CopyRecord(*report.m_pReport, EncounterReportFactory(report.m_Kind));
        if (!copy.m_pReport) {
            LogWarning("CombatResultRecord: a report of kind %d could not be copied; it is left out\n",
                       report.m_Kind);
            continue;
        }
        m_Reports.push_back(std::move(copy));
    }
    std::copy(std::begin(other.m_PlanetState), std::end(other.m_PlanetState), m_PlanetState);
    m_PlagueHits = other.m_PlagueHits;
    return *this;
}

// Adds nothing when the combat object has no encounter object behind it. The kind is not compared
// with those already held, so call this once per kind: loading takes back only the first report of
// each.
void CombatResultRecord::AddEncounterReport(const NetworkObject* combatObject)
{
    const IEncounterObject* object = EncounterObjectOfCombatObject(combatObject);
    if (!object)
        return;
    EncounterReport report;
    report.m_Kind = object->GetEncounterKind();
    report.m_pReport = object->MakeReport();
    if (!report.m_pReport) {
        LogWarningLevel(2, "CombatResultRecord::AddEncounterReport: kind %d makes no report\n",
                        report.m_Kind);
        return;
    }
    m_Reports.push_back(std::move(report));
}

// The pointer leads into the caller's vector and is good until that vector changes size.
CombatResultRecord* CombatResultRecord::GetAt(std::vector<CombatResultRecord>& list, int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(list.size())) {
        LogWarning("CombatResultRecord::GetAt: no result %d of %d\n", index,
                   static_cast<int32_t>(list.size()));
        return nullptr;
    }
    return &list[static_cast<size_t>(index)];
}

CombatParticipantStats* CombatResultRecord::GetParticipantStats(int32_t participant)
{
    if (participant < 0 || participant >= static_cast<int32_t>(m_ParticipantStats.size())) {
        LogWarningLevel(2, "CombatResultRecord::GetParticipantStats: no participant %d of %d\n", participant,
                        static_cast<int32_t>(m_ParticipantStats.size()));
        return nullptr;
    }
    return &m_ParticipantStats[static_cast<size_t>(participant)];
}

void CombatResultRecord::SetBattlePlanet(const ICombatPlanet* planet)
{
    // The flag, the hits and the state are reset before the null test, so a record used again
    // keeps nothing of an earlier planet. The flag also decides whether Fields stores the planet
    // block.
    m_bHasPlanet = planet != nullptr;
    m_PlagueHits.Clear();
    for (int32_t& value : m_PlanetState)
        value = 0;
    if (!planet)
        return;
    planet->GetState(m_PlanetState);
    m_PlagueHits = planet->GetPlagueHits();
}

template <class F> void CombatResultRecord::Fields(F& f)
{
    f.Bool(nullptr, m_bFlagA);
    f.Bool(nullptr, m_bFlagB);
    f.Vector(nullptr, m_ParticipantStats);
    f.Vector(nullptr, m_SecondList);
    f.Vector(nullptr, m_ShipPrisoners);
    f.Vector(nullptr, m_DamageStates);
    f.Vector(nullptr, m_Pairs);
    f.Vector(nullptr, m_Quads);
    f.Vector(nullptr, m_IdList1);
    // Stored well ahead of the planet data, so that a reader already knows at the end of the
    // record whether a planet block follows.
    f.Bool(nullptr, m_bHasPlanet);
    f.Vector(nullptr, m_NoEventPlayers);
    f.Vector(nullptr, m_IdList3);
    f.Object(nullptr, m_Descriptor);
    f.Vector(nullptr, m_IdList4);
    f.Float(nullptr, m_Figure1);
    f.Int(nullptr, m_Figure2);
    f.Float(nullptr, m_Figure3);
    f.Bool(nullptr, m_bFlagC);
    f.Vector(nullptr, m_Observers);

    // The reports: their count, then each one's kind and object. A report
    // without an object is not written. A report of a kind this build cannot
    // make, or a second one of a kind, is passed over on a labelled stream
    // (a saved game) and fails a positional one (a peer's), which cannot pass
    // over an object it does not know.
    int32_t reports = 0;
    // Counts just the reports the loop below will write. With three entries, one of them without
    // an object, the count is 2; counting all three would make the reader look for a report that
    // is not there.
    f.SaveOnly([&] {
        for (const EncounterReport& report : m_Reports)
            reports += report.m_pReport ? 1 : 0;
    });
    f.Count(nullptr, reports, kMaxReports);
    f.SaveOnly([&] {
        for (EncounterReport& report : m_Reports) {
            if (!report.m_pReport)
                continue;
            f.Int(nullptr, report.m_Kind);
            f.Object(nullptr, *report.m_pReport);
        }
    });
    f.LoadOnly([&](IDataStream& stream) {
        for (int32_t i = 0; i < reports && f.Ok(); ++i) {
            EncounterReport report;
            // A kind that cannot be read becomes -1, whatever the attempt left behind.
            if (!f.Int(nullptr, report.m_Kind))
                report.m_Kind = -1;
            // Of kinds 2, 5, 2 in a saved game, the first 2 and the 5 are kept and the last 2 is
            // skipped; from a peer the last 2 fails the stream. This relies on m_Reports being
            // empty at the start, as it is in the fresh record Load fills.
            const bool twice = std::any_of(m_Reports.begin(), m_Reports.end(), [&](const EncounterReport& r) {
                return r.m_Kind == report.m_Kind;
            });
            report.m_pReport = twice ? nullptr : EncounterReportFactory(report.m_Kind);
            if (!report.m_pReport) {
                LogWarning(
                    "CombatResultRecord::Load: %s a report of kind %d, which has none or has one already\n",
                    stream.UsesLabels() ? "skipping" : "refusing", report.m_Kind);
                if (!stream.UsesLabels()) {
                    stream.MarkFailed();
                    // Leaves only the lambda. The failed stream then makes Load drop the whole
                    // record.
                    return;
                }
                // Reads past the unwanted object, so that the next kind is taken from the right
                // place.
                stream.ReadObject(nullptr, nullptr);
                continue;
            }
            f.Object(nullptr, *report.m_pReport);
            m_Reports.push_back(std::move(report));
        }
    });

    // The flag was read or written earlier in this walk, so both sides agree on whether the block
    // exists. After a failure the flag may be wrong, hence the second test.
    if (m_bHasPlanet && f.Ok()) {
        PlanetState state{m_PlanetState};
        f.Object(nullptr, state);
        f.Object(nullptr, m_PlagueHits);
    }
}

void CombatResultRecord::Save(IDataStream& stream)
{
    WriteFields(stream, *this);
}

void CombatResultRecord::Load(IDataStream& stream)
{
    if (stream.HasFailed())
        return;
    // Reading into a temporary makes the load all or nothing: on damaged data this record keeps
    // its earlier contents.
    CombatResultRecord loaded;
    loaded.ReadAll(stream);
    if (stream.HasFailed()) {
        LogWarning("CombatResultRecord::Load: the record was cut short or damaged; it is ignored\n");
        return;
    }
    *this = std::move(loaded);
}

// Reads straight into this object and can leave it half filled on failure, which is why Load calls
// it on a temporary.
void CombatResultRecord::ReadAll(IDataStream& stream)
{
    ReadFields(stream, *this, {"CombatResultRecord::Load", false});
}
