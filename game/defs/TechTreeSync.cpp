// The copies of a player's tree: the shape and state records that keep every
// machine's tree in step, the check value they compare, and the saved form.
#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"
#include "engine/net/SyncLog.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/TechTree.h"

#include <string>

namespace {

const char* TechNameOr(const MasterTechTree* master, int32_t index, const char* missing)
{
    const Tech* tech = master ? master->GetTech(index) : nullptr;
    return tech ? tech->m_Name.c_str() : missing;
}

// The saved state of a tech, in stream order: Save and Load both walk this list.
struct StateField {
    const char* m_Label;
    int32_t TechSyncRecord::*m_pMember;
};
constexpr StateField kTechStateFields[] = {
    {"St", &TechSyncRecord::m_State},
    {"TResCost", &TechSyncRecord::m_ResearchCost},
    {"TResDone", &TechSyncRecord::m_ResearchDone},
    {"TAcq", &TechSyncRecord::m_AcquiredTurn},
    {"TiAcq", &TechSyncRecord::m_AcquisitionOrder},
};

// A name the master lacks is reported; its record is dropped.
Tech* FindSavedTech(const MasterTechTree* master, const std::string& name)
{
    Tech* tech = master ? master->FindTech(name) : nullptr;
    if (!tech)
        LogWarningLevel(2, "TechTree: Tech %s not found when loading.\n", name.c_str());
    return tech;
}

// A count written by Save. A missing, negative or absurd one can only come
// from a cut or damaged file: false, logged, the stream failed.
template <class F> bool TechCount(F& f, const char* label, int32_t& count)
{
    const bool found = f.Int(label, count);
    bool ok = found;
    f.LoadOnly([&](IDataStream& stream) {
        if (!found) {
            LogWarning("TechTree::Load: %s is missing.\n", label);
        } else if (count < 0 || count > kMaxSerializedCount) {
            LogWarning("TechTree::Load: %s %d is out of range.\n", label, count);
            ok = false;
        }
        if (!ok)
            stream.MarkFailed();
    });
    return ok;
}

// Techs travel by name: the index of a tech may differ in another version of
// the tech file. One that names no master tech is written as an empty name
// after the two warnings, and nothing more of it follows. Reading, a name the
// master lacks is reported and leaves the index -1. False when the name did not
// arrive (the stream is then failed).
template <class F>
bool TechName(F& f, const MasterTechTree* master, int32_t& index, const char* recordsFrom, std::string& name)
{
    f.SaveOnly([&] {
        const Tech* tech = master ? master->GetTech(index) : nullptr;
        name = tech ? tech->m_Name : "";
        if (!tech) {
            LogWarningLevel(2, "TechTree: Tech %d not found saving tech tree...\n", index);
            LogWarningLevel(2, "TechTree: ...check TechTree::%s() for errors.\n", recordsFrom);
        }
    });
    const bool arrived = f.String("TNm", name);
    f.LoadOnly([&](IDataStream& stream) {
        if (!arrived) {
            stream.MarkFailed();
            return;
        }
        const Tech* tech = name.empty() ? nullptr : FindSavedTech(master, name);
        index = tech ? tech->m_Index : -1;
    });
    return arrived;
}

// A section of the saved tree: "NumTechs", then per tech its name and, for a
// named one, the fields each(record, name) lists. Reading keeps the records of
// the techs the master holds. False when the section did not read whole.
template <class F, class Record, class Each> bool TechSection(F& f, const MasterTechTree* master,
                                                              const char* what, const char* recordsFrom,
                                                              std::vector<Record>& records, Each&& each)
{
    int32_t count = static_cast<int32_t>(records.size());
    if (!TechCount(f, "NumTechs", count))
        return false;
    std::vector<Record> kept;
    for (int32_t i = 0; i < count; ++i) {
        Record read;
        Record* record = &read;
        f.SaveOnly([&] { record = &records[static_cast<size_t>(i)]; });
        std::string name;
        if (!TechName(f, master, record->m_TechIndex, recordsFrom, name)) {
            f.LoadOnly([&] {
                LogWarning("TechTree::Load: the saved tree ends after %d of %d %s.\n", i, count, what);
            });
            return false;
        }
        if (name.empty())
            continue;
        if (!each(*record, name))
            return false;
        f.LoadOnly([&] {
            if (record->m_TechIndex >= 0)
                kept.push_back(std::move(*record));
        });
    }
    f.LoadOnly([&] { records = std::move(kept); });
    return true;
}

} // namespace

void TechTree::GetInit(std::vector<TechInitRecord>& out) const
{
    for (const auto& te : m_TechList) {
        if (!te)
            continue;
        TechInitRecord record;
        record.m_TechIndex = te->m_pTech->m_Index;
        for (const TechBranch* branch : te->m_Allows)
            record.m_BranchTargets.push_back(branch->m_pTo->m_Index);
        out.push_back(std::move(record));
    }
}

