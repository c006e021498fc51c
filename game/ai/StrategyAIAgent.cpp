/*
 * Turns the computer player's memory, held in an AIPlayerContext, into a stream form and back, and
 * also folds that context into one sum for the sync log. Save writes the context key by key; Load
 * reads the keys in the same order into a separate State, and ApplyToContext later moves that
 * State into the context, so a stream that fails on the way leaves no State to apply. Small
 * ISerializable adapters wrap references to the fields, one class for both directions. Tasks and
 * other unfinished work travel through WorkingMemory and SavedTask. The client's random source
 * goes last, since rebuilding the rest may draw from it.
 */
#include "game/ai/StrategyAIAgent.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/Serializers.h"
#include "engine/core/StreamHelpers.h"
#include "engine/core/WrittenForm.h"
#include "engine/net/SyncLog.h"
#include "game/ai/AIEventMedium.h"
#include "game/ai/AINodeSubgraph.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AIResearch.h"
#include "game/ai/AITask.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <bit>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using DesignKey = AIDesignNameGen::DesignKey;
using AssignedName = std::pair<DesignKey, std::string>;

// --- Small children of the stream form ---

// (int child, unlabelled float): the turn priorities and per-player values.
template <typename Key> struct KeyFloatElement {
    static constexpr const char* kName = "StrategyAIAgent: key-value list";
    // Key and value go out without labels, so their order alone tells them apart: key first, then
    // float, exactly as Read takes them.
    static bool Write(IDataStream& s, std::pair<Key, float>& entry)
    {
        ValueSerializer<Key> key(entry.first);
        s.WriteObject(nullptr, &key);
        return s.WriteFloat(nullptr, entry.second);
    }
    static bool Read(IDataStream& s, std::pair<Key, float>& entry)
    {
        ValueSerializer<Key> key(entry.first);
        // The short circuit leaves the float unread once the key has failed. HasFailed is asked
        // last, so a failure marked on the stream while the key was loading counts as well.
        return s.ReadObject(nullptr, &key) && s.ReadFloat(nullptr, entry.second) && !s.HasFailed();
    }
};

// The (pid, trn) child.
class PlayerTurnChild : public ISerializable {
public:
    // Holds a reference and no copy, so the entry must outlive the child. The element structs make
    // the child on the stack for the length of one stream call.
    explicit PlayerTurnChild(std::pair<uint32_t, int32_t>& entry) : m_Entry(entry) {}
    void Save(IDataStream& s) override
    {
        // The id is unsigned but the stream takes a signed integer. The casts keep the bits in
        // both directions: 0xFFFFFFFF is written as -1, and Load turns -1 back into 0xFFFFFFFF.
        s.WriteInt("pid", static_cast<int32_t>(m_Entry.first));
        s.WriteInt("trn", m_Entry.second);
    }
    void Load(IDataStream& s) override
    {
        // ReadInt fills a signed variable, so the unsigned id goes through a local. It starts at
        // 0, which is the id an entry without "pid" ends up with.
        int32_t player = 0;
        s.ReadInt("pid", player);
        m_Entry.first = static_cast<uint32_t>(player);
        s.ReadInt("trn", m_Entry.second);
    }

private:
    std::pair<uint32_t, int32_t>& m_Entry;
};
struct PlayerTurnElement {
    static constexpr const char* kName = "StrategyAIAgent: player-turn list";
    static bool Write(IDataStream& s, std::pair<uint32_t, int32_t>& entry)
    {
        PlayerTurnChild child(entry);
        return s.WriteObject(nullptr, &child);
    }
    static bool Read(IDataStream& s, std::pair<uint32_t, int32_t>& entry)
    {
        PlayerTurnChild child(entry);
        return s.ReadObject(nullptr, &child) && !s.HasFailed();
    }
};

// The streak child.
class StreakChild : public ISerializable {
public:
    explicit StreakChild(AIPlayerContext::EncounterStreak& streak) : m_Streak(streak) {}
    void Save(IDataStream& s) override
    {
        s.WriteInt("sid", static_cast<int32_t>(m_Streak.m_SystemId));
        s.WriteInt("tn0", m_Streak.m_FirstTurn);
        s.WriteInt("tn1", m_Streak.m_LastTurn);
    }
    void Load(IDataStream& s) override
    {
        // Same detour through a signed local as for the player ids; the two turns are signed
        // already and are read straight into the streak.
        int32_t system = 0;
        s.ReadInt("sid", system);
        m_Streak.m_SystemId = static_cast<uint32_t>(system);
        s.ReadInt("tn0", m_Streak.m_FirstTurn);
        s.ReadInt("tn1", m_Streak.m_LastTurn);
    }

private:
    AIPlayerContext::EncounterStreak& m_Streak;
};
struct StreakElement {
    static constexpr const char* kName = "StrategyAIAgent: encounter streaks";
    static bool Write(IDataStream& s, AIPlayerContext::EncounterStreak& streak)
    {
        StreakChild child(streak);
        return s.WriteObject(nullptr, &child);
    }
    static bool Read(IDataStream& s, AIPlayerContext::EncounterStreak& streak)
    {
        StreakChild child(streak);
        return s.ReadObject(nullptr, &child) && !s.HasFailed();
    }
};

// An aid record of the diplomacy ("AIAid", a key of our own).
class AidChild : public ISerializable {
public:
    explicit AidChild(AIPlayerContext::AidRecord& record) : m_Record(record) {}
    void Save(IDataStream& s) override
    {
        s.WriteInt("trn", m_Record.m_Turn);
        s.WriteInt("pid", static_cast<int32_t>(m_Record.m_PlayerId));
        // The two words are stored as they stand; nothing here gives them a meaning, so a change
        // to what they hold needs no change to this child.
        s.WriteInt("w0", m_Record.m_Words[0]);
        s.WriteInt("w1", m_Record.m_Words[1]);
    }
    void Load(IDataStream& s) override
    {
        int32_t player = 0;
        s.ReadInt("trn", m_Record.m_Turn);
        s.ReadInt("pid", player);
        m_Record.m_PlayerId = static_cast<uint32_t>(player);
        s.ReadInt("w0", m_Record.m_Words[0]);
        s.ReadInt("w1", m_Record.m_Words[1]);
    }

private:
    AIPlayerContext::AidRecord& m_Record;
};
struct AidElement {
    static constexpr const char* kName = "StrategyAIAgent: aid records";
    static bool Write(IDataStream& s, AIPlayerContext::AidRecord& record)
    {
        AidChild child(record);
        return s.WriteObject(nullptr, &child);
    }
    static bool Read(IDataStream& s, AIPlayerContext::AidRecord& record)
    {
        AidChild child(record);
        return s.ReadObject(nullptr, &child) && !s.HasFailed();
    }
};

// The int-pair child: a design's two-word key.
class IntPairChild : public ISerializable {
public:
    explicit IntPairChild(DesignKey& key) : m_Key(key) {}
    void Save(IDataStream& s) override
    {
        // Neither word has a label, so even a labelled stream tells them apart by order alone.
        // Save and Load must keep first before second, or a design would come back under a swapped
        // key.
        s.WriteInt(nullptr, m_Key.first);
        s.WriteInt(nullptr, m_Key.second);
    }
    void Load(IDataStream& s) override
    {
        s.ReadInt(nullptr, m_Key.first);
        s.ReadInt(nullptr, m_Key.second);
    }

private:
    DesignKey& m_Key;
};

