/*
 * Reads the credits script into pages and plays them as an endless slide show. The constructor
 * does the parsing and then turns each page's entries into text boxes; OnResize gives those boxes
 * and the picture their places, so a page has no usable layout before the first resize. Draw
 * drives everything else: it measures the time since the last draw, lets Advance move the page
 * clock on, and draws the shown page with the alpha of that clock. Mouse input only changes the
 * clock, and the next Advance does the page change.
 */
#include "game/ui/setup/CreditsScreen.h"

#include "engine/core/ScriptReader.h"
#include "engine/core/StringTable.h"
#include "engine/ui/FrameStyle.h"
#include "game/ui/controls/StockUIStyles.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

bool Is(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}

// Reads a "Text" block up to its closing brace into the page.
int ReadTextBlock(CreditsPage& page, ScriptReader& reader)
{
    // Heading, Title and Gap keep the last value given, while Name adds to a list. The block joins
    // the page only if it was read to its closing brace, so a broken block leaves no half-filled
    // entry.
    CreditsText text;
    const int status = ForEachScriptValue(reader, [&](const ScriptEntry& entry) {
        if (Is(entry.m_Key, "Heading"))
            text.m_Heading = entry.m_Value;
        else if (Is(entry.m_Key, "Title"))
            text.m_Title = Localize(entry.m_Value);
        else if (Is(entry.m_Key, "Name"))
            text.m_Names.push_back(entry.m_Value);
        else if (Is(entry.m_Key, "Gap"))
            text.m_Gap = std::atoi(entry.m_Value);
    });
    if (status == SCRIPT_OK)
        page.m_Entries.push_back(std::move(text));
    return status;
}

// Reads a "Page" block up to its closing brace.
int ReadPageBlock(CreditsPage& page, ScriptReader& reader)
{
    ScriptEntry entry;
    for (;;) {
        int status = reader.ReadEntry(entry);
        if (status != SCRIPT_OK)
            return status;
        // The Text and Image readers and SkipBlock use up the braces of nested blocks, so a
        // closing brace seen here is the page's own.
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE)
            return SCRIPT_OK;
        if (entry.m_Kind != SCRIPT_ENTRY_BLOCK_OPEN)
            continue;
        if (Is(entry.m_Key, "Text"))
            status = ReadTextBlock(page, reader);
        else if (Is(entry.m_Key, "Image"))
            status = CreditsPage::ReadImageBlock(&page, reader);
        else
            status = reader.SkipBlock(1);
        if (status != SCRIPT_OK)
            return status;
    }
}

