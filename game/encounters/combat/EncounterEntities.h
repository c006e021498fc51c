#pragma once
// The battle's encounter entities, one class per encounter kind, registered
// with the entity class registry by their names ("SwarmEncounter" ...), which
// is how CreateCombatEncounters finds them.
//
// The kinds with an entity of their own (MeteorEncounter.h ...) are made
// there; these are the other kinds' least forms: each holds its kind and the base's
// behaviour (no monsters; the outcome left unresolved). Each kind's own
// entity, with its monsters, conditions and result, replaces its form here
// with the kind's issue.
#include "game/combat/session/CombatEncounterBase.h"
#include "game/strategy/model/EncounterKinds.h"

template <int32_t Kind> class KindEncounter : public CombatEncounterBase {
public:
    KindEncounter() : CombatEncounterBase(Kind) {}
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    static ClassDesc s_ClassDesc;
};


// Keeps the kinds' registrations in the program (the framework's start-up
// calls it).
void LinkEncounterEntities();
// The texts of the kinds' own entities (their end conditions' messages).
void RegisterEncounterCombatLabels();