// "AIDNG": the assigned design names only.
class DesignNamesChild : public ISerializable {
public:
    explicit DesignNamesChild(std::vector<AssignedName>& names) : m_Names(names) {}
    void Save(IDataStream& s) override
    {
        // The count goes first because Load runs its loop by it. The names follow as "dnid" and
        // "dnnm" in turn, the same two labels for each entry, so the order of the entries carries
        // meaning.
        s.WriteInt("dnnc", static_cast<int32_t>(m_Names.size()));
        for (AssignedName& entry : m_Names) {
            IntPairChild key(entry.first);
            s.WriteObject("dnid", &key);
            s.WriteString("dnnm", entry.second.c_str());
        }
    }
    void Load(IDataStream& s) override
    {
        // ReadState hands over a list already filled with the context's assigned names. Without
        // this they would stay in front of the loaded ones, and names present in both would be
        // listed twice.
        m_Names.clear();
        int32_t count = 0;
        s.ReadInt("dnnc", count);
        // Checked before the loop, so a damaged count cannot make the list grow without bound. The
        // limit itself still passes; one more, or -1, fails the stream and with it the whole load.
        if (count < 0 || count > StrategyAIAgent::kMaxDesignNames) {
            LogWarning("StrategyAIAgent: ReadFromStream: %d design names claimed.\n", count);
            s.MarkFailed();
            return;
        }
        for (int32_t i = 0; i < count && !s.HasFailed(); ++i) {
            AssignedName entry;
            // The child refers into entry, so entry may be moved into the list only after the last
            // read through it.
            IntPairChild key(entry.first);
            s.ReadObject("dnid", &key);
            StreamReadStdString(s, "dnnm", entry.second);
            m_Names.push_back(std::move(entry));
        }
    }

private:
    std::vector<AssignedName>& m_Names;
};

// What the AI keeps of a battle's result ("CRPlSv2"): the report and its own
// side's reports of the participants.
class CombatResultChild : public ISerializable {
public:
    explicit CombatResultChild(AICombatRecord& record) : m_Record(record) {}
    void Save(IDataStream& s) override
    {
        s.WriteObject("Rep", &m_Record.m_Report);
        RecordVectorSerializer<TacticalReport> enemies(m_Record.m_Enemies, StrategyAIAgent::kMaxChildEntries);
        s.WriteObject("Enemies", &enemies);
    }
    void Load(IDataStream& s) override
    {
        s.ReadObject("Rep", &m_Record.m_Report);
        RecordVectorSerializer<TacticalReport> enemies(m_Record.m_Enemies, StrategyAIAgent::kMaxChildEntries);
        s.ReadObject("Enemies", &enemies);
    }

private:
    AICombatRecord& m_Record;
};

// "CmbR": one combat record.
class CombatRecordChild : public ISerializable {
public:
    explicit CombatRecordChild(AICombatRecord& record) : m_Record(record) {}
    void Save(IDataStream& s) override
    {
        s.WriteInt("CRTrn", m_Record.m_Turn);
        s.WriteBool("CRPce", m_Record.m_bMarked);
        ValueSerializer<uint32_t> system(m_Record.m_SystemId);
        s.WriteObject("CRSys", &system);
        // Wraps the same record as this child: turn, mark and system lie directly under "CmbR",
        // while the report and the enemies lie one level deeper under "CRPlSv2".
        CombatResultChild result(m_Record);
        s.WriteObject("CRPlSv2", &result);
    }
    void Load(IDataStream& s) override
    {
        s.ReadInt("CRTrn", m_Record.m_Turn);
        s.ReadBool("CRPce", m_Record.m_bMarked);
        ValueSerializer<uint32_t> system(m_Record.m_SystemId);
        s.ReadObject("CRSys", &system);
        // Older forms of the result, read into nothing.
        if (s.UsesLabels()) {
            // Streams written by Save hold neither old label, so the warning is suppressed before
            // each of the two reads. Positional streams skip the block, because there a read would
            // take the entry that belongs to "CRPlSv2".
            s.SuppressMissingLabelWarning();
            s.ReadObject("CRCmb", nullptr);
            s.SuppressMissingLabelWarning();
            s.ReadObject("CRPlS", nullptr);
        }
        CombatResultChild result(m_Record);
        s.ReadObject("CRPlSv2", &result);
    }

private:
    AICombatRecord& m_Record;
};

// An AI record as a child object.
class RecordChild : public ISerializable {
public:
    // Passes both directions on to the record's own Save and Load, which lets a record stand where
    // the stream wants an ISerializable.
    explicit RecordChild(AIRecord& record) : m_Record(record) {}
    void Save(IDataStream& s) override { m_Record.Save(s); }
    void Load(IDataStream& s) override { m_Record.Load(s); }

private:
    AIRecord& m_Record;
};

// A legacy key: read past on the labelled streams (a positional stream never
// held one).
void SkipLegacy(IDataStream& s, const char* label)
{
    if (!s.UsesLabels())
        return;
    s.SuppressMissingLabelWarning();
    // With no target given, the object's content is dropped if the label is there, and nothing is
    // reported if it is not.
    s.ReadObject(label, nullptr);
}

// Reads a count; false, the stream failed, when it is out of range. present
// tells whether the stream held it.
bool ReadCount(IDataStream& s, const char* label, int32_t maxCount, int32_t& count, bool* present = nullptr)
{
    // Zeroed first, so a missing label yields an empty list. ReadState uses one variable for
    // several lists, and the count of the list before would otherwise carry over.
    count = 0;
    if (present)
        s.SuppressMissingLabelWarning();
    // A caller that passes present accepts a missing label and can tell it from a stored zero,
    // which count alone would not show.
    const bool found = s.ReadInt(label, count);
    if (present)
        *present = found;
    // Both ends are valid: with a maxCount of 100, the counts 0 and 100 pass, while -1 and 101
    // fail the stream. A stream that had failed earlier also gives false at the end, even when the
    // number is in range.
    if (count < 0 || count > maxCount) {
        LogWarning("StrategyAIAgent: ReadFromStream: %s %d is out of range (at most %d).\n", label, count,
                   maxCount);
        s.MarkFailed();
        return false;
    }
    return !s.HasFailed();
}

uint32_t LogFloat(float value, const char* label)
{
    // Logs the bits of the float and not a rounded number, so two values that differ in the last
    // bit give different entries. 1.0f, for example, is logged as 0x3F800000.
    return SyncLog::LogPointer(std::bit_cast<uint32_t>(value), label);
}

uint32_t LogSectionId(const SectionDictionary::Section* section, const char* label)
{
    // Logs a section by species and number instead of its address, which would differ between
    // machines. A null section is logged as 0 and 0, so empty slots in the section arrays need no
    // check by the caller.
    return SyncLog::LogChild(
        [section] {
            // The species is logged in a statement of its own: C++ does not fix which operand of +
            // is evaluated first, and two log calls in one sum could land in either order.
            uint32_t sum =
                static_cast<uint32_t>(SyncLog::LogInt(section ? section->m_Species : 0, "m_Species"));
            return sum + static_cast<uint32_t>(SyncLog::LogInt(section ? section->m_Number : 0, "m_Number"));
        },
        label);
}

// A task as saved: its type, its serial and the fields its class keeps (the
// others stay at their defaults).
struct SavedTask {
    // Picks the class that Make builds. The fields below are filled by class, and those a class
    // does not use keep their defaults in the stream.
    int32_t m_Type = -1;
    int32_t m_Serial = 0;
    uint32_t m_Source = 0;
    uint32_t m_Target = 0;
    uint32_t m_Aux = 0;
    // Tells a task without a node list from one with an empty list, since m_Nodes is empty in both
    // cases.
    bool m_bHasNodes = false;
    std::vector<uint32_t> m_Nodes;
    std::vector<uint32_t> m_Fleets;
    int32_t m_StartTurn = -1;
    int32_t m_GiveUp = 0;
    int32_t m_Role = 0;
    int32_t m_TurnStamp = -1;
    int32_t m_Flag = 0;

    // Names key, field and limit once for both directions: f is either the writer or the reader.
    // On a stream without labels the order of these lines is the format itself, so moving one
    // breaks what was saved before.
    template <class F> void Fields(F& f)
    {
        f.Int("ty", m_Type);
        f.Int("sr", m_Serial);
        f.Int("src", m_Source);
        f.Int("tgt", m_Target);
        f.Int("aux", m_Aux);
        f.Bool("hn", m_bHasNodes);
        f.Vector("nds", m_Nodes, StrategyAIAgent::kMaxChildEntries);
        f.Vector("fls", m_Fleets, StrategyAIAgent::kMaxChildEntries);
        f.Int("st", m_StartTurn);
        f.Int("gu", m_GiveUp);
        f.Int("rl", m_Role);
        f.Int("ts", m_TurnStamp);
        f.Int("fl", m_Flag);
    }

