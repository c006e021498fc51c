#include "game/strategy/server/NPCPlayer.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

namespace {

// A count read from a save: within 0 and the limit, or the stream fails.
bool ReadCount(IDataStream& stream, const char* label, int32_t& count)
{
    count = 0;
    if (!stream.ReadInt(label, count))
        return false;
    if (count < 0 || count > NPCPlayer::kMaxObjects) {
        LogWarning("NPCPlayer::Load: %s %d is out of range.\n", label, count);
        stream.MarkFailed();
        return false;
    }
    return true;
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

void NPCPlayer::Save(IDataStream& stream)
{
    const uint32_t playerId = m_pPlayer ? m_pPlayer->GetID() : 0u;
    WriteIntField(stream, "NPCPlr", &playerId);
    if (m_pScenarioObject) {
        stream.WriteInt("ScnID", m_ScenarioId);
        stream.WriteObject("ScnObj", m_pScenarioObject.get());
    } else {
        stream.WriteInt("ScnID", 0);
    }
    stream.WriteInt("numx", static_cast<int32_t>(m_ExtraScripts.size()));
    for (const auto& [name, script] : m_ExtraScripts) {
        stream.WriteString("xscn", name.c_str());
        stream.WriteObject("xsc", script.get());
    }
    stream.WriteInt("NEncObjs", static_cast<int32_t>(m_EncounterObjects.size()));
    for (const EncounterObject& entry : m_EncounterObjects) {
        stream.WriteInt("EncID", entry.m_EncounterId);
        stream.WriteObject("EncObj", entry.m_pObject.get());
    }
}

void NPCPlayer::ReadChild(IDataStream& stream, const char* label, ScriptObject* object, const char* what)
{
    if (!object)
        LogWarningLevel(2, "NPCPlayer::Load: no script object for %s; its saved state is passed over.\n",
                        what);
    stream.ReadObject(label, object);
}

void NPCPlayer::Load(IDataStream& stream)
{
    m_pPlayer = dynamic_cast<StrategyPlayer*>(ReadIntFieldInto(stream, "NPCPlr"));
    int32_t scenarioId = 0;
    stream.ReadInt("ScnID", scenarioId);
    if (scenarioId != 0) {
        m_ScenarioId = scenarioId;
        ReadChild(stream, "ScnObj", m_pScenarioObject.get(), "the scenario");
    }
    // Older saves kept the traps alone.
    if (stream.UsesLabels()) {
        bool hasTraps = false;
        stream.SuppressMissingLabelWarning();
        if (stream.ReadBool("hastraps", hasTraps) && hasTraps)
            ReadChild(stream, "traps", FindExtraScript("traps"), "traps");
    }
    int32_t count = 0;
    if (!ReadCount(stream, "numx", count))
        return;
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        if (!StreamReadStdString(stream, "xscn", name)) {
            LogWarning("NPCPlayer::Load: the extra scripts end after %d of %d.\n", i, count);
            stream.MarkFailed();
            return;
        }
        ReadChild(stream, "xsc", FindExtraScript(name), name.c_str());
    }
    if (!ReadCount(stream, "NEncObjs", count))
        return;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        if (!stream.ReadInt("EncID", id)) {
            LogWarning("NPCPlayer::Load: the encounter objects end after %d of %d.\n", i, count);
            stream.MarkFailed();
            return;
        }
        ReadChild(stream, "EncObj", FindScriptObject(id), "an encounter");
    }
}

NPCPlayer* StrategyServer::GetNPCActor() const
{
    return dynamic_cast<NPCPlayer*>(m_pNPCScript);
}
