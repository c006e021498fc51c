/*
 * Loads the shipped definitions on the first call, hands the same object to later callers and
 * builds blueprints from it by section name. ShippedBlueprint fills its slots through
 * SetShippedSlot, which looks up sections and weapons through ShippedDefinitions, so any helper
 * may be called first. That first call restarts the file system on the data folder and leaves it
 * running.
 */
#pragma once
// The shipped definitions (data/), loaded once per test program, and
// blueprints built from shipped section names with each bank's own weapon.
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/DesignDefinitions.h"
#include "game/strategy/model/ShipBlueprint.h"

#include <gtest/gtest.h>

#include <string>

namespace modeltest {

inline GameDefinitions* ShippedDefinitions()
{
    static GameDefinitions* s_pDefinitions = nullptr;
    if (!s_pDefinitions) {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        ShipClassEdict::Init();
        const unsigned verbosity = GetConsoleVerbosity();
        // Loading is kept quiet in two ways, by verbosity and by capturing both output streams.
        // They are restored in reverse order afterwards, so the tests' own output appears again.
        SetConsoleVerbosity(0);
        qvtest::CaptureFd out(1);
        qvtest::CaptureFd err(2);
        StringTable::Load("Locale/English/Strings.csv");
        GlobalConsts::LoadAll();
        // Never deleted, so pointers to sections and weapons taken from it stay valid until the
        // program ends.
        s_pDefinitions = new GameDefinitions();
        s_pDefinitions->LoadGameDefinitions();
        err.Restore();
        out.Restore();
        SetConsoleVerbosity(verbosity);
    }
    return s_pDefinitions;
}

inline DesignDefinitions ShippedDesignDefinitions()
{
    return DesignDefinitions::From(ShippedDefinitions());
}

// The section belongs to the definitions and must not be deleted; an unknown name gives null.
inline const SectionDictionary::Section* ShippedSection(const char* name, int32_t species = SPECIES_HUMAN)
{
    return ShippedDefinitions()->GetSectionDictionary()->FindSectionByName(name, species);
}

// Fills the slot with the named section and each bank's own weapon; a null
// name leaves the slot empty.
inline void SetShippedSlot(ShipBlueprint& blueprint, int32_t slot, const char* name,
                           int32_t species = SPECIES_HUMAN)
{
    SectionBlueprint& entry = blueprint.m_Sections[slot];
    // Clears the slot first, so a null or unknown name leaves it empty even if it was filled
    // before.
    entry = SectionBlueprint();
    if (!name)
        return;
    const SectionDictionary::Section* section = ShippedSection(name, species);
    EXPECT_NE(section, nullptr) << name;
    if (!section)
        return;
    entry.m_Key = SectionKey(section->m_Species, section->m_Number);
    for (const SectionBank& bank : section->m_Banks) {
        GunBank gun;
        if (const Weapon* weapon = ShippedDefinitions()->GetWeaponDictionary()->FindWeapon(bank.m_Weapon)) {
            gun.m_WeaponId = weapon->m_Number;
            gun.m_WeaponName = weapon->m_Name;
        }
        // Added even when no weapon was found, so gun bank i still belongs to the section's bank
        // i.
        entry.m_GunBanks.push_back(gun);
    }
}

inline ShipBlueprint ShippedBlueprint(const char* name, const char* mission, const char* command,
                                      const char* engine, int32_t species = SPECIES_HUMAN)
{
    ShipBlueprint blueprint;
    blueprint.m_Name = name;
    SetShippedSlot(blueprint, 0, mission, species);
    SetShippedSlot(blueprint, 1, command, species);
    SetShippedSlot(blueprint, 2, engine, species);
    return blueprint;
}

} // namespace modeltest