    static SavedTask From(const AITask& task)
    {
        SavedTask saved;
        saved.m_Type = task.GetType();
        saved.m_Serial = task.GetSerial();
        // This first chain goes by base class and takes what the constructors need: source,
        // target, nodes or fleets. A task that matches no branch keeps 0 for source and target.
        if (const auto* t = dynamic_cast<const AITSourceTargetTask*>(&task)) {
            saved.m_Source = t->m_Source;
            saved.m_Target = t->m_Target;
        } else if (const auto* t = dynamic_cast<const AITTargetTask*>(&task)) {
            saved.m_Target = t->m_Target;
        } else if (const auto* t = dynamic_cast<const AITNodeListTask*>(&task)) {
            saved.m_bHasNodes = t->m_Nodes.has_value();
            if (t->m_Nodes)
                saved.m_Nodes = *t->m_Nodes;
        } else if (const auto* t = dynamic_cast<const AITRespondTask*>(&task)) {
            saved.m_Target = t->m_Target;
            saved.m_Fleets = t->m_Fleets;
        }
        // Asked of each task whatever its class, but Make hands it on for the mining return alone.
        // A saved source 4, target 9 and aux 2 come back as AITMiningReturn(4, 9, 2).
        saved.m_Aux = task.GetAux();
        // The second chain takes the fields that single classes add. Make tests these classes in
        // the same order, so a class that matched two branches would still be saved and restored
        // through the same one. A new task field needs a line in both chains.
        if (const auto* t = dynamic_cast<const AITEscortGateInvade*>(&task)) {
            saved.m_StartTurn = t->m_StartTurn;
            saved.m_GiveUp = t->m_GiveUp;
        } else if (const auto* t = dynamic_cast<const AITInvade*>(&task)) {
            saved.m_Role = t->m_PlanetAttackRole;
            saved.m_StartTurn = t->m_StartTurn;
            saved.m_GiveUp = t->m_GiveUp;
        } else if (const auto* t = dynamic_cast<const AITInvadeGate*>(&task)) {
            saved.m_Role = t->m_PlanetAttackRole;
            saved.m_StartTurn = t->m_StartTurn;
        } else if (const auto* t = dynamic_cast<const AITColonizeAt*>(&task)) {
            saved.m_TurnStamp = t->m_TurnStamp;
        } else if (const auto* t = dynamic_cast<const AITAttackBlockade*>(&task)) {
            saved.m_Flag = t->m_Flag;
        }
        return saved;
    }

    // The task again; null for a type without a class. The invasion classes
    // toss for their attack role when made: the loaded client's source is
    // put back after the tasks.
    std::unique_ptr<AITask> Make(const AIPlayerContext& context) const
    {
        std::unique_ptr<AITask> task;
        // Short names for the two ids handed to the constructors. The cases that pass t alone
        // belong to tasks that have just a target, or a target and fleets.
        const uint32_t s = m_Source, t = m_Target;
        switch (m_Type) {
        case AITASK_STEAMROLL:
            task = std::make_unique<AITSteamroll>();
            break;
        case AITASK_EXPLORE:
            task = std::make_unique<AITExplore>(s, t);
            break;
        case AITASK_EXPLORE_IN_FORCE:
            task = std::make_unique<AITExploreInForce>(s, t);
            break;
        case AITASK_ESCORT_GATE:
            task = std::make_unique<AITEscortGate>(s, t);
            break;
        case AITASK_ESCORT_GATE_INVADE:
            task = std::make_unique<AITEscortGateInvade>(s, t);
            break;
        case AITASK_ESCORT_GATE_INVADE_GOAL:
            task = std::make_unique<AITEscortGateInvadeGoal>(s, t);
            break;
        case AITASK_DEPLOY_GATE_AT:
            task = std::make_unique<AITDeployGateAt>(t);
            break;
        case AITASK_COLONIZE:
            task = std::make_unique<AITColonize>(s, t);
            break;
        case AITASK_COLONIZE_GOAL:
            task = std::make_unique<AITColonizeGoal>(s, t);
            break;
        case AITASK_COLONIZE_AT:
            task = std::make_unique<AITColonizeAt>(t);
            break;
        case AITASK_INVADE:
            task = std::make_unique<AITInvade>(s, t);
            break;
        case AITASK_INVADE_GATE:
            task = std::make_unique<AITInvadeGate>(s, t);
            break;
        case AITASK_INVADE_GOAL:
            task = std::make_unique<AITInvadeGoal>(s, t);
            break;
        case AITASK_DEFEND_COLONY_INCOMING:
            task = std::make_unique<AITDefendColonyIncoming>(s, t);
            break;
        case AITASK_DEFEND_GATE_INCOMING:
            task = std::make_unique<AITDefendGateIncoming>(s, t);
            break;
        case AITASK_KILL_EASTER_EGG:
            task = std::make_unique<AITKillEasterEgg>(s, t);
            break;
        case AITASK_INTERCEPT_ENEMY:
            task = std::make_unique<AITInterceptEnemy>(s, t);
            break;
        case AITASK_MINING:
            task = std::make_unique<AITMining>(s, t);
            break;
        case AITASK_MINING_RETURN:
            task = std::make_unique<AITMiningReturn>(s, t, m_Aux);
            break;
        case AITASK_ATTACK_BLOCKADE:
            // The flag goes in through the constructor, which is why the casts after the switch
            // have no branch for this class. It is stored as a 32-bit integer and narrowed to a
            // byte here.
            task = std::make_unique<AITAttackBlockade>(&context, s, t, static_cast<uint8_t>(m_Flag));
            break;
        case AITASK_ADVANCE_IDLE_SHIPS:
            task = std::make_unique<AITAdvanceIdleShips>();
            break;
        case AITASK_STOCK_FREIGHTERS:
            task = std::make_unique<AITStockFreighters>(s, t);
            break;
        case AITASK_RESPOND_ATTACK_SYSTEM:
            // The respond tasks likewise get their saved fleets at once, through the constructor,
            // and need no later step.
            task = std::make_unique<AITRespondAttackSystem>(t, m_Fleets);
            break;
        case AITASK_RESPOND_DEFEND_SYSTEM:
            task = std::make_unique<AITRespondDefendSystem>(t, m_Fleets);
            break;
        default:
            // An unknown type costs one task and not the whole load: the stream stays good, and
            // ApplyWorkingMemory skips the null.
            LogWarning("StrategyAIAgent: ReadFromStream: a task of type %d has no class; dropped.\n", m_Type);
            return nullptr;
        }
        // The list is set only if the saved task had one. Otherwise m_Nodes stays as the
        // constructor left it, and an absent list does not turn into an empty one.
        if (auto* list = dynamic_cast<AITNodeListTask*>(task.get()); list && m_bHasNodes)
            list->m_Nodes = m_Nodes;
        // What the constructors do not take is written over the fresh task. For the invasion
        // classes this replaces the attack role just tossed for, so the task keeps the role it had
        // when saved.
        if (auto* gate = dynamic_cast<AITEscortGateInvade*>(task.get())) {
            gate->m_StartTurn = m_StartTurn;
            gate->m_GiveUp = static_cast<uint8_t>(m_GiveUp);
        } else if (auto* invade = dynamic_cast<AITInvade*>(task.get())) {
            invade->m_PlanetAttackRole = m_Role;
            invade->m_StartTurn = m_StartTurn;
            invade->m_GiveUp = static_cast<uint8_t>(m_GiveUp);
        } else if (auto* invadeGate = dynamic_cast<AITInvadeGate*>(task.get())) {
            invadeGate->m_PlanetAttackRole = m_Role;
            invadeGate->m_StartTurn = m_StartTurn;
        } else if (auto* colonize = dynamic_cast<AITColonizeAt*>(task.get())) {
            colonize->m_TurnStamp = m_TurnStamp;
        }
        return task;
    }
};

