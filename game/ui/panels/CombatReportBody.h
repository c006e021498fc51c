#pragma once
// The content of the combat report window: for one battle the local player
// fought in, its picture and description, the sides (the local player's own
// and allied records under the allies, the others under the enemies, the
// players the game pools shown as one section), and the weapons fired.
//
// A report is found by star system and index among the local player's
// logged events there that name a battle; its battle is the client's combat
// record with that id.
#include "engine/render/Sprite.h"
#include "engine/ui/TextBox.h"
#include "game/strategy/model/CombatRecords.h"
#include "game/ui/panels/ScrollContentView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class StrategyClient;
class StrategyPlayer;

// One battle report of the local player at a system.
struct CombatReportEntry {
    std::string m_Title;
    std::string m_Description;
    std::string m_Image;
    int32_t m_CombatId = 0;
};

// The local player's reports at the system, oldest first.
std::vector<CombatReportEntry> GetCombatReportEntries(const StrategyClient& client, int32_t systemId);
// Report index of the system; false for a bad index.
bool FindCombatReportEntry(const StrategyClient& client, int32_t systemId, int32_t index,
                           CombatReportEntry& out);
// The summary line of a record: "DE: n  CR: n  DN: n" for the classes
// present, the no-ships label when none is.
std::string FormatCombatShipSummary(const CombatPlayerStatus& status);
// Merges the record into the pooled one: counters summed, masks joined,
// maxima kept, ship type reports appended.
void PoolCombatStatus(CombatPlayerStatus& pooled, const CombatPlayerStatus& record);

// One side of the report: a player (or a pooled group).
class CombatReportSection : public Panel {
public:
    static constexpr int32_t kNameFontHeight = 24;
    static constexpr int32_t kTableFontHeight = 14;
    static constexpr int32_t kPictureSize = 80;
    static constexpr int32_t kBackPictureOffset = 54;
    static constexpr int32_t kColumnGap = 10;
    static constexpr int32_t kColumnCount = 5;
    static constexpr size_t kLostLineCapacity = 63;

    CombatReportSection();
    ~CombatReportSection() override;

    void Fill(const StrategyPlayer* player, const CombatPlayerStatus& record);
    int32_t GetPreferredWidth() const;
    int32_t GetHeightFor(int32_t width) const;
    // Lays the section out from the rectangle's top.
    void LayoutAt(const Rect& rect);
    void Draw() override;

    const CombatPlayerStatus& GetStatus() const { return m_Status; }
    const StrategyPlayer* GetPlayer() const { return m_pPlayer; }
    TextBox& GetName() { return m_Name; }
    TextBox& GetSummary() { return m_Summary; }
    TextBox& GetColumn(int32_t column) { return m_Columns[column]; }
    TextBox& GetLostSections() { return m_Lost; }

private:
    CombatPlayerStatus m_Status;
    const StrategyPlayer* m_pPlayer = nullptr;
    TextBox m_Name;
    Sprite m_Front;
    Sprite m_Back;
    TextBox m_Summary;
    TextBox m_Columns[kColumnCount];
    TextBox m_Lost;
    Rect m_Band{0, 0, 0, 0};
    Rect m_FrontRect{0, 0, 0, 0};
    Rect m_BackRect{0, 0, 0, 0};
};

// One weapon fired: its icon (the name as tooltip) and its count.
class CombatReportWeaponRow : public Panel {
public:
    static constexpr int32_t kIconSize = 32;

    CombatReportWeaponRow();
    ~CombatReportWeaponRow() override;

    // False when no weapon of that name exists or its icon does not load.
    bool Fill(const CombatWeaponStats& report);
    void OnResize(const Rect& rect) override;
    void Draw() override;
    bool OnEvent(const InputEvent& event) override;
    int32_t GetCountWidth() const;
    int32_t GetLineHeight() const { return m_Count.GetLineHeight(); }
    const std::string& GetWeaponName() const { return m_WeaponName; }
    TextBox& GetCount() { return m_Count; }

private:
    Sprite m_Icon;
    Rect m_IconRect{0, 0, 0, 0};
    std::string m_WeaponName;
    TextBox m_Count;
};

class CombatReportBody : public ScrollContentPanel {
public:
    static constexpr int32_t kTitleFontHeight = 24;
    static constexpr int32_t kMinWidth = 350;
    static constexpr int32_t kSectionGap = 20;
    static constexpr int32_t kMinWeaponColumn = 120;
    static constexpr int32_t kWeaponTextRoom = 82;
    static constexpr int32_t kMinWeaponRow = 32;
    static constexpr int32_t kWeaponRowGap = 2;
    static constexpr size_t kImagePathCapacity = 256;

    explicit CombatReportBody(StrategyClient& client);
    ~CombatReportBody() override;

    void Build(int32_t systemId, int32_t index);
    int32_t LayoutContent(const Rect& rect) override;
    int32_t GetPreferredWidth() const;
    void Draw() override;

    int32_t GetRecordId() const { return m_RecordId; }
    int32_t GetWeaponColumnWidth() const { return m_WeaponColumnWidth; }
    // The number of weapon columns laid out last.
    int32_t GetWeaponColumns() const { return m_WeaponColumns; }
    const std::vector<std::unique_ptr<CombatReportSection>>& GetAllies() const { return m_Allies; }
    const std::vector<std::unique_ptr<CombatReportSection>>& GetEnemies() const { return m_Enemies; }
    const std::vector<std::unique_ptr<CombatReportWeaponRow>>& GetWeaponRows() const { return m_WeaponRows; }
    TextBox& GetDescription() { return m_Description; }
    const Sprite& GetPicture() const { return m_Picture; }

private:
    void Clear();
    int32_t ColumnHeight(const std::vector<std::unique_ptr<CombatReportSection>>& sections,
                         int32_t width) const;

    StrategyClient& m_Client;
    Sprite m_Picture;
    Rect m_PictureRect{0, 0, 0, 0};
    TextBox m_Description;
    TextBox m_AlliesTitle;
    TextBox m_EnemiesTitle;
    TextBox m_WeaponsTitle;
    std::vector<std::unique_ptr<CombatReportSection>> m_Allies;
    std::vector<std::unique_ptr<CombatReportSection>> m_Enemies;
    std::vector<std::unique_ptr<CombatReportWeaponRow>> m_WeaponRows;
    Rect m_AlliesFrame{0, 0, 0, 0};
    Rect m_EnemiesFrame{0, 0, 0, 0};
    int32_t m_WeaponColumnWidth = 0;
    int32_t m_WeaponColumns = 0;
    int32_t m_RecordId = 0;
};

void RegisterCombatReportBodyLabels();
