#pragma once
// Small records a strategy player carries: the change of hands of a star
// system, a map note, what it has seen of other players' weapons and
// technologies, and its objectives. The turn processing and the scenario
// scripts fill them; these classes fix their fields, defaults and saved forms.
#include "engine/core/ISerializable.h"

#include <cstdint>
#include <string>
#include <vector>

// A star system that changed hands. The kind says how: 0 a player colonized
// it; for a system that lost its owner, the kind follows the simulation's
// reason (KindForReason). The new owner is set for kinds 0 and 1, the values
// hold the players involved for kind 2.
class SystemChangeRecord : public ISerializable {
public:
    static constexpr int32_t kMaxValues = 1024;
    static constexpr int32_t kKindColonized = 0;
    // The simulation's reasons for a lost owner that the records tell apart:
    // 1 the owner gave the colony up (as bankruptcy does), 2 the players of a
    // list took it, 3 one player took it.
    static constexpr int32_t kReasonTakenByList = 2;
    static constexpr int32_t kReasonTaken = 3;

    // Reason 0 gives kind 5, 1 gives 3, 2 gives 2, 3 gives 1; any other -1.
    static int32_t KindForReason(int32_t reason);

    // "set", "ses", "seop", "senp", then "seno" and one "seot" per value.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_System = 0;          // "ses"
    int32_t m_Type = -1;           // "set"
    int32_t m_OldPlayer = 0;       // "seop"
    int32_t m_NewPlayer = 0;       // "senp"
    std::vector<int32_t> m_Values; // "seot"
};

// A player's note on a star system.
class PlayerNote : public ISerializable {
public:
    // "NtSys", "NtTxt", "NtTrn".
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_SystemId = 0; // "NtSys"
    std::string m_Text;     // "NtTxt"
    int32_t m_Turn = -1;    // "NtTrn"
};

// What a player has seen of another player's weapon or technology; the two
// differ only in the label of the name.
class ObservedItem : public ISerializable {
public:
    // "otnF", "otnL", "odet", the name, "owith".
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int16_t m_FirstTurn = 0;  // "otnF"
    int16_t m_LastTurn = 0;   // "otnL"
    bool m_bDetailed = false; // "odet"
    std::string m_Name;       // "owep" or "otch"
    int32_t m_With = 0;       // "owith"

protected:
    explicit ObservedItem(const char* nameLabel) : m_pNameLabel(nameLabel) {}

private:
    const char* m_pNameLabel;
};

class ObservedWeapon : public ObservedItem {
public:
    ObservedWeapon() : ObservedItem("owep") {}
};

class ObservedTech : public ObservedItem {
public:
    ObservedTech() : ObservedItem("otch") {}
};

// One objective of the player's game.
class ObjectiveRecord : public ISerializable {
public:
    // "ID", "Cmp", "Spr", "Dsc", "NID".
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_ObjectiveId = 0; // "ID"
    bool m_bCompleted = false; // "Cmp"
    std::string m_Sprite;      // "Spr"
    std::string m_Description; // "Dsc"
    int32_t m_NID = 0;         // "NID"
};