// The client's random source as a child object.
class RandomChild : public ISerializable {
public:
    explicit RandomChild(RandomSource& random) : m_Random(random) {}
    void Save(IDataStream& s) override { m_Random.SaveState(s); }
    void Load(IDataStream& s) override
    {
        // A generator state that cannot be read fails the whole stream, so Load drops everything
        // instead of pairing the saved tasks with another run of random numbers.
        if (!m_Random.LoadState(s))
            s.MarkFailed();
    }

private:
    RandomSource& m_Random;
};

} // namespace

// What the AI works with from turn to turn besides the state above (keys of
// our own, "AIWork"): its tasks and the ships, builds and plans they hold,
// its goals and alarms, and the turn's choices made before the save, so that
// a loaded game goes on as the game it was saved from.
// The longest message body kept of a turn's preparation.
constexpr int32_t kMaxPreparedSendBytes = 1 << 20;

// Both a snapshot for Save and a landing place for ReadState. Plain values are copied in and out
// one by one, while the containers are swapped in by Save and moved out by ApplyWorkingMemory, so
// a new member needs a line here, in Fields, in Save and in ApplyWorkingMemory.
struct StrategyAIAgent::WorkingMemory {
    int32_t m_FavouriteWeaponFamily = 10;
    int32_t m_FirstTurn = 0;
    int32_t m_ActiveTurns = 0;
    bool m_bOutOfMoney = false;
    int32_t m_FleetSizeTurn = -1;
    int32_t m_FleetSize = 0;
    int32_t m_FleetCeiling = 0;
    bool m_bConstructionSuspended = false;
    // Kept beside the tasks so that numbering goes on after a load from the saved value and not
    // from the highest serial still in the list.
    int32_t m_LastTaskSerial = 0;
    // The tasks in their saved form, since the context holds them as pointers to many classes,
    // which no stream can write directly.
    std::vector<SavedTask> m_Tasks;
    std::vector<std::pair<int32_t, uint32_t>> m_TaskFleets;
    std::vector<uint32_t> m_BusyFleets;
    std::map<uint32_t, int32_t> m_ShipIdleTurns;
    std::vector<AIBuildRef> m_ReservedBuilds;
    std::vector<AIBuildPlan> m_DeferredPlans;
    std::vector<AIPlayerContext::BlockadeReport> m_BlockadeReports;
    std::map<uint32_t, float> m_SystemGoalFactors;
    std::vector<uint32_t> m_PanicSystems;
    std::vector<AIPlayerContext::EventNote> m_EventNotes;
    int32_t m_PreparedSendsTurn = -1;
    std::vector<AIPlayerContext::PreparedSend> m_PreparedSends;
    // The client's player's object id counter, which those messages moved.
    uint32_t m_LastObjectId = 0;

    // Shared by FieldWriter and FieldReader, so one list of keys serves both. In the lambdas w
    // stands for either, and the references they get are written from when saving and filled when
    // loading.
    template <class F> void Fields(F& f)
    {
        constexpr int32_t most = StrategyAIAgent::kMaxChildEntries;
        f.Int("fwf", m_FavouriteWeaponFamily);
        f.Int("ft", m_FirstTurn);
        f.Int("act", m_ActiveTurns);
        f.Bool("oom", m_bOutOfMoney);
        f.Int("fst", m_FleetSizeTurn);
        f.Int("fsz", m_FleetSize);
        f.Int("fce", m_FleetCeiling);
        f.Bool("csus", m_bConstructionSuspended);
        f.Int("lts", m_LastTaskSerial);
        f.Vector("tsk", m_Tasks, most);
        // The first number of each pair is stored as it is, so it can match a loaded task only
        // because ApplyWorkingMemory attaches the tasks under their old serials.
        f.List("ntf", m_TaskFleets, most, [](auto& w, std::pair<int32_t, uint32_t>& pair) {
            w.Int("tfs", pair.first);
            w.Int("tff", pair.second);
        });
        f.Vector("busy", m_BusyFleets, most);
        f.Map("nidl", m_ShipIdleTurns, most, [](auto& w, uint32_t& ship, int32_t& turns) {
            w.Int("ids", ship);
            w.Int("idt", turns);
        });
        // Reserved builds, deferred plans and blockade reports name their task by serial and not
        // by pointer, so they can be written in any order relative to the tasks.
        f.List("nrsv", m_ReservedBuilds, most, [](auto& w, AIBuildRef& build) {
            w.Int("rsy", build.m_SystemId);
            w.Int("ror", build.m_OrderId);
            w.Int("rcl", build.m_ShipClass);
            w.Int("rts", build.m_TaskSerial);
        });
        f.List("ndpl", m_DeferredPlans, most, [](auto& w, AIBuildPlan& plan) {
            w.Int("pts", plan.m_TaskSerial);
            w.Int("pst", plan.m_SiteId);
            w.Int("pfl", plan.m_Flag);
            w.Int("pcl", plan.m_ShipClass);
            w.Int("prl", plan.m_Role);
            w.Int("pdf", plan.m_DesignFlags);
            w.Int("pex", plan.m_Extra);
            w.Int("ppt", plan.m_Points);
            w.Float("pmr", plan.m_MinRange);
        });
        f.List("nblk", m_BlockadeReports, most, [](auto& w, AIPlayerContext::BlockadeReport& report) {
            w.Int("btn", report.m_Turn);
            w.Int("bts", report.m_TaskSerial);
            w.Int("bnd", report.m_NodeId);
        });
        f.Map("ngol", m_SystemGoalFactors, most, [](auto& w, uint32_t& system, float& factor) {
            w.Int("gsy", system);
            w.Float("gfc", factor);
        });
        f.Vector("pnc", m_PanicSystems, most);
        f.List("nnot", m_EventNotes, most, [](auto& w, AIPlayerContext::EventNote& note) {
            w.Int("ntn", note.m_Turn);
            w.Int("nob", note.m_ObjectId);
            w.Int("nvl", note.m_Value);
        });
        f.Int("pst", m_PreparedSendsTurn);
        f.List("npsn", m_PreparedSends, most, [](auto& w, AIPlayerContext::PreparedSend& sent) {
            w.String("pstp", sent.m_Type);
            // The bytes travel as integers.
            std::vector<int32_t> body(sent.m_Body.begin(), sent.m_Body.end());
            // The limit counts entries of the integer list, one for each byte of the body: 1 << 20
            // is 1,048,576 bytes.
            w.Vector("psbd", body, kMaxPreparedSendBytes);
            // When loading, this is the step that fills the message, narrowing each integer back
            // to a byte. When saving, it puts back the same bytes that were copied out, so the
            // body is unchanged.
            sent.m_Body.assign(body.begin(), body.end());
        });
        f.Int("loid", m_LastObjectId);
    }
};

// The state as read, given to the context only when read whole. Fields start
// as the context's values: a key the stream lacks leaves them.
struct StrategyAIAgent::State {
    AttribMap m_Attribs;
    std::vector<std::pair<int32_t, float>> m_TurnPriorities;
    AISysSit m_Situation;
    std::vector<std::pair<uint32_t, float>> m_PlayerValues;
    std::vector<std::pair<uint32_t, int32_t>> m_AllyRequestTurns;
    // Left empty and not taken from the context, because its reading loop appends: context entries
    // would stay in front of the loaded ones. The same holds for the combat records, conquered
    // systems, attitudes and themes below.
    std::vector<std::pair<uint32_t, int32_t>> m_Backstabs;
    std::vector<AssignedName> m_AssignedNames;
    uint32_t m_HolyWarTarget = 0;
    int32_t m_LastIdleDesignRetirement = 0;
    std::vector<uint32_t> m_NonAggressionLatch;
    int32_t m_LastNeedForNonAggroTurn = 0;
    int32_t m_LastNeedForAllyTurn = 0;
    std::vector<AICombatRecord> m_CombatRecords;
    std::vector<AIPlayerContext::ConqueredSystem> m_ConqueredSystems;
    std::vector<std::pair<uint32_t, float>> m_Attitudes;
    // Tells a stream without themes from one that holds a count of zero. The first makes
    // ApplyToContext choose new themes; the second gives the AI an empty list.
    bool m_bThemesRead = false;
    std::vector<int32_t> m_ResearchThemes;
    int32_t m_FirstColoniseTurn = 0;
    std::vector<AIPlayerContext::EncounterStreak> m_EncounterStreaks;
    std::vector<std::pair<uint32_t, int32_t>> m_RelationChanges;
    std::vector<AIPlayerContext::AidRecord> m_AidRecords;
    AIInbox m_Inbox;
    // Guards m_Work: while it is false, the members there are mere defaults and must not reach the
    // context.
    bool m_bWorkRead = false;
    WorkingMemory m_Work;
    bool m_bRandomRead = false;
    // The seed is a placeholder. The generator reaches the client only when m_bRandomRead is set,
    // so a stream without "AIRnd" does not reset the client to this value.
    RandomSource m_Random{0};
};