namespace {

TechSyncRecord SyncRecordOf(const TechEx& te)
{
    TechSyncRecord record;
    record.m_TechIndex = te.m_pTech->m_Index;
    record.m_State = te.m_State;
    record.m_ResearchCost = te.m_ResearchCost;
    record.m_ResearchDone = te.m_ResearchDone;
    record.m_AcquiredTurn = te.m_AcquiredTurn;
    record.m_AcquisitionOrder = te.m_AcquisitionOrder;
    record.m_bAdded = te.m_bAdded;
    return record;
}

} // namespace

void TechTree::GetSync(std::vector<TechSyncRecord>& out) const
{
    for (const auto& te : m_TechList)
        if (te)
            out.push_back(SyncRecordOf(*te));
}

bool TechTree::ResetFromInit(const std::vector<TechInitRecord>& records)
{
    Clear();
    SetInit(records);
    return true;
}

void TechTree::SetInit(const std::vector<TechInitRecord>& records)
{
    const size_t count = m_pMaster ? static_cast<size_t>(m_pMaster->GetTechCount()) : 0;
    if (m_TechList.size() != count) {
        m_TechList.resize(count);
        m_Visiting.assign(count, false);
    }
    for (const TechInitRecord& record : records) {
        Tech* tech = m_pMaster ? m_pMaster->GetTech(record.m_TechIndex) : nullptr;
        if (!tech) {
            LogWarningLevel(2, "TechTree: SetInit() can't find tech %d.\n", record.m_TechIndex);
            continue;
        }
        auto& slot = m_TechList[static_cast<size_t>(tech->m_Index)];
        if (slot) {
            // Records from a file or a peer may repeat a tech; the first one stands.
            LogWarningLevel(2, "TechTree: SetInit() has tech %d(%s) twice.\n", tech->m_Index,
                            tech->m_Name.c_str());
            continue;
        }
        slot = std::make_unique<TechEx>();
        slot->m_pTech = tech;
        for (int32_t target : record.m_BranchTargets) {
            TechBranch* branch = m_pMaster->FindBranch(tech->m_Index, target);
            if (!branch) {
                LogWarningLevel(2, "TechTree: SetInit() can't find branch from tech %d(%s) to %d(%s).\n",
                                tech->m_Index, tech->m_Name.c_str(), target,
                                TechNameOr(m_pMaster, target, "?"));
                continue;
            }
            slot->m_Allows.push_back(branch);
        }
    }
}

void TechTree::OnEvent(const std::vector<TechSyncRecord>& records)
{
    bool anyAdded = false;
    for (const TechSyncRecord& record : records) {
        TechEx* te = GetTechExByIndex(record.m_TechIndex);
        if (!te) {
            Tech* tech = m_pMaster ? m_pMaster->GetTech(record.m_TechIndex) : nullptr;
            if (!record.m_bAdded || !tech) {
                LogWarningLevel(2, "OnEvent: Cannot sync tech %d(%s).  Tech not available for player.\n",
                                record.m_TechIndex, TechNameOr(m_pMaster, record.m_TechIndex, "?"));
                continue;
            }
            // A tech given to the player outside the grown tree.
            AcquireTech(tech, true, true);
            RefreshBranches();
            anyAdded = true;
            te = GetTechEx(tech);
            if (!te)
                continue;
        }
        te->m_State = record.m_State;
        te->m_ResearchCost = record.m_ResearchCost;
        te->m_ResearchDone = record.m_ResearchDone;
        te->m_AcquiredTurn = record.m_AcquiredTurn;
        te->m_AcquisitionOrder = record.m_AcquisitionOrder;
        te->m_bAdded = record.m_bAdded;
    }
    if (anyAdded)
        RefreshBranches();
}

uint32_t TechTree::ComputeChecksum() const
{
    uint32_t sum = static_cast<uint32_t>(
        SyncLog::LogInt(static_cast<int32_t>(m_TechList.size()), "(int)m_TechList.size()"));
    for (const auto& pTechEx : m_TechList) {
        if (!pTechEx)
            continue;
        sum += static_cast<uint32_t>(SyncLog::LogInt(pTechEx->m_pTech->m_Index, "pTechEx->m_pTech->m_Index"));
        sum += static_cast<uint32_t>(SyncLog::LogInt(pTechEx->m_State, "pTechEx->m_State"));
        sum += static_cast<uint32_t>(SyncLog::LogInt(pTechEx->m_ResearchCost, "pTechEx->m_ResearchCost"));
        sum += static_cast<uint32_t>(SyncLog::LogInt(pTechEx->m_ResearchDone, "pTechEx->m_ResearchDone"));
        sum += static_cast<uint32_t>(
            SyncLog::LogInt(static_cast<int32_t>(pTechEx->m_Allows.size()), "(int)pTechEx->m_Allows.size()"));
        for (const TechBranch* branch : pTechEx->m_Allows)
            sum += static_cast<uint32_t>(SyncLog::LogInt(branch->m_pTo->m_Index, "iToTech"));
    }
    return sum;
}