double NowSeconds()
{
    using namespace std::chrono;
    // The steady clock never runs backwards, so a change of the system time cannot disturb the
    // fades.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

int CreditsPage::ReadImageBlock(CreditsPage* page, ScriptReader& reader)
{
    // Skips the block all the same, so the reader stands behind it and the caller can go on.
    if (!page)
        return reader.SkipBlock(1);
    page->m_Align = ALIGN_CENTRE;
    return ForEachScriptValue(reader, [&](const ScriptEntry& entry) {
        if (Is(entry.m_Key, "Image")) {
            page->m_Image.Clear();
            page->m_Image.Load(entry.m_Value, nullptr);
            // Elements 2 and 3 of the sprite's rectangle serve as its width and height; LayoutPage
            // scales from this size.
            page->m_ImageSize[0] = page->m_Image.GetRect()[2];
            page->m_ImageSize[1] = page->m_Image.GetRect()[3];
        } else if (Is(entry.m_Key, "align")) {
            page->m_Align = Is(entry.m_Value, "left")    ? ALIGN_LEFT
                            : Is(entry.m_Value, "right") ? ALIGN_RIGHT
                                                         : ALIGN_CENTRE;
        }
    });
}

CreditsScreen::CreditsScreen(const char* file)
{
    SetResizeNotify(true);
    // Without a font system the fonts stay unloaded, and TextHeight falls back to counting lines.
    if (IsFontSystemReady())
        for (int32_t i = 0; i < FONT_COUNT; ++i) {
            FontDesc desc;
            desc.m_FaceName = "Arial";
            desc.m_Height = kFontHeights[i];
            m_Fonts[i].Load(desc);
        }
    Load(file);
    for (auto& page : m_Pages)
        BuildTextBlocks(page->m_Entries, page->m_Texts);
}

CreditsScreen::~CreditsScreen()
{
    for (Font& font : m_Fonts)
        font.Release();
}

bool CreditsScreen::Load(const char* file)
{
    ScriptReader reader;
    if (!file || !reader.Open(file))
        return false;
    ScriptEntry entry;
    for (;;) {
        int status = reader.ReadEntry(entry);
        // This is the loop's normal way out too: it has no other test for the end of the file.
        if (status != SCRIPT_OK)
            break;
        if (entry.m_Kind != SCRIPT_ENTRY_BLOCK_OPEN)
            continue;
        if (!Is(entry.m_Key, "Page")) {
            if (reader.SkipBlock(1) != SCRIPT_OK)
                break;
            continue;
        }
        auto page = std::make_unique<CreditsPage>();
        status = ReadPageBlock(*page, reader);
        if (status != SCRIPT_OK)
            break; // the pages read so far stay
        m_Pages.push_back(std::move(page));
    }
    reader.Seek(0);
    reader.Close();
    return true;
}

void CreditsScreen::BuildTextBlocks(const std::vector<CreditsText>& entries, std::vector<CreditsTextBox>& out)
{
    out.clear();
    for (const CreditsText& entry : entries) {
        // A title hides the heading of the same entry. The line break added to it counts as a
        // second line in the fallback of TextHeight, which makes a one-line title 2 * 30 = 60
        // high.
        if (!entry.m_Title.empty())
            out.push_back(CreditsTextBox{entry.m_Title + "\n", FONT_TITLE, entry.m_Gap});
        else if (!entry.m_Heading.empty())
            out.push_back(CreditsTextBox{entry.m_Heading, FONT_HEADING, 0});
        if (!entry.m_Names.empty()) {
            std::string names;
            // The line break goes before each name but the first, so two names give "A\nB" with no
            // empty line at the end.
            for (size_t i = 0; i < entry.m_Names.size(); ++i)
                names += (i ? "\n" : "") + entry.m_Names[i];
            out.push_back(CreditsTextBox{names, FONT_NAMES, entry.m_Gap});
        }
    }
}

int32_t CreditsScreen::TextHeight(const CreditsTextBox& box, int32_t width) const
{
    const Font& font = m_Fonts[box.m_Font];
    if (font.IsLoaded())
        return font.GetTextHeight(box.m_Text.c_str(), width, true);
    // Without fonts (a headless run) one line of the font's height per line.
    const int32_t lines = 1 + static_cast<int32_t>(std::count(box.m_Text.begin(), box.m_Text.end(), '\n'));
    return lines * kFontHeights[box.m_Font];
}

void CreditsScreen::LayoutPage(CreditsPage& page, const Rect& rect)
{
    int32_t total = 0;
    for (size_t i = 0; i < page.m_Texts.size(); ++i) {
        page.m_Texts[i].m_Height = TextHeight(page.m_Texts[i], rect.width);
        // The gap below the last box is left out, as it would push the visible text above the
        // centre.
        total += page.m_Texts[i].m_Height + (i + 1 < page.m_Texts.size() ? page.m_Texts[i].m_Gap : 0);
    }
    // In a box 400 high, a title of 60 with gap 20 and names of 32 make a total of 112. The title
    // starts at 144 and the names at 224, ending at 256 with 144 left below. Text taller than the
    // box runs over equally at both ends.
    int32_t y = rect.y + (rect.height - total) / 2;
    for (CreditsTextBox& box : page.m_Texts) {
        box.m_Rect = Rect{rect.x, y, rect.width, box.m_Height};
        y += box.m_Height + box.m_Gap;
    }
    float scale = 1.0f;
    // A page without a picture has size 0, and this test keeps it out of the division. Pictures
    // are only ever shrunk, by height alone: one of 1000 x 720 in a box 400 high has room for 360,
    // so the scale is 0.5 and it is drawn 500 x 360.
    if (page.m_ImageSize[1] > 0) {
        const int32_t room = rect.height - 40;
        if (room < page.m_ImageSize[1])
            scale = static_cast<float>(room) / static_cast<float>(page.m_ImageSize[1]);
    }
    const int32_t w = static_cast<int32_t>(static_cast<float>(page.m_ImageSize[0]) * scale);
    const int32_t h = static_cast<int32_t>(static_cast<float>(page.m_ImageSize[1]) * scale);
    const int32_t x = page.m_Align == CreditsPage::ALIGN_LEFT    ? rect.x + 20
                      : page.m_Align == CreditsPage::ALIGN_RIGHT ? rect.x + rect.width - w - 20
                                                                 : rect.x + (rect.width - w) / 2;
    page.m_ImageRect = Rect{x, rect.y + (rect.height - h) / 2, w, h};
}

void CreditsScreen::Advance(float seconds)
{
    if (m_Pages.empty())
        return;
    m_PageTime += seconds;
    // No page is shown before the first call, which brings up page 0 whatever time is passed. Time
    // beyond the five seconds is dropped, so a long pause between draws moves on by one page and
    // not by several.
    if (m_ShownPage < 0 || m_PageTime >= kPageSeconds) {
        m_ShownPage = m_NextPage;
        // After the last page comes the first again; a single page follows itself.
        m_NextPage = (m_ShownPage + 1) % GetPageCount();
        m_PageTime = 0.0f;
    }
}

float CreditsScreen::PageAlpha(float t)
{
    // Rises from 0 to 1 with a flat start and end: 0.25 gives about 0.16 and 0.5 gives 0.5. The
    // clamps below keep the alpha within 0 to 1 for times outside the show.
    auto hermite = [](float s) { return s * s * (3.0f - 2.0f * s); };
    if (t <= 1.0f)
        return hermite(std::clamp(t, 0.0f, 1.0f));
    if (t > 4.0f)
        return 1.0f - hermite(std::clamp(t - 4.0f, 0.0f, 1.0f));
    return 1.0f;
}

void CreditsScreen::Draw()
{
    const double now = NowSeconds();
    // The first draw has no earlier time to measure from and counts as 0 seconds.
    Advance(m_LastDrawSeconds < 0.0 ? 0.0f : static_cast<float>(now - m_LastDrawSeconds));
    m_LastDrawSeconds = now;
    static const float kShade[4] = {0.0f, 0.0f, 0.0f, 0.4f};
    if (const FrameStyle* frame = GetStandardBackgroundFrame())
        frame->Draw(GetRect(), kShade);
    // With no pages loaded the index stays at -1 and only the background is drawn.
    if (m_ShownPage >= 0 && m_ShownPage < GetPageCount())
        DrawPage(*m_Pages[static_cast<size_t>(m_ShownPage)], PageAlpha(m_PageTime));
}

void CreditsScreen::DrawPage(const CreditsPage& page, float alpha)
{
    // Picture and texts share this tint, so they fade together; the texts are drawn over the
    // picture.
    const float tint[4] = {1.0f, 1.0f, 1.0f, alpha};
    if (!page.m_Image.IsEmpty())
        page.m_Image.Draw(page.m_ImageRect, tint, 0);
    const TextAlign centred(1, 0, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP);
    for (const CreditsTextBox& box : page.m_Texts)
        m_Fonts[box.m_Font].DrawText(box.m_Text.c_str(), box.m_Rect, &centred, tint, false);
}

bool CreditsScreen::OnNotify(Panel* /*sender*/, const void* /*data*/)
{
    Close(1);
    return true;
}

void CreditsScreen::OnResize(const Rect& rect)
{
    // Lays out all pages, not just the shown one, as wrapped heights depend on the width and later
    // pages are not laid out again when they come up.
    for (auto& page : m_Pages)
        LayoutPage(*page, rect);
}

void CreditsScreen::OnParentResize(const Rect& parentRect)
{
    SetRect(Rect{parentRect.x + (parentRect.width - kWidth) / 2,
                 parentRect.y + (parentRect.height - kHeight) / 2, kWidth, kHeight});
}

bool CreditsScreen::OnKey(const KeyEventData& data)
{
    if (data.key != KEY_ESCAPE || data.action == KEY_ACTION_RELEASED)
        return false;
    static const int32_t kClose = 0;
    NotifyParents(&kClose);
    return true;
}

bool CreditsScreen::OnMouseButton(const MouseButtonEventData& data)
{
    // A press ends the shown page at once, once per page.
    if (!data.up && m_ShownPage >= 0 && m_ShownPage != m_SkippedPage) {
        // Remembers the page so that a second press before the next draw, or later during the same
        // page, changes nothing.
        m_SkippedPage = m_ShownPage;
        // At this clock value PageAlpha is 0 and the next Advance goes to the following page.
        m_PageTime = kPageSeconds;
    }
    return true;
}
