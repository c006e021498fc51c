#include "game/strategy/server/NPCPlayer.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

namespace {

// A script object's state as a child object. Loading passes over the state of
// an object the actor does not hold, with a log line.
template <class F> void ScriptChild(F& f, const char* label, ScriptObject* object, const char* what)
{
    if (object) {
        f.Object(label, *object);
        return;
    }
    f.SaveOnly([&](IDataStream& stream) { stream.WriteObject(label, nullptr); });
    f.LoadOnly([&](IDataStream& stream) {
        LogWarningLevel(2, "NPCPlayer::Load: no script object for %s; its saved state is passed over.\n",
                        what);
        stream.ReadObject(label, nullptr);
    });
}

// A saved entry comes whole: its key missing fails the stream.
template <class F> bool EndIfCut(F& f, bool whole, const char* list)
{
    f.LoadOnly([&](IDataStream& stream) {
        if (whole)
            return;
        LogWarning("NPCPlayer::Load: the %s end early.\n", list);
        stream.MarkFailed();
    });
    return whole;
}

} // namespace

ScriptObject* NPCPlayer::FindScriptObject(int32_t kind) const
{
    for (const EncounterObject& entry : m_EncounterObjects)
        if (entry.m_EncounterId == kind)
            return entry.m_pObject.get();
    return nullptr;
}

void NPCPlayer::SetExtraScript(const std::string& name, std::unique_ptr<ScriptObject> script)
{
    m_ExtraScripts[name] = std::move(script);
}

ScriptObject* NPCPlayer::FindExtraScript(const std::string& name) const
{
    auto found = m_ExtraScripts.find(name);
    return found != m_ExtraScripts.end() ? found->second.get() : nullptr;
}

template <class F> void NPCPlayer::Fields(F& f)
{
    uint32_t playerID = 0;
    f.SaveOnly([&] { playerID = m_pPlayer ? m_pPlayer->GetID() : 0u; });
    f.Int("NPCPlr", playerID);
    f.LoadOnly([&] {
        m_pPlayer = dynamic_cast<StrategyPlayer*>(LookupNetworkObjectByID(GetStrategyIDMap(), playerID));
    });

    // Saving writes the scenario object whenever there is one, loading reads
    // it after a nonzero id (an object held under id 0 was never read back).
    int32_t scenarioID = 0;
    bool hasScenario = false;
    f.SaveOnly([&] {
        hasScenario = m_pScenarioObject != nullptr;
        scenarioID = hasScenario ? m_ScenarioId : 0;
    });
    f.Int("ScnID", scenarioID);
    f.LoadOnly([&] {
        hasScenario = scenarioID != 0;
        if (hasScenario)
            m_ScenarioId = scenarioID;
    });
    if (hasScenario)
        ScriptChild(f, "ScnObj", m_pScenarioObject.get(), "the scenario");

    // Older saves kept the traps alone.
    bool hasTraps = false;
    if (f.Legacy().Bool("hastraps", hasTraps) && hasTraps)
        ScriptChild(f, "traps", FindExtraScript("traps"), "traps");

    // The extra scripts in name order, each read into the script of its name.
    int32_t count = static_cast<int32_t>(m_ExtraScripts.size());
    if (!f.Count("numx", count, kMaxObjects))
        return;
    auto script = m_ExtraScripts.begin();
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        f.SaveOnly([&] { name = script->first; });
        if (!EndIfCut(f, f.String("xscn", name), "extra scripts"))
            return;
        ScriptChild(f, "xsc", FindExtraScript(name), name.c_str());
        f.SaveOnly([&] { ++script; });
    }

    count = static_cast<int32_t>(m_EncounterObjects.size());
    if (!f.Count("NEncObjs", count, kMaxObjects))
        return;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        ScriptObject* object = nullptr;
        f.SaveOnly([&] {
            id = m_EncounterObjects[static_cast<size_t>(i)].m_EncounterId;
            object = m_EncounterObjects[static_cast<size_t>(i)].m_pObject.get();
        });
        if (!EndIfCut(f, f.Int("EncID", id), "encounter objects"))
            return;
        // Read into the first object of the kind.
        f.LoadOnly([&] { object = FindScriptObject(id); });
        ScriptChild(f, "EncObj", object, "an encounter");
    }
}
DEFINE_FIELD_SAVE_LOAD(NPCPlayer)

NPCPlayer* StrategyServer::GetNPCActor() const
{
    return dynamic_cast<NPCPlayer*>(m_pNPCScript);
}
