#pragma once
// The tutorial's pages on the main strategy screen, one at a time: a picture,
// a title and a scrolling body text, previous and next buttons, and a toggle
// that slides the panel almost off the screen's right edge and back. The
// pages are the "Page" blocks of "Data/tutorial.txt".
#include "engine/render/Sprite.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

class AppearanceSet;
class ScriptReader;

// One page of the information panel as the page file gives it.
struct InfoPage {
    std::string m_Image;
    std::string m_Title;
    std::set<std::string> m_Races;
    std::string m_Text;

    // A "Text" block: every value line's localized text followed by one
    // blank, the page text cleared first; up to the block's closing brace.
    static int ReadTextBlock(InfoPage& page, ScriptReader& reader);
};

class PagedTextPanel : public Panel {
public:
    static constexpr const char* kPageFile = "Data/tutorial.txt";
    static constexpr int32_t kTitleFontHeight = 24;
    static constexpr int32_t kBodyFontHeight = 16;

    explicit PagedTextPanel(const char* file = kPageFile);
    ~PagedTextPanel() override;

    // Reads the page of that index from the file: its keys replace the
    // shown ones (a page without a picture keeps the last picture); the page
    // count becomes the file's number of pages (0 when it does not open).
    void LoadPage(int32_t index, const char* file);

    // The bottom-row buttons; false without pages.
    void NextPage();
    void PreviousPage();
    void Toggle();

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    // Only for the screen's layout, as the side panels it replaces.
    int32_t GetPreferredWidth() const { return 0; }
    int32_t GetPreferredHeight() const { return 0; }

    int32_t GetPage() const { return m_Page; }
    int32_t GetPageCount() const { return m_PageCount; }
    bool IsExpanded() const { return m_bExpanded; }
    const std::string& GetImagePath() const { return m_ImagePath; }
    const std::set<std::string>& GetRaces() const { return m_Races; }
    ImageButton& GetNextButton() { return m_Next; }
    ImageButton& GetPreviousButton() { return m_Previous; }
    ImageButton& GetToggleButton() { return m_Toggle; }
    TextBox& GetTitle() { return m_Title; }
    TextBox& GetBody() { return m_Body; }

private:
    std::string m_File;
    // The stock arrow looks, shared.
    AppearanceSet* m_pForward;
    AppearanceSet* m_pBack;
    ImageButton m_Next;
    ImageButton m_Previous;
    ImageButton m_Toggle;
    bool m_bExpanded = true;
    int32_t m_Page = 0;
    int32_t m_PageCount = 0;
    std::string m_ImagePath;
    Sprite m_Picture;
    int32_t m_PictureSize[2] = {0, 0};
    Rect m_PictureRect;
    std::set<std::string> m_Races;
    TextBox m_Title;
    TextBox m_Body;
};