template <class F> void TechTree::Fields(F& f)
{
    // The whole saved tree is read into records first: the live tree changes
    // only once all of it has been read.
    std::vector<TechInitRecord> shapes;
    std::vector<TechSyncRecord> states;
    f.SaveOnly([&] {
        GetInit(shapes);
        GetSync(states);
    });
    const bool whole =
        TechSection(f, m_pMaster, "techs", "GetInit", shapes,
                    [&](TechInitRecord& shape, const std::string& name) {
                        int32_t branches = static_cast<int32_t>(shape.m_BranchTargets.size());
                        if (!TechCount(f, "NumBrs", branches))
                            return false;
                        std::vector<int32_t> targets;
                        for (int32_t b = 0; b < branches; ++b) {
                            int32_t target = -1;
                            f.SaveOnly([&] { target = shape.m_BranchTargets[static_cast<size_t>(b)]; });
                            std::string targetName;
                            if (!TechName(f, m_pMaster, target, "GetInit", targetName)) {
                                f.LoadOnly([&] {
                                    LogWarning("TechTree::Load: the branches of %s end after %d of %d.\n",
                                               name.c_str(), b, branches);
                                });
                                return false;
                            }
                            if (target >= 0)
                                targets.push_back(target);
                        }
                        f.LoadOnly([&] { shape.m_BranchTargets = std::move(targets); });
                        return true;
                    }) &&
        TechSection(f, m_pMaster, "tech states", "GetSync", states,
                    [&](TechSyncRecord& state, const std::string& name) {
                        for (const StateField& field : kTechStateFields) {
                            if (!f.Int(field.m_Label, state.*field.m_pMember)) {
                                f.LoadOnly([&] {
                                    LogWarning("TechTree::Load: the state of %s is incomplete.\n",
                                               name.c_str());
                                });
                                return false;
                            }
                        }
                        return true;
                    });
    f.LoadOnly([&](IDataStream& stream) {
        if (!whole || stream.HasFailed()) {
            LogWarning(
                "TechTree::Load: the saved tree is cut short or damaged; the tree is left as it was.\n");
            // Load returns nothing: the stream tells the caller.
            stream.MarkFailed();
            return;
        }
        Clear();
        SetInit(shapes);
        OnEvent(states);
        m_AcquisitionCounter = CountResearched();
    });
}

// The field list's own write stays built: the tests hold Save to its bytes.
template void TechTree::Fields<FieldWriter>(FieldWriter&);

void TechTree::Load(IDataStream& stream)
{
    ReadFields(stream, *this, {"TechTree", false});
}

// The writes of Fields, made from the tree itself: the host saves every turn,
// and the records Fields fills first (each name and branch list copied) cost
// more than the writes. A failed write ends the tree where Fields ends it.
void TechTree::Save(IDataStream& stream)
{
    // A tech's name as TechName writes it: empty, after the two warnings, for
    // an index the master lacks; named tells whether its fields follow.
    auto writeName = [&](int32_t index, const char* recordsFrom, bool& named) {
        const Tech* tech = m_pMaster ? m_pMaster->GetTech(index) : nullptr;
        if (!tech) {
            LogWarningLevel(2, "TechTree: Tech %d not found saving tech tree...\n", index);
            LogWarningLevel(2, "TechTree: ...check TechTree::%s() for errors.\n", recordsFrom);
        }
        named = tech && !tech->m_Name.empty();
        return stream.WriteString("TNm", tech ? tech->m_Name.c_str() : "");
    };
    int32_t count = 0;
    for (const auto& te : m_TechList)
        if (te)
            ++count;

    if (!stream.WriteInt("NumTechs", count))
        return;
    for (const auto& te : m_TechList) {
        if (!te)
            continue;
        bool named = false;
        if (!writeName(te->m_pTech->m_Index, "GetInit", named))
            return;
        if (!named)
            continue;
        if (!stream.WriteInt("NumBrs", static_cast<int32_t>(te->m_Allows.size())))
            return;
        for (const TechBranch* branch : te->m_Allows) {
            bool targetNamed = false;
            if (!writeName(branch->m_pTo->m_Index, "GetInit", targetNamed))
                return;
        }
    }

    if (!stream.WriteInt("NumTechs", count))
        return;
    for (const auto& te : m_TechList) {
        if (!te)
            continue;
        bool named = false;
        if (!writeName(te->m_pTech->m_Index, "GetSync", named))
            return;
        if (!named)
            continue;
        const TechSyncRecord state = SyncRecordOf(*te);
        for (const StateField& field : kTechStateFields)
            if (!stream.WriteInt(field.m_Label, state.*field.m_pMember))
                return;
    }
}
