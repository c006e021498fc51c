#pragma once
// The design record that the design screen, scripts and the AI build: a name,
// two flags and three section slots (0 mission, 1 command, 2 engine), each with
// the key of its section, a gun bank per weapon bank of the section and the
// option techs chosen for it.
#include "game/strategy/model/SectionKey.h"

#include <cstdint>
#include <string>
#include <vector>

class IDataStream;
class SectionDictionary;
class Weapon;
class WeaponDictionary;
struct DesignDefinitions;
struct ResolvedBlueprint;

// The weapon of one bank: its file path and its id. A negative id is no id:
// the bank is known by its name alone, as a design whose weapon the weapon
// dictionary lacks keeps it.
struct GunBank {
    static constexpr int32_t kNoWeaponId = -1;

    std::string m_WeaponName;
    int32_t m_WeaponId = 0;

    bool HasWeaponId() const { return m_WeaponId >= 0; }
    // A bank of a saved section: its weapon reference (DesignSavedForms.cpp).
    template <class F> void Fields(F& f);
};

struct SectionBlueprint {
    SectionKey m_Key;
    std::vector<GunBank> m_GunBanks;
    std::vector<std::string> m_Options;

    // The slot names a section: its key is not (0, 0).
    bool IsUsed() const { return m_Key.IsSet(); }

    // "DSec" (the key), "DGbnk2" (the banks, each a "DW" weapon reference) and
    // "DOpts" (the option names). A labelled stream may hold the older bank
    // list "DGbnk" (bank and weapon id pairs) in place of, or after, "DGbnk2".
    // Load is false for a damaged entry.
    void Save(IDataStream& stream);
    bool Load(IDataStream& stream);
    template <class F> void Fields(F& f);
    uint32_t SyncLogState() const;

    // Completes the banks as read: a bank with an id takes the weapon's name
    // from the dictionary, a bank with a name takes the id of the weapon of
    // that name. A name the dictionary lacks keeps the name and no id.
    void ResolveWeaponReferences(const WeaponDictionary* weapons);
};

class ShipBlueprint {
public:
    static constexpr int32_t kSlotCount = 3;

    // Looks the slots' sections, weapons and options up; a slot whose section
    // is not found stays empty. Weapons keep their bank positions (a weapon
    // that is not found leaves its entry null); options that are not found are
    // left out.
    static void Resolve(const ShipBlueprint& blueprint, ResolvedBlueprint& out,
                        const DesignDefinitions& defs);
    // The weapon id of the bank; 0 for an empty slot or a bank that does not exist.
    static int32_t GetBankWeapon(const ShipBlueprint& blueprint, int32_t slot, int32_t bank);

    // The ship class that the mission slot's section records; -1 when that slot
    // is empty, its key finds no section or there is no dictionary (the
    // loaded game definitions' when none is given).
    int32_t GetShipClass(const SectionDictionary* sections) const;
    int32_t GetShipClass() const;

    bool m_bComputerDesign = false; // "FAIDes"
    bool m_bHidden = false;         // "DHide"
    std::string m_Name;             // "DName"
    SectionBlueprint m_Sections[kSlotCount];

    // "FAIDes", "DHide", "DName", then the sections as "DSec" in the order
    // command, mission, engine. Load is false for a damaged record; it
    // completes the weapon references from the given dictionary (the loaded
    // game definitions' when none is given).
    void Save(IDataStream& stream);
    bool Load(IDataStream& stream);
    bool Load(IDataStream& stream, const WeaponDictionary* weapons);
    template <class F> void Fields(F& f);
};
