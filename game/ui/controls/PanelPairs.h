#pragma once
// Small arrangements of two parts that many strategy and front-end panels
// share: a label with its field beside it, two parts side by side inside a
// frame, and a panel's single child as a 600-pixel column.
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"

#include <cstdint>
#include <string>

class FrameStyle;

// The label at its text's width at the left, the field from kFieldGap pixels
// right of the label's text to the right edge; both full height. The field is
// the caller's and becomes a child.
class LabeledField : public Panel {
public:
    static constexpr int32_t kFieldGap = 10;

    LabeledField(const std::string& label, int32_t fontHeight);
    void OnResize(const Rect& rect) override;

    void SetLabel(const std::string& label);
    void SetField(Panel* field);
    TextBox& GetLabel() { return m_Label; }
    Panel* GetField() const { return m_pField; }

private:
    TextBox m_Label;
    Panel* m_pField = nullptr;
};

// Two parts inside one frame, the first at the left and the second at the
// right, each BRIM_TEXT_MARGIN in from the frame's inner edges. The frame and
// the parts are the caller's; the parts' own sizes give the pair's size.
class FramedPair : public Panel {
public:
    explicit FramedPair(const FrameStyle& frame) : m_Frame(frame) {}
    void Draw() override;
    void OnResize(const Rect& rect) override;

    void SetParts(Panel* first, Panel* second);
    // The parts' widths + 2 × BRIM_TEXT_MARGIN, grown by the frame's sides.
    int32_t GetPreferredWidth() const;
    // The first part's height, grown by the frame's top and bottom.
    int32_t GetPreferredHeight(int32_t width) const override;
    void SetColour(const float* colour);

private:
    const FrameStyle& m_Frame;
    Panel* m_pFirst = nullptr;
    Panel* m_pSecond = nullptr;
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

// The panel's one child (newest, when it has any) becomes 600 pixels wide and
// as high as the content area less 2 × PANEL_SEPARATION, centred in it.
constexpr int32_t kCentredChildWidth = 600;
void CentredChild600(Panel& panel, const Rect& contentArea);
