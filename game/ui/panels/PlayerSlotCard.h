#pragma once
// The small picture card of one player slot: a background tinted in the
// slot's state colour, the player's colour, the avatar or the species
// picture, the badge, a computer-player or dead marker, a number and a team
// tab. The lobby's slot panels and the slot grids show one per slot; the
// portrait does the drawing so that grids can hold portraits without panels.
#include "engine/core/Math.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Panel.h"

#include <cstdint>
#include <string>
#include <vector>

class SlotPortrait {
public:
    SlotPortrait();
    ~SlotPortrait();
    SlotPortrait(const SlotPortrait&) = delete;
    SlotPortrait& operator=(const SlotPortrait&) = delete;

    // Nothing for the stored name (ignoring case); an empty name, or one whose
    // sprite does not load, shows the species picture again.
    void SetAvatar(const std::string& name);
    void SetBadge(const std::string& name);
    // -1 for none; an index that is no species counts as none.
    void SetSpecies(int32_t species);
    void SetComputer(bool computer);
    void SetSlotColor(const float colour[4]);
    void SetPlayerColor(const float colour[4]);
    void SetDead(bool dead) { m_bDead = dead; }
    void SetNumber(int32_t number) { m_Number = number; }
    void SetTeam(int32_t team) { m_Team = team; }
    void Draw(const Rect& rect) const;

    const std::string& GetAvatarName() const { return m_AvatarName; }
    const std::string& GetBadgeName() const { return m_BadgeName; }
    int32_t GetSpecies() const { return m_Species; }
    const float* GetSlotColor() const { return m_SlotColor; }
    bool IsDead() const { return m_bDead; }
    int32_t GetNumber() const { return m_Number; }
    int32_t GetTeam() const { return m_Team; }
    // What Draw shows, for tests: the sprite names of the pictures drawn, the
    // marker's alpha (0 when none), the number and the team tab's text.
    bool HasAvatarSprite() const { return m_bAvatarLoaded; }
    const std::string& GetSpeciesPictureName() const { return m_SpeciesPicture; }
    const std::string& GetUserMarkerName() const { return m_UserMarker; }
    bool DrawsSpeciesPicture() const;
    float GetMarkerAlpha() const;
    std::string GetNumberText() const;
    bool HasTeamTab() const { return m_Team != -1; }
    std::string GetTeamTabText() const;

private:
    void RefreshSpeciesPicture();

    float m_SlotColor[4];
    float m_PlayerColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::string m_UserMarker;
    Sprite m_UserMarkerSprite;
    std::string m_SpeciesPicture;
    Sprite m_SpeciesSprite;
    std::string m_BadgeName;
    Sprite m_BadgeSprite;
    std::string m_AvatarName;
    Sprite m_AvatarSprite;
    bool m_bAvatarLoaded = false;
    int32_t m_Species = -1;
    bool m_bDead = false;
    int32_t m_Number = -1;
    int32_t m_Team = -1;
    Font m_Font;
};

class PlayerSlotCard : public Panel {
public:
    PlayerSlotCard() = default;
    ~PlayerSlotCard() override = default;

    // userKind 1 is a computer player.
    void SetPlayer(const std::string& avatar, const std::string& badge, int32_t userKind, int32_t species,
                   const float playerColour[4], bool dead, int32_t number, int32_t team);
    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override { return false; }

    SlotPortrait& GetPortrait() { return m_Portrait; }
    const SlotPortrait& GetPortrait() const { return m_Portrait; }
    bool IsComputer() const { return m_bComputer; }

private:
    SlotPortrait m_Portrait;
    bool m_bComputer = false;
};

// The rectangles of n cards a x b with gap c centred in a box at least four
// cards wide and two high, anchored at the area's top left: 1, 2, 3, 4, 3, 3,
// 4, 4 columns for 1 to 8 cards. n is clamped to 0..8 (it comes from messages).
std::vector<Rect> ArrangeSlotGrid(const Rect& area, int32_t n, int32_t a, int32_t b, int32_t c);

// A framed strip of up to eight player badges in two rows of four.
class PlayerBadgeBar : public Panel {
public:
    static constexpr int32_t kMaxBadges = 8;
    PlayerBadgeBar() = default;
    void SetCount(int32_t count);
    int32_t GetCount() const { return m_Count; }
    SlotPortrait& GetPortrait(int32_t index) { return m_Portraits[index]; }
    const Rect& GetBarRect() const { return m_BarRect; }
    const Rect& GetBadgeRect(int32_t index) const { return m_BadgeRects[index]; }
    void Draw() override;
    void OnResize(const Rect& rect) override;
    // A badge's width and height for the bar's inner height: two rows and
    // three gaps high, as wide as the slot's shape makes it.
    static void BadgeSize(int32_t innerHeight, int32_t separation, int32_t& outWidth, int32_t& outHeight);

private:
    int32_t m_Count = 0;
    Rect m_BarRect;
    SlotPortrait m_Portraits[kMaxBadges];
    Rect m_BadgeRects[kMaxBadges];
};