StrategyAIAgent::StrategyAIAgent(AIPlayerContext* context) : m_pContext(context)
{
    // The agent shares ownership of the context through its reference count: this reference is
    // given back in the destructor, and a null context is allowed throughout.
    if (m_pContext)
        m_pContext->AddRef();
}

StrategyAIAgent::~StrategyAIAgent()
{
    // The unapplied state goes first, while the context is still held.
    m_pState.reset();
    if (m_pContext)
        m_pContext->Release();
}

// Writes the context in a fixed order that ReadState follows key for key. Without a context
// nothing at all is written, not even empty lists. The method is not const towards the context: it
// lends its containers out for part of the write.
void StrategyAIAgent::Save(IDataStream& s)
{
    if (!m_pContext) {
        LogWarning("StrategyAIAgent::Save: no AI context\n");
        return;
    }
    AIPlayerContext& c = *m_pContext;

    AttribMapStreamer attribs(c.m_Attribs);
    s.WriteObject("AIAttr", &attribs);
    VectorSerializer<std::pair<int32_t, float>, KeyFloatElement<int32_t>> priorities(c.m_TurnPriorities);
    s.WriteObject("AITurnPris", &priorities);
    s.WriteObject("AISit", &c.m_Situation);
    VectorSerializer<std::pair<uint32_t, float>, KeyFloatElement<uint32_t>> playerValues(c.m_PlayerValues);
    s.WriteObject("AIPlyHat", &playerValues);
    VectorSerializer<std::pair<uint32_t, int32_t>, PlayerTurnElement> allyRequests(c.m_AllyRequestTurns);
    s.WriteObject("prs2", &allyRequests);

    // Written flat, as a count and then repeated label pairs, and not as a child object. The count
    // must therefore match the number of pairs exactly, or the keys after it would be read out of
    // step.
    s.WriteInt("NBStab", static_cast<int32_t>(c.m_Backstabs.size()));
    for (const auto& [player, turn] : c.m_Backstabs) {
        s.WriteInt("BStabPl", static_cast<int32_t>(player));
        s.WriteInt("BStabTn", turn);
    }
    // A copy of the generator's assigned list, which the child then refers to. The names still
    // available are not saved; ApplyToContext works them out again with Reconcile.
    std::vector<AssignedName> assigned = c.m_pDesignNameGen->GetAssigned();
    DesignNamesChild names(assigned);
    s.WriteObject("AIDNG", &names);
    s.WriteInt("AIHolyWar", static_cast<int32_t>(c.m_RezidJihadVsPlayerID));
    s.WriteInt("SDFlT", c.m_LastIdleDesignRetirement);

    std::vector<uint32_t> latch = c.m_NonAggressionLatch;
    BoxedValueVectorSerializer<uint32_t> latchChild(latch);
    s.WriteObject("nalat", &latchChild);
    s.WriteInt("lnat", c.m_LastNeedForNonAggroTurn);
    s.WriteInt("lat", c.m_LastNeedForAllyTurn);

    // The client's systems that are still there, in the client's order.
    std::vector<StarSystem*> systems;
    if (c.m_pClient)
        for (int32_t i = 0; i < c.m_pClient->GetSystemCount(); ++i)
            if (StarSystem* system = c.m_pClient->GetStarSystem(i); system && !system->IsDestroyed())
                systems.push_back(system);
    // The systems are gathered first because their number goes ahead of them. Of five slots with
    // one null and one destroyed system, 3 is written and three pairs follow.
    s.WriteInt("AINumSys", static_cast<int32_t>(systems.size()));
    for (StarSystem* system : systems) {
        s.WriteInt("AISysID", static_cast<int32_t>(system->GetID()));
        AIRecord* record = c.m_pEventMedium->FindRecord(system->GetID());
        // A system without a record still gets its "AISys" entry, an empty one, so that each id is
        // followed by one object and the reader stays in step.
        if (!record) {
            s.WriteObject("AISys", nullptr);
            continue;
        }
        RecordChild child(*record);
        s.WriteObject("AISys", &child);
    }

    // Read, not edited: the host saves every turn, and an edit would make the
    // medium index its records again.
    const std::vector<AICombatRecord>& combats = c.m_pEventMedium->GetCombatRecords();
    s.WriteInt("NCmbR", static_cast<int32_t>(combats.size()));
    // The kept forms lie all over the heap: each is asked for a few records
    // ahead of its write, so its memory is at hand when the write refers to it.
    constexpr size_t kPrefetchAhead = 8;
    for (size_t i = 0; i < combats.size(); ++i) {
        // The sum is tested before the element is touched, so the look-ahead never runs past the
        // end. With ten records, rounds 0 and 1 ask for records 8 and 9, and the other rounds ask
        // for nothing.
        if (i + kPrefetchAhead < combats.size())
            __builtin_prefetch(combats[i + kPrefetchAhead].m_SavedForm.GetBytes().get());
        const AICombatRecord& record = combats[i];
        // The child serves both ways; saving only reads the record.
        CombatRecordChild child(const_cast<AICombatRecord&>(record));
        // Built from the plain fields of the record: turn 12, marked, system 7 gives {12, 1, 7,
        // 0}. The stamp goes along with the child, so the record's kept form can be matched
        // against the values it was made from.
        const WrittenForm::Stamp stamp = {static_cast<uint32_t>(record.m_Turn), record.m_bMarked ? 1u : 0u,
                                          record.m_SystemId, 0};
        record.m_SavedForm.Write(s, "CmbR", child, stamp);
    }
    s.WriteInt("NumCL", static_cast<int32_t>(c.m_ConqueredSystems.size()));
    for (const AIPlayerContext::ConqueredSystem& entry : c.m_ConqueredSystems) {
        s.WriteInt("CLTn", entry.m_Turn);
        s.WriteInt("CLSyID", static_cast<int32_t>(entry.m_SystemId));
        s.WriteInt("CLPlID", static_cast<int32_t>(entry.m_ConquerorId));
    }
    s.WriteInt("NPrv", static_cast<int32_t>(c.m_Attitudes.size()));
    for (const auto& [player, value] : c.m_Attitudes) {
        s.WriteInt("NPrvId", static_cast<int32_t>(player));
        s.WriteFloat("NPrvVa", value);
    }
    s.WriteInt("NTecS", static_cast<int32_t>(c.m_ResearchThemes.size()));
    for (int32_t theme : c.m_ResearchThemes)
        s.WriteInt("TecS", theme);
    s.WriteInt("fct", c.m_FirstColoniseTurn);
    VectorSerializer<AIPlayerContext::EncounterStreak, StreakElement> streaks(c.m_EncounterStreaks);
    s.WriteObject("apr", &streaks);

    // The diplomacy's memory, keys of our own: the turn of the last relation
    // change per player and the aid records.
    std::vector<std::pair<uint32_t, int32_t>> changes(c.m_RelationChanges.begin(), c.m_RelationChanges.end());
    // The context keeps these changes in a keyed container, but the serializer works on a vector
    // of pairs, hence the copy just made. ApplyToContext turns the pairs back into keyed entries.
    VectorSerializer<std::pair<uint32_t, int32_t>, PlayerTurnElement> changesChild(changes);
    s.WriteObject("AIRelCh", &changesChild);
    VectorSerializer<AIPlayerContext::AidRecord, AidElement> aid(c.m_AidRecords);
    s.WriteObject("AIAid", &aid);
    // What other players sent that waits for the AI's next turn.
    s.WriteObject("AIInbx", &c.GetEventMedium().EditInbox());

    WorkingMemory work;
    work.m_FavouriteWeaponFamily = c.m_FavouriteWeaponFamily;
    work.m_FirstTurn = c.m_FirstTurn;
    work.m_ActiveTurns = c.m_ActiveTurns;
    work.m_bOutOfMoney = c.m_bOutOfMoney;
    work.m_FleetSizeTurn = c.m_FleetSizeTurn;
    work.m_FleetSize = c.m_FleetSize;
    work.m_FleetCeiling = c.m_FleetCeiling;
    work.m_bConstructionSuspended = c.m_bConstructionSuspended;
    work.m_LastTaskSerial = c.m_LastTaskSerial;
    // Done before the containers are lent out, while the context is still complete.
    for (const auto& task : c.m_Tasks)
        work.m_Tasks.push_back(SavedTask::From(*task));
    work.m_PreparedSendsTurn = c.m_PreparedSendsTurn;
    // Stays 0 when there is no client or the client has no local player.
    if (const StrategyPlayer* own = c.m_pClient ? c.m_pClient->GetLocalPlayer() : nullptr)
        work.m_LastObjectId = own->GetLastObjectId();
    // The context's containers are lent to the working memory for the write
    // and given back after it: the host saves every turn, and copying them
    // cost more than writing them.
    auto lend = [&c, &work] {
        // A swap undoes itself when made twice, so the same lambda lends and returns. The
        // containers in work start out empty, which means the context's ones are empty between the
        // two calls.
        std::swap(work.m_TaskFleets, c.m_TaskFleets);
        std::swap(work.m_BusyFleets, c.m_BusyFleets);
        std::swap(work.m_ShipIdleTurns, c.m_ShipIdleTurns);
        std::swap(work.m_ReservedBuilds, c.m_ReservedBuilds);
        std::swap(work.m_DeferredPlans, c.m_DeferredPlans);
        std::swap(work.m_BlockadeReports, c.m_BlockadeReports);
        std::swap(work.m_SystemGoalFactors, c.m_SystemGoalFactors);
        std::swap(work.m_PanicSystems, c.m_PanicSystems);
        std::swap(work.m_EventNotes, c.m_EventNotes);
        std::swap(work.m_PreparedSends, c.m_PreparedSends);
    };
    lend();
    // Nothing may leave the method between the two lend calls: an early return here would let work
    // be destroyed with the AI's fleets, plans and messages still inside it.
    FieldWriter writer(s);
    writer.Object("AIWork", work);
    lend();
    // The client's source last: its draws go on from where the save left them.
    if (c.m_pClient) {
        // Without a client there is no "AIRnd" entry at all, and the reader then leaves
        // m_bRandomRead false.
        RandomChild random(c.m_pClient->GetClientRandom());
        s.WriteObject("AIRnd", &random);
    }
}

