#pragma once
// The right-hand part of the profile manager: the selected profile's games,
// wins and losses per playable species as four centred columns under a white
// rule, and below them the badges the profile has earned as a grid of four by
// two pictures (PROFILEMAN_BADGES_EMPTY while it has none). The manager gives
// it the profile's statistics (ShowProfile) and places it.
#include "engine/render/Sprite.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/ui/setup/ProfileStore.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class ProfileDetails : public Panel {
public:
    static constexpr int32_t kColumnCount = 4;
    static constexpr int32_t kValueFontHeight = 22;
    static constexpr int32_t kGridColumns = 4;
    static constexpr int32_t kGridRows = 2;
    static constexpr int32_t kBadgeGap = 2;

    ProfileDetails();
    ~ProfileDetails() override;

    void Draw() override;
    void OnResize(const Rect& rect) override;

    // Holds a copy of the record (none: the defaults, and no profile), fills
    // the columns and the badge strip and lays the panel out again.
    void ShowProfile(const ProfileSummary* record);
    // The earned badges of the playable species, each picture once: first the
    // ones met once, then the ones met twice.
    void UpdateBadges();
    void ClearBadges();

    bool HasProfile() const { return m_bHasProfile; }
    const TextBox& GetHeading(int32_t column) const { return m_Columns[column].m_Heading; }
    const TextBox& GetValues(int32_t column) const { return m_Columns[column].m_Values; }
    int32_t GetColumnWidth(int32_t column) const { return m_Columns[column].m_Width; }
    const TextBox& GetEmptyText() const { return m_Empty; }
    const TextBox& GetBadgesTitle() const { return m_BadgesTitle; }
    int32_t GetBadgeCount() const { return static_cast<int32_t>(m_Badges.size()); }
    const Rect& GetBadgeRect(int32_t index) const { return m_Badges[index]->m_Rect; }
    const Rect& GetBadgeArea() const { return m_BadgeArea; }
    // Test seam: a badge of the given size without a picture.
    void AddBadgeForTest();

private:
    struct Column {
        TextBox m_Heading;
        TextBox m_Values;
        int32_t m_Width = 0;
    };
    struct Badge {
        Sprite m_Sprite;
        Rect m_Rect;
    };

    void FillStatistics();
    void LayoutBadges();

    bool m_bHasProfile = false;
    ProfileSummary m_Record;
    std::array<Column, kColumnCount> m_Columns;
    Rect m_Rule;
    TextBox m_BadgesTitle;
    TextBox m_Empty;
    Rect m_BadgeArea;
    std::vector<std::unique_ptr<Badge>> m_Badges;
};
