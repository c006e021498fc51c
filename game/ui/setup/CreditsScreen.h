#pragma once
// The credits of the main menu: pages read once from "data/credits.txt", each
// with blocks of text (a heading, a localised title, names) and an optional
// picture, shown one at a time in a 900 x 400 box centred over the menu. A page
// fades in over its first second and out after its fourth; a mouse press ends
// the shown page at once (once per page); Escape tells the menu to close the
// screen (notification 0).
//
// The file: top-level "Page" blocks (other blocks are skipped whole); inside a
// page "Text" blocks (Heading, Title, Name repeated, Gap) and an "Image" block
// (Image, align left/right/other), a later Image block replacing the earlier.
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Dialog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ScriptReader;

// One "Text" block of a page.
struct CreditsText {
    std::string m_Heading;
    std::string m_Title; // localised
    std::vector<std::string> m_Names;
    int32_t m_Gap = 20;
};

// One text box of a page as the screen shows it: the text, the font it is set
// in (a CreditsScreen font index) and the gap below it.
struct CreditsTextBox {
    std::string m_Text;
    int32_t m_Font = 0;
    int32_t m_Gap = 0;
    int32_t m_Height = 0; // wrapped at the screen's width
    Rect m_Rect{0, 0, 0, 0};
};

class CreditsPage {
public:
    enum Align : int32_t { ALIGN_LEFT = 0, ALIGN_CENTRE = 1, ALIGN_RIGHT = 2 };

    // Reads an "Image" block up to its closing brace: the alignment starts
    // centred; "Image" loads the picture, "align" sets the alignment. Returns
    // the reader's status (SCRIPT_OK at the brace). A null page does nothing.
    static int ReadImageBlock(CreditsPage* page, ScriptReader& reader);

    std::vector<CreditsText> m_Entries;
    std::vector<CreditsTextBox> m_Texts; // made from the entries
    Sprite m_Image;
    int32_t m_ImageSize[2] = {0, 0};
    int32_t m_Align = ALIGN_CENTRE;
    Rect m_ImageRect{0, 0, 0, 0};
};

class CreditsScreen : public Dialog {
public:
    static constexpr const char* kFileName = "data/credits.txt";
    static constexpr int32_t kWidth = 900;
    static constexpr int32_t kHeight = 400;
    // How long a page shows: a second's fade in, three seconds, a second's fade out.
    static constexpr float kPageSeconds = 5.0f;
    enum FontIndex : int32_t { FONT_TITLE = 0, FONT_HEADING = 1, FONT_NAMES = 2, FONT_COUNT = 3 };
    static constexpr int32_t kFontHeights[FONT_COUNT] = {30, 24, 16};

    explicit CreditsScreen(const char* file = kFileName);
    ~CreditsScreen() override;

    // Reads the pages; a file that cannot be read leaves none, a read error
    // keeps the pages read before it.
    bool Load(const char* file);
    // The text boxes of the entries: a title (with a line break) with the
    // entry's gap, else a heading with no gap; then the names, one per line,
    // with the entry's gap.
    static void BuildTextBlocks(const std::vector<CreditsText>& entries, std::vector<CreditsTextBox>& out);
    // Centres the page's texts and its picture in the rectangle.
    void LayoutPage(CreditsPage& page, const Rect& rect);
    // Moves the shown page's clock on; past its show the next page comes.
    void Advance(float seconds);
    // The shown page's alpha at its clock: Hermite in over the first second,
    // out after the fourth.
    static float PageAlpha(float seconds);

    void Draw() override;
    void DrawPage(const CreditsPage& page, float alpha);
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    void OnParentResize(const Rect& parentRect) override;
    bool OnKey(const KeyEventData& data) override;
    bool OnMouseButton(const MouseButtonEventData& data) override;

    int32_t GetPageCount() const { return static_cast<int32_t>(m_Pages.size()); }
    const CreditsPage& GetPage(int32_t index) const { return *m_Pages[static_cast<size_t>(index)]; }
    int32_t GetShownPage() const { return m_ShownPage; }
    float GetPageTime() const { return m_PageTime; }

private:
    int32_t TextHeight(const CreditsTextBox& box, int32_t width) const;

    std::vector<std::unique_ptr<CreditsPage>> m_Pages;
    int32_t m_ShownPage = -1;
    int32_t m_NextPage = 0;
    int32_t m_SkippedPage = -1;
    float m_PageTime = 0.0f;
    double m_LastDrawSeconds = -1.0;
    Font m_Fonts[FONT_COUNT];
};