// Fills m_pState and goes no further; the result takes effect when ApplyToContext is called. The
// caller can tell success by the stream's state or by what ApplyToContext returns.
void StrategyAIAgent::Load(IDataStream& s)
{
    // Drops a state that was loaded earlier and not applied, so that a failed load cannot leave
    // older data waiting for ApplyToContext.
    m_pState.reset();
    if (!m_pContext) {
        LogWarning("StrategyAIAgent::Load: no AI context\n");
        return;
    }
    auto state = std::make_unique<State>();
    // The state is handed over only after the whole read went well. On failure the local pointer
    // destroys it, and m_pState stays null.
    if (ReadState(s, *state) && !s.HasFailed())
        m_pState = std::move(state);
}

// Reads the keys in the order in which Save writes them and returns false as soon as a section has
// failed. Required keys are read plainly, while those that older streams may lack have their
// warning suppressed first.
bool StrategyAIAgent::ReadState(IDataStream& s, State& st)
{
    AIPlayerContext& c = *m_pContext;
    // Start from the context: a key the stream lacks keeps its value.
    st.m_Attribs = c.m_Attribs;
    st.m_TurnPriorities = c.m_TurnPriorities;
    st.m_Situation = c.m_Situation;
    st.m_PlayerValues = c.m_PlayerValues;
    st.m_AllyRequestTurns = c.m_AllyRequestTurns;
    st.m_AssignedNames = c.m_pDesignNameGen->GetAssigned();
    st.m_HolyWarTarget = c.m_RezidJihadVsPlayerID;
    st.m_LastIdleDesignRetirement = c.m_LastIdleDesignRetirement;
    st.m_NonAggressionLatch = c.m_NonAggressionLatch;
    st.m_LastNeedForNonAggroTurn = c.m_LastNeedForNonAggroTurn;
    st.m_LastNeedForAllyTurn = c.m_LastNeedForAllyTurn;
    st.m_FirstColoniseTurn = c.m_FirstColoniseTurn;
    st.m_EncounterStreaks = c.m_EncounterStreaks;
    st.m_RelationChanges.assign(c.m_RelationChanges.begin(), c.m_RelationChanges.end());
    st.m_AidRecords = c.m_AidRecords;

    SkipLegacy(s, "AITech");
    AttribMapStreamer attribs(st.m_Attribs);
    s.ReadObject("AIAttr", &attribs);
    VectorSerializer<std::pair<int32_t, float>, KeyFloatElement<int32_t>> priorities(st.m_TurnPriorities,
                                                                                     kMaxChildEntries);
    s.ReadObject("AITurnPris", &priorities);
    s.ReadObject("AISit", &st.m_Situation);
    VectorSerializer<std::pair<uint32_t, float>, KeyFloatElement<uint32_t>> playerValues(st.m_PlayerValues,
                                                                                         kMaxChildEntries);
    s.ReadObject("AIPlyHat", &playerValues);
    SkipLegacy(s, "blk");
    SkipLegacy(s, "prs");
    VectorSerializer<std::pair<uint32_t, int32_t>, PlayerTurnElement> allyRequests(st.m_AllyRequestTurns,
                                                                                   kMaxChildEntries);
    s.ReadObject("prs2", &allyRequests);
    // Checked before the counted lists begin, so that no loop is started on a stream that has
    // already failed.
    if (s.HasFailed())
        return false;

    int32_t count = 0;
    if (!ReadCount(s, "NBStab", kMaxBackstabs, count, nullptr))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t player = 0;
        int32_t turn = 0;
        s.ReadInt("BStabPl", player);
        s.ReadInt("BStabTn", turn);
        st.m_Backstabs.emplace_back(static_cast<uint32_t>(player), turn);
    }
    DesignNamesChild names(st.m_AssignedNames);
    s.ReadObject("AIDNG", &names);
    int32_t holyWar = 0;
    s.SuppressMissingLabelWarning();
    // The target is replaced only if the key was found. A missing key keeps the context's value,
    // where a plain assignment would set it to 0.
    if (s.ReadInt("AIHolyWar", holyWar))
        st.m_HolyWarTarget = static_cast<uint32_t>(holyWar);
    SkipLegacy(s, "Enf");
    s.ReadInt("SDFlT", st.m_LastIdleDesignRetirement);
    BoxedValueVectorSerializer<uint32_t> latch(st.m_NonAggressionLatch, kMaxChildEntries);
    s.ReadObject("nalat", &latch);
    s.ReadInt("lnat", st.m_LastNeedForNonAggroTurn);
    s.ReadInt("lat", st.m_LastNeedForAllyTurn);
    if (s.HasFailed())
        return false;

    // The AI's system records: their saved situation is read past (the
    // records keep none), but an id the AI has no system for is reported.
    if (!ReadCount(s, "AINumSys", kMaxSystems, count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        s.ReadInt("AISysID", id);
        AIRecord* record = c.m_pEventMedium->FindRecord(static_cast<uint32_t>(id));
        if (!record || record->GetKind() != AIRecord::KIND_SYSTEM) {
            LogWarning("StrategyAIAgent: ReadFromStream: AISystem for network id %i not found.\n", id);
            // The object has to be read past even though its system is unknown; left in place, it
            // would put the next id out of step. An unknown system is therefore logged and does
            // not fail the load.
            s.ReadObject("AISys", nullptr);
        } else {
            // The child wraps the medium's own record and not a copy inside State, so whatever the
            // record's Load does happens during the read and not in ApplyToContext.
            RecordChild child(*record);
            s.ReadObject("AISys", &child);
        }
        if (s.HasFailed())
            return false;
    }

    if (!ReadCount(s, "NCmbR", kMaxCombatRecords, count))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        AICombatRecord record;
        // Marks the turn as unknown until "CRTrn" is read; a record whose stream lacks that key
        // keeps -1.
        record.m_Turn = -1;
        CombatRecordChild child(record);
        s.ReadObject("CmbR", &child);
        // Tested before the record is stored, so a record read halfway never enters the list.
        if (s.HasFailed())
            return false;
        st.m_CombatRecords.push_back(std::move(record));
    }

    if (!ReadCount(s, "NumCL", kMaxConqueredSystems, count))
        return false;
    st.m_ConqueredSystems.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        int32_t turn = 0, system = 0, conqueror = 0;
        s.ReadInt("CLTn", turn);
        s.ReadInt("CLSyID", system);
        s.ReadInt("CLPlID", conqueror);
        st.m_ConqueredSystems.push_back(
            {turn, static_cast<uint32_t>(system), static_cast<uint32_t>(conqueror)});
    }

    bool present = false;
    if (!ReadCount(s, "NPrv", kMaxAttitudes, count, &present))
        return false;
    // The test of present states the rule outright: without "NPrv" there are no entries to look
    // for, whatever count holds.
    for (int32_t i = 0; present && i < count; ++i) {
        int32_t player = 0;
        float value = 0.0f;
        s.ReadInt("NPrvId", player);
        s.ReadFloat("NPrvVa", value);
        st.m_Attitudes.emplace_back(static_cast<uint32_t>(player), value);
    }

    if (!ReadCount(s, "NTecS", kMaxResearchThemes, count, &st.m_bThemesRead))
        return false;
    for (int32_t i = 0; st.m_bThemesRead && i < count; ++i) {
        // Set anew in each round, so an entry without its "TecS" value is stored as kMissingTheme
        // and not as the theme read before it.
        int32_t theme = kMissingTheme;
        s.ReadInt("TecS", theme);
        st.m_ResearchThemes.push_back(theme);
    }

    s.ReadInt("fct", st.m_FirstColoniseTurn);
    VectorSerializer<AIPlayerContext::EncounterStreak, StreakElement> streaks(st.m_EncounterStreaks,
                                                                              kMaxChildEntries);
    s.ReadObject("apr", &streaks);

    VectorSerializer<std::pair<uint32_t, int32_t>, PlayerTurnElement> changes(st.m_RelationChanges,
                                                                              kMaxChildEntries);
    s.SuppressMissingLabelWarning();
    s.ReadObject("AIRelCh", &changes);
    VectorSerializer<AIPlayerContext::AidRecord, AidElement> aid(st.m_AidRecords, kMaxChildEntries);
    s.SuppressMissingLabelWarning();
    s.ReadObject("AIAid", &aid);
    s.SuppressMissingLabelWarning();
    s.ReadObject("AIInbx", &st.m_Inbox);
    if (s.HasFailed())
        return false;

    // Older saved games lack the working memory and the client's source: the
    // AI then starts its tasks afresh on a newly seeded source.
    FieldReader reader(s, {"StrategyAIAgent: ReadFromStream", false});
    // Object tells whether "AIWork" was there. That answer, and not the content of m_Work, decides
    // in ApplyToContext whether the context's tasks are replaced.
    st.m_bWorkRead = reader.Optional().Object("AIWork", st.m_Work);
    RandomChild random(st.m_Random);
    s.SuppressMissingLabelWarning();
    // True when the key was found. A generator state that was found but is damaged shows up as a
    // stream failure, which the return below catches.
    st.m_bRandomRead = s.ReadObject("AIRnd", &random);
    return !s.HasFailed();
}

