#pragma once
// The weapon of one gun bank as designs save it, and its lockstep check; a
// design's kept saved form.
#include "engine/core/WrittenForm.h"
#include "game/strategy/model/ShipBlueprint.h"
#include "game/strategy/model/WeaponGroupSet.h"

#include <cstdint>
#include <memory>

class IDataStream;
class ISerializable;
class ShipDesign;

struct WeaponReference {
    // Most banks a section slot or most options it saves.
    static constexpr int32_t kMaxBanks = 50;
    static constexpr int32_t kMaxOptions = 20;

    // "DWu" (an id of 0 or more is held), then "DWi" (the id) or "DWf" (the
    // weapon's name text).
    static void Save(IDataStream& stream, const GunBank& bank);
    static void Load(IDataStream& stream, GunBank& bank);
};

// Logs whether the bank's weapon name has a first character ("m_Filename").
uint32_t SyncLogWeaponName(const GunBank& bank);

// A design's saved form with the saved fields it was taken from (the
// blueprint, the creation turn and the weapon groups): the host saves every
// turn and a design seldom changes, so the form is written again as long as
// the design's fields equal those, and no edit of a design has to tell it.
// A copy of the design starts without a form, as WrittenForm's do.
class DesignWrittenForm {
public:
    DesignWrittenForm() = default;
    DesignWrittenForm(const DesignWrittenForm&) {}
    DesignWrittenForm& operator=(const DesignWrittenForm& other)
    {
        if (this != &other)
            Clear();
        return *this;
    }
    DesignWrittenForm(DesignWrittenForm&&) noexcept = default;
    DesignWrittenForm& operator=(DesignWrittenForm&&) noexcept = default;

    // Writes object, which saves the design, as the child "label": from the
    // form while the design's saved fields are those it was taken from.
    bool Write(IDataStream& stream, const char* label, const ShipDesign& design, ISerializable& object);
    void Clear();
    bool HasBytes() const { return m_Form.HasBytes(); }

private:
    struct TakenFrom {
        ShipBlueprint m_Blueprint;
        int32_t m_CreationTurn = 0;
        bool m_bWeaponGroupsValid = false;
        WeaponGroupSet m_WeaponGroups;
    };

    WrittenForm m_Form;
    std::unique_ptr<TakenFrom> m_pTakenFrom;
};
