#pragma once
// One row of the objectives panel: a check mark, the objective's icon when it
// has one, and its text. The two check sprites and the check box size are
// shared by all rows: the first row alive looks them up in the sprite table
// and the last one to go lets them go.
//
// The row keeps its own copy of the objective, so the panel may refresh the
// player's records while rows are shown.
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/strategy/model/PlayerRecords.h"

#include <cstdint>

struct SpriteEntry;

// What a row paints, in red, green, blue and alpha.
struct ObjectiveRowPaint {
    float m_Background[4] = {};
    const char* m_CheckSprite = "";
    float m_CheckColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool m_bIcon = false;
    float m_IconColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_TextColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

class ObjectiveRow : public Panel {
public:
    static constexpr const char* kCheckCompleteSprite = "OBJECTIVES_CHECKCOMPLETE";
    static constexpr const char* kCheckIncompleteSprite = "OBJECTIVES_CHECKINCOMPLETE";
    static constexpr int32_t kIconWidth = 64;
    static constexpr int32_t kFontHeight = 18;

    ObjectiveRow(const ObjectiveRecord& record, int32_t value);
    ~ObjectiveRow() override;

    const ObjectiveRecord& GetRecord() const { return m_Record; }
    int32_t GetValue() const { return m_Value; }
    // The objective's icon; null when it names none or the table lacks it.
    const SpriteEntry* GetIcon() const { return m_pIcon; }
    bool HasIcon() const { return !m_Record.m_Sprite.empty(); }

    // Places the check mark, the icon and the text inside the row's rectangle.
    void Layout();
    const Rect& GetCheckRect() const { return m_CheckRect; }
    const Rect& GetIconRect() const { return m_IconRect; }
    const Rect& GetTextRect() const { return m_TextRect; }
    int32_t GetPreferredHeight(int32_t width) const override;
    ObjectiveRowPaint GetPaint(const float panelColour[4]) const;

    // The rows alive and the check box size they share.
    static int32_t GetUseCount() { return s_UseCount; }
    static int32_t GetCheckBoxSize() { return s_CheckBoxSize; }

private:
    // The width the text keeps in a row of the given width.
    int32_t GetTextWidth(int32_t width) const;

    ObjectiveRecord m_Record;
    int32_t m_Value = 0;
    const SpriteEntry* m_pIcon = nullptr;
    TextBlock m_Text;
    Rect m_CheckRect;
    Rect m_IconRect;
    Rect m_TextRect;

    static int32_t s_UseCount;
    static int32_t s_CheckBoxSize;
    static const SpriteEntry* s_pCheckComplete;
    static const SpriteEntry* s_pCheckIncomplete;
};