// Moves the loaded state into the context and gives up m_pState, so it works once for each
// successful Load: a second call, or a call after a failed load, returns false and changes
// nothing. The steps draw on the random source as they go, which fixes their order.
bool StrategyAIAgent::ApplyToContext()
{
    if (!m_pContext || !m_pState)
        return false;
    AIPlayerContext& c = *m_pContext;
    State& st = *m_pState;
    c.m_Attribs = std::move(st.m_Attribs);
    c.m_TurnPriorities = std::move(st.m_TurnPriorities);
    c.m_Situation = std::move(st.m_Situation);
    c.m_PlayerValues = std::move(st.m_PlayerValues);
    c.m_AllyRequestTurns = std::move(st.m_AllyRequestTurns);
    c.m_Backstabs = std::move(st.m_Backstabs);
    // Names assigned before the save never come out of the generator again
    // until its available list runs empty.
    c.m_pDesignNameGen->SetAssigned(std::move(st.m_AssignedNames));
    // Must follow SetAssigned, since it settles the generator's available names against the
    // assigned list just set.
    c.m_pDesignNameGen->Reconcile();
    c.m_RezidJihadVsPlayerID = st.m_HolyWarTarget;
    c.m_LastIdleDesignRetirement = st.m_LastIdleDesignRetirement;
    c.m_NonAggressionLatch = std::move(st.m_NonAggressionLatch);
    c.m_LastNeedForNonAggroTurn = st.m_LastNeedForNonAggroTurn;
    c.m_LastNeedForAllyTurn = st.m_LastNeedForAllyTurn;
    std::vector<AICombatRecord>& combats = c.m_pEventMedium->EditCombatRecords();
    for (AICombatRecord& record : st.m_CombatRecords)
        combats.push_back(std::move(record));
    c.m_ConqueredSystems = std::move(st.m_ConqueredSystems);
    c.m_Attitudes = std::move(st.m_Attitudes);
    if (st.m_bThemesRead) {
        c.m_ResearchThemes = std::move(st.m_ResearchThemes);
    } else {
        // An older state without themes: chosen anew for the species.
        // The choice tosses coins on the client's source.
        c.m_ResearchThemes.clear();
        if (c.m_pOwnPlayer && c.m_pClient) {
            // The choice finds its random source through the script client, so the client has to
            // be on that stack during the call. Push and pop must stay paired, or later script
            // code would see the wrong client.
            PushScriptClient(c.m_pClient);
            AIChooseResearchThemes(c.m_pOwnPlayer->m_Species, c.m_ResearchThemes);
            PopScriptClient();
        }
    }
    c.m_FirstColoniseTurn = st.m_FirstColoniseTurn;
    c.m_EncounterStreaks = std::move(st.m_EncounterStreaks);
    // Emptied first, because the loop below only adds or overwrites: players that the saved state
    // does not mention would otherwise keep their old turns. If a player occurs twice, as in (3,
    // 10) and (3, 14), the later entry wins and 14 stays.
    c.m_RelationChanges.clear();
    for (const auto& [player, turn] : st.m_RelationChanges)
        c.m_RelationChanges[player] = turn;
    c.m_AidRecords = std::move(st.m_AidRecords);
    c.GetEventMedium().EditInbox() = std::move(st.m_Inbox);
    if (st.m_bWorkRead)
        ApplyWorkingMemory(st.m_Work);
    // Has to come after the themes and the tasks. Both may toss on the client's source while they
    // are being made, and putting the saved generator back last wipes out those draws, so the next
    // number is the one the saved game would have drawn.
    if (st.m_bRandomRead && c.m_pClient)
        c.m_pClient->GetClientRandom().GetGenerator() = st.m_Random.GetGenerator();
    // The members were moved from and hold nothing reliable any more, so the state is dropped and
    // cannot be applied again.
    m_pState.reset();
    return true;
}

