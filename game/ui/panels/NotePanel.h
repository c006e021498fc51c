#pragma once
// The note pad of a star system: a small movable pop-up that shows the
// system's name, the local player's free text about it and the turn the note
// was last written. Enter starts a new line. The close button asks the main
// screen to close the pad, which sends the text when it changed. The paper
// skin (seven sprites and the buttons' text colours) is shared by every pad:
// the first one loads it and the last one lets it go.
#include "engine/render/Sprite.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelDragger.h"
#include "engine/ui/TextBox.h"
#include "engine/ui/TextButton.h"

#include <cstdint>
#include <string>

class StarSystem;
class StrategyClient;

class NotePanel : public Panel {
public:
    // The size the main screen opens a pad at.
    static constexpr int32_t kWidth = 250;
    static constexpr int32_t kHeight = 250;
    // The turn line holds at most this many characters.
    static constexpr size_t kTurnTextCapacity = 31;

    NotePanel();
    ~NotePanel() override;

    // The system's name, the local player's note for it and the keyboard
    // focus in the text; nothing for a null system.
    void SetSystem(StrategyClient& client, StarSystem* system);
    StarSystem* GetSystem() const { return m_pSystem; }
    // The text differs from the note the pad was filled with.
    bool IsChanged() const;
    std::string GetNoteText() const { return m_Edit.GetText(); }

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    bool OnEvent(const InputEvent& event) override;
    void OnResize(const Rect& rect) override;
    bool OnMouseButton(const MouseButtonEventData& data) override;

    EditBox& GetEdit() { return m_Edit; }
    TextBox& GetTitle() { return m_Title; }
    TextBox& GetTurnLine() { return m_TurnLine; }
    ImageButton& GetCloseButton() { return m_Close; }
    TextButton& GetClearButton() { return m_Clear; }

    // The shared skin: loaded by the first pad, let go by the last.
    static void AcquireSkin();
    static void ReleaseSkin();
    static int32_t GetSkinUseCount();

private:
    void FocusText();

    StarSystem* m_pSystem = nullptr;
    std::string m_StoredText;
    TextBox m_Title;
    EditBox m_Edit;
    TextBox m_TurnLine;
    ImageButton m_Close;
    TextButton m_Clear;
    PanelDragger m_Mover;
};
