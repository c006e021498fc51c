#pragma once
// The strategy-side script of one encounter kind, or of one of the extra
// scripts ("traps" serves the crow's nests and gravity traps, "crowdefs" the
// crow defenders). The non-player actor (NPCPlayer) owns one per kind it runs
// and hands it every script event of the game.
//
// This is each script's least form: it knows its kind, hears every event and
// keeps no state, so it saves nothing. Each kind's own behaviour (guard
// fleets, roaming monsters, a battle's combat data at event 23) comes with
// the class that the kind's issue derives from this one.
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/server/ScriptObject.h"

#include <cstdint>
#include <memory>
#include <string>

class EncounterScript : public ScriptObject, public IEncounterObject {
public:
    explicit EncounterScript(int32_t kind) : m_Kind(kind) {}

    int32_t GetEncounterKind() const override { return m_Kind; }

private:
    int32_t m_Kind = 0;
};

// The makers the actor uses (installed by InstallEncounterFramework): the
// script of a kind that has one (VonNeumann, Swarm, Derelict, Monitor,
// SystemKiller, PuppetMaster, SlaversRefuel, SwarmQueen and Locust), the extra
// script of a name ("traps", "crowdefs", case ignored) and the scenario object
// of an id (MakeScenarioObject). Each gives null for anything else.
std::unique_ptr<ScriptObject> MakeEncounterScript(int32_t kind);
std::unique_ptr<ScriptObject> MakeExtraScript(const std::string& name);
std::unique_ptr<ScriptObject> MakeScenarioScript(int32_t scenarioId);