// Called by ApplyToContext, and only when the stream held the working memory. It empties work by
// moving its containers out. It may draw random numbers through SavedTask::Make, so it must run
// before the client's generator is put back.
void StrategyAIAgent::ApplyWorkingMemory(WorkingMemory& work)
{
    AIPlayerContext& c = *m_pContext;
    c.m_FavouriteWeaponFamily = work.m_FavouriteWeaponFamily;
    c.m_FirstTurn = work.m_FirstTurn;
    c.m_ActiveTurns = work.m_ActiveTurns;
    c.m_bOutOfMoney = work.m_bOutOfMoney;
    c.m_FleetSizeTurn = work.m_FleetSizeTurn;
    c.m_FleetSize = work.m_FleetSize;
    c.m_FleetCeiling = work.m_FleetCeiling;
    c.m_bConstructionSuspended = work.m_bConstructionSuspended;
    // Both lists are emptied, so that no task from before the load stays beside the loaded ones.
    c.m_Tasks.clear();
    c.m_CurrentTasks.clear();
    for (const SavedTask& saved : work.m_Tasks)
        if (std::unique_ptr<AITask> task = saved.Make(c)) {
            // The task gets its old serial and not a new one, because builds, plans and blockade
            // reports refer to it by that number. A task saved as 17 must be 17 again for them to
            // find it.
            task->Attach(&c, saved.m_Serial);
            c.m_Tasks.push_back(std::move(task));
        }
    c.m_LastTaskSerial = work.m_LastTaskSerial;
    c.m_TaskFleets = std::move(work.m_TaskFleets);
    c.m_BusyFleets = std::move(work.m_BusyFleets);
    c.m_ShipIdleTurns = std::move(work.m_ShipIdleTurns);
    c.m_ReservedBuilds = std::move(work.m_ReservedBuilds);
    c.m_DeferredPlans = std::move(work.m_DeferredPlans);
    c.m_BlockadeReports = std::move(work.m_BlockadeReports);
    c.m_SystemGoalFactors = std::move(work.m_SystemGoalFactors);
    c.m_PanicSystems = std::move(work.m_PanicSystems);
    c.m_EventNotes = std::move(work.m_EventNotes);
    c.m_PreparedSendsTurn = work.m_PreparedSendsTurn;
    c.m_PreparedSends = std::move(work.m_PreparedSends);
    // Only noted in the context at this point; the player's own counter is not touched here.
    c.m_LoadedLastObjectId = work.m_LastObjectId;
    // The lists the turn's preparation made before the save follow from the
    // game: made again before the AI's next step.
    c.m_bResumeLoadedTurn = true;
}

// Logs the context field by field and returns the unsigned sum of what the log calls give back,
// wrapping around on overflow. The sum itself does not depend on order, but the entries appear in
// call order, so machines to be compared must run the same sequence. Nothing in the context is
// changed.
uint32_t AIPlayerContext::SyncLogState() const
{
    uint32_t sum = 0;
    for (uint32_t id : m_NonAggressionLatch)
        sum += SyncLog::LogUInt(id, "*i");
    // LogChild takes a function, so the entries of a nested object are made inside the call and
    // its sum comes back under one label.
    sum += SyncLog::LogChild([this] { return m_Attribs.SyncLogState(); }, "*m_pAttribs");
    for (const auto& [player, value] : m_PlayerValues) {
        sum += SyncLog::LogUInt(player, "i->first");
        sum += LogFloat(value, "i->second");
    }
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_LastNeedForNonAggroTurn, "m_LastNeedForNonAggroTurn"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_LastNeedForAllyTurn, "m_LastNeedForAllyTurn"));
    for (const auto& [turn, value] : m_TurnPriorities) {
        sum += static_cast<uint32_t>(SyncLog::LogInt(turn, "i->first"));
        sum += LogFloat(value, "i->second");
    }
    // Optional parts are logged only when they exist. A context without the subgraph makes no
    // entry for it, not even a zero, so its presence alone already shows in the log.
    if (m_pNodeSubgraph)
        sum += SyncLog::LogChild([this] { return m_pNodeSubgraph->SyncLogState(); }, "*m_pNodeSubgraph");
    sum += SyncLog::LogChild(
        [this] {
            uint32_t inner = 0;
            // Sections and families are both logged as key and value, but a section's id sits in a
            // child entry of its own, while a family number is logged directly.
            for (const AISysSit::SectionEntry& entry : m_Situation.m_Sections) {
                inner += SyncLog::LogChild(
                    [&entry] {
                        return static_cast<uint32_t>(SyncLog::LogInt(entry.m_SectionId, "m_SectionId"));
                    },
                    "i->first");
                inner += LogFloat(entry.m_Value, "i->second");
            }
            for (const AISysSit::FamilyEntry& entry : m_Situation.m_Families) {
                inner += static_cast<uint32_t>(SyncLog::LogInt(entry.m_Family, "i->first"));
                inner += LogFloat(entry.m_Value, "i->second");
            }
            return inner;
        },
        "m_Situation");
    if (m_pEventMedium) {
        // The medium is told whose view to log; 0 stands in when the context has no player of its
        // own.
        const uint32_t playerId = m_pOwnPlayer ? m_pOwnPlayer->GetID() : 0;
        sum += SyncLog::LogChild([this, playerId] { return m_pEventMedium->SyncLogState(playerId); },
                                 "*m_pEventMedium");
    }
    sum += SyncLog::LogUInt(m_NumShipBuildsStartedThisTurn, "(unsigned)m_NumShipBuildsStartedThisTurn");
    sum += SyncLog::LogUInt(m_NumShipBuildsRejectedThisTurn, "(unsigned)m_NumShipBuildsRejectedThisTurn");
    sum += SyncLog::LogUInt(m_NumShipBuildsRejectedForCostThisTurn,
                            "(unsigned)m_NumShipBuildsRejectedForCostThisTurn");
    sum += SyncLog::LogUInt(m_NumShipBuildsSubmittedThisTurn, "(unsigned)m_NumShipBuildsSubmittedThisTurn");
    // The array is logged slot by slot, and empty slots are logged too, so the number of entries
    // does not depend on how many engines are known.
    for (const SectionDictionary::Section* section : m_BestEngineSections)
        sum += LogSectionId(section, "GetShipSectionID( m_BestEngineSections[i] )");
    for (const SectionDictionary::Section* section : m_CheapestEngineSections)
        sum += LogSectionId(section, "GetShipSectionID( m_CheapestEngineSections[i] )");
    for (float range : m_MaxEngineRanges)
        sum += LogFloat(range, "m_MaxEngineRanges[i]");
    sum += LogFloat(m_ExtendedRange, "m_ExtendedRange");
    sum += LogFloat(m_GeneralMaxEngineRange, "m_GeneralMaxEngineRange");
    // Notes that the generator exists and nothing about its names: the child logs no entries and
    // adds 0 from within.
    if (m_pDesignNameGen)
        sum += SyncLog::LogChild([] { return 0u; }, "*m_pDesignNameGen");
    sum += SyncLog::LogUInt(m_RezidJihadVsPlayerID, "m_RezidJihadVsPlayerID");
    for (const ConqueredSystem& entry : m_ConqueredSystems)
        sum += SyncLog::LogChild(
            [&entry] {
                uint32_t inner = static_cast<uint32_t>(SyncLog::LogInt(entry.m_Turn, "Turn"));
                inner += SyncLog::LogUInt(entry.m_SystemId, "SystemID");
                return inner + SyncLog::LogUInt(entry.m_ConquerorId, "ConquerorID");
            },
            "*i");
    for (const SectionDictionary::Section* section : m_AvailableSections)
        sum += LogSectionId(section, "GetShipSectionID( *i )");
    // The three candidate lists run through one loop under the same label, so the log tells them
    // apart by order alone. An id that moves from the end of one list to the start of the next
    // leaves both the entries and the sum unchanged.
    for (const std::vector<uint32_t>* list :
         {&m_ColoniseCandidates, &m_ExplorationCandidates, &m_InvasionCandidates})
        for (uint32_t id : *list)
            sum += SyncLog::LogUInt(id, "GetNetworkID( *i )");
    // Each fleet gives two entries, id and then value, in the order in which the container is
    // walked.
    for (const auto& [fleet, value] : m_FleetMap) {
        sum += SyncLog::LogUInt(fleet, "i->first");
        sum += static_cast<uint32_t>(SyncLog::LogInt(value, "i->second"));
    }
    return sum;
}
