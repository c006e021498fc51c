// The copies of a player's tree: the shape and state records that keep every
// machine's tree in step, the check value they compare, and the saved form.
#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/Serializers.h"
#include "engine/core/StreamHelpers.h"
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

// Reads a count written by Save. A missing, negative or absurd one can only
// come from a cut or damaged file.
bool ReadCount(IDataStream& stream, const char* label, int32_t& count)
{
    count = 0;
    if (!stream.ReadInt(label, count)) {
        LogWarning("TechTree::Load: %s is missing.\n", label);
        return false;
    }
    if (count < 0 || count > kMaxSerializedCount) {
        LogWarning("TechTree::Load: %s %d is out of range.\n", label, count);
        return false;
    }
    return true;
}

// Techs are saved by name: the index of a tech may differ in another version of
// the tech file. A name the master lacks is reported and its record dropped.
Tech* FindSavedTech(const MasterTechTree* master, const std::string& name)
{
    Tech* tech = master ? master->FindTech(name) : nullptr;
    if (!tech)
        LogWarningLevel(2, "TechTree: Tech %s not found when loading.\n", name.c_str());
    return tech;
}

bool ReadShapes(IDataStream& stream, const MasterTechTree* master, std::vector<TechInitRecord>& out)
{
    int32_t count = 0;
    if (!ReadCount(stream, "NumTechs", count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        if (!StreamReadStdString(stream, "TNm", name)) {
            LogWarning("TechTree::Load: the saved tree ends after %d of %d techs.\n", i, count);
            return false;
        }
        // Save writes a tech it could not name as an empty name alone.
        if (name.empty())
            continue;
        int32_t branches = 0;
        if (!ReadCount(stream, "NumBrs", branches))
            return false;
        TechInitRecord shape;
        for (int32_t b = 0; b < branches; ++b) {
            std::string target;
            if (!StreamReadStdString(stream, "TNm", target)) {
                LogWarning("TechTree::Load: the branches of %s end after %d of %d.\n", name.c_str(), b,
                           branches);
                return false;
            }
            if (target.empty())
                continue;
            if (Tech* targetTech = FindSavedTech(master, target))
                shape.m_BranchTargets.push_back(targetTech->m_Index);
        }
        if (Tech* tech = FindSavedTech(master, name)) {
            shape.m_TechIndex = tech->m_Index;
            out.push_back(std::move(shape));
        }
    }
    return true;
}

bool ReadStates(IDataStream& stream, const MasterTechTree* master, std::vector<TechSyncRecord>& out)
{
    int32_t count = 0;
    if (!ReadCount(stream, "NumTechs", count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        if (!StreamReadStdString(stream, "TNm", name)) {
            LogWarning("TechTree::Load: the saved tree ends after %d of %d tech states.\n", i, count);
            return false;
        }
        if (name.empty())
            continue;
        TechSyncRecord state;
        for (const StateField& field : kTechStateFields) {
            if (!stream.ReadInt(field.m_Label, state.*field.m_pMember)) {
                LogWarning("TechTree::Load: the state of %s is incomplete.\n", name.c_str());
                return false;
            }
        }
        if (Tech* tech = FindSavedTech(master, name)) {
            state.m_TechIndex = tech->m_Index;
            out.push_back(state);
        }
    }
    return true;
}

// Writes a tech by name; one that names no master tech is written as an empty
// name after the two warnings.
bool WriteTechName(IDataStream& stream, const MasterTechTree* master, int32_t index, const char* recordsFrom)
{
    const Tech* tech = master ? master->GetTech(index) : nullptr;
    if (!tech) {
        LogWarningLevel(2, "TechTree: Tech %d not found saving tech tree...\n", index);
        LogWarningLevel(2, "TechTree: ...check TechTree::%s() for errors.\n", recordsFrom);
        stream.WriteString("TNm", "");
        return false;
    }
    stream.WriteString("TNm", tech->m_Name.c_str());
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

void TechTree::GetSync(std::vector<TechSyncRecord>& out) const
{
    for (const auto& te : m_TechList) {
        if (!te)
            continue;
        TechSyncRecord record;
        record.m_TechIndex = te->m_pTech->m_Index;
        record.m_State = te->m_State;
        record.m_ResearchCost = te->m_ResearchCost;
        record.m_ResearchDone = te->m_ResearchDone;
        record.m_AcquiredTurn = te->m_AcquiredTurn;
        record.m_AcquisitionOrder = te->m_AcquisitionOrder;
        record.m_bAdded = te->m_bAdded;
        out.push_back(record);
    }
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

void TechTree::Save(IDataStream& stream)
{
    std::vector<TechInitRecord> shapes;
    GetInit(shapes);
    stream.WriteInt("NumTechs", static_cast<int32_t>(shapes.size()));
    for (const TechInitRecord& shape : shapes) {
        if (!WriteTechName(stream, m_pMaster, shape.m_TechIndex, "GetInit"))
            continue;
        stream.WriteInt("NumBrs", static_cast<int32_t>(shape.m_BranchTargets.size()));
        for (int32_t target : shape.m_BranchTargets)
            WriteTechName(stream, m_pMaster, target, "GetInit");
    }

    std::vector<TechSyncRecord> states;
    GetSync(states);
    stream.WriteInt("NumTechs", static_cast<int32_t>(states.size()));
    for (const TechSyncRecord& state : states) {
        if (!WriteTechName(stream, m_pMaster, state.m_TechIndex, "GetSync"))
            continue;
        for (const StateField& field : kTechStateFields)
            stream.WriteInt(field.m_Label, state.*field.m_pMember);
    }
}

void TechTree::Load(IDataStream& stream)
{
    // The whole saved tree is read into records first: the live tree changes
    // only once all of it has been read.
    std::vector<TechInitRecord> shapes;
    std::vector<TechSyncRecord> states;
    if (!ReadShapes(stream, m_pMaster, shapes) || !ReadStates(stream, m_pMaster, states) ||
        stream.HasFailed()) {
        LogWarning("TechTree::Load: the saved tree is cut short or damaged; the tree is left as it was.\n");
        // Load returns nothing: the stream tells the caller.
        stream.MarkFailed();
        return;
    }
    Clear();
    SetInit(shapes);
    OnEvent(states);
    m_AcquisitionCounter = CountResearched();
}
