#pragma once
// The drop-down selector: a head showing the selected entry's text, up to three
// small buttons at its right end (previous, next, open) and a popup list of
// entries (texts with integer values) that opens below the head, or above it
// when there is too little room below. A changed selection offers {code 0} to
// the ancestors.
#include "engine/render/Font.h"
#include "engine/ui/Control.h"
#include "engine/ui/DropListStyle.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/List.h"
#include "engine/ui/TextBox.h"

#include <cstdint>
#include <memory>
#include <string>

// The popup opens upwards when less room than this is left below the head.
constexpr int32_t DROPLIST_MIN_ROOM_BELOW = 100;
// The popup shows at most this many rows; the list scrolls for the rest.
constexpr int32_t DROPLIST_MAX_ROWS = 20;

class DropList : public Control {
public:
    DropList();
    ~DropList() override;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnPopupClosed() override;
    bool OnEvent(const InputEvent& event) override;
    void OnResize(const Rect& rect) override;
    // A completed click on the head outside the buttons toggles the popup.
    void OnClick(int32_t x, int32_t y, bool isDouble) override;
    void OnStateChanged() override {}
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return GetPreferredHeight(); }

    // Not owned; null leaves the buttons as they are.
    void SetStyle(const DropListStyle* style);
    const DropListStyle* GetStyle() const { return m_pStyle; }
    void SetFont(const Font& font);
    // The font the head falls back to for an entry too wide for it.
    void SetSmallFont(const Font& font);

    void AddEntry(const std::string& text, int32_t value);
    void ClearEntries();
    int32_t GetEntryCount() const { return m_EntryList.GetItemCount(); }
    // The entry's value; 0 (logged) for an index outside the entries.
    int32_t GetEntryValue(int32_t index) const;
    // The first entry with the value, or −1.
    int32_t FindEntry(int32_t value) const;
    int32_t GetSelectedIndex() const { return m_EntryList.GetLastSelectedIndex(); }
    // Selects the entry alone (−1: none), scrolls it into view and applies it.
    void Select(int32_t index, bool notify);

    int32_t GetPreferredWidth() const;
    int32_t GetPreferredHeight() const;

    // hidden true closes the popup, false opens it; no sound.
    void ShowPopup(bool hidden);
    bool IsOpen() const { return !m_pPopup->IsHidden(); }
    int32_t GetAppliedIndex() const { return m_AppliedIndex; }
    const std::string& GetTooltip() const { return m_Tooltip; }
    const std::string& GetHeadText() const { return m_HeadText.GetText(); }
    const TextBox& GetHeadTextBox() const { return m_HeadText; }
    const Font& GetHeadTextFont() { return m_HeadText.GetTextBlock().GetFont(); }
    Panel& GetPopupPanel() { return *m_pPopup; }
    TextList& GetEntryList() { return m_EntryList; }
    ImageButton& GetPreviousButton() { return m_PreviousButton; }
    ImageButton& GetNextButton() { return m_NextButton; }
    ImageButton& GetOpenButton() { return m_OpenButton; }
    // Places the popup for the head's rectangle (also done on opening).
    void LayoutPopup();

private:
    // The popup panel: draws the popup frame; the panel manager's close
    // reaches the drop list through it.
    class PopupPanel : public Panel {
    public:
        explicit PopupPanel(DropList* owner) : m_pOwner(owner) {}
        void Draw() override { m_pOwner->DrawPopup(); }
        void OnPopupClosed() override { m_pOwner->OnPopupClosed(); }

    private:
        DropList* m_pOwner;
    };

    void DrawPopup() const;
    void ApplySelection(bool notify);
    void FitHeadFont();
    void UpdateTooltip();
    // The toggle of the open button, with its sound.
    void ToggleWithSound();
    void SetHeadText(const std::string& text);
    int32_t HeadTextWidth(const std::string& text) const;
    int32_t HeadEdgeWidth() const;

    const DropListStyle* m_pStyle = nullptr;
    std::string m_Tooltip;
    std::unique_ptr<PopupPanel> m_pPopup;
    Font m_HeadFont;
    TextBox m_HeadText;
    TextList m_EntryList;
    int32_t m_AppliedIndex = -1;
    Font m_SmallFont;
    bool m_bUseSmallFont = false;
    bool m_bClosing = false;
    ImageButton m_PreviousButton;
    ImageButton m_NextButton;
    ImageButton m_OpenButton;
};
