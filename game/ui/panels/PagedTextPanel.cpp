/*
 * Shows one page of a script file at a time and lets the player leaf through the others. The
 * constructor sets up the child controls and calls LoadPage, which reads the whole file again for
 * each page shown and so also refreshes the page count. The paging methods move m_Page within the
 * known count, call LoadPage and then set both arrow buttons from the count it leaves. When
 * LoadPage finds its page it ends in OnResize, because the layout depends on the title and the
 * picture; Draw uses the picture rectangle computed there.
 */
#include "game/ui/panels/PagedTextPanel.h"

#include "engine/core/Log.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/StringTable.h"
#include "engine/ui/AppearanceSet.h"
#include "engine/ui/Button.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/RectHelpers.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"

#include <strings.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace {

bool Is(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}

// A "Page" block's keys; its "Text" block through InfoPage.
int ReadPage(InfoPage& page, ScriptReader& reader)
{
    ScriptEntry entry;
    for (;;) {
        int status = reader.ReadEntry(entry);
        // Only the closing brace ends a page with SCRIPT_OK. A file that stops earlier hands its
        // status up, and LoadPage then leaves the shown page as it is.
        if (status != SCRIPT_OK)
            return status;
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE)
            return SCRIPT_OK;
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_OPEN) {
            // An unknown block has to be consumed here, or its closing brace would be taken for
            // the end of the page.
            status = Is(entry.m_Key, "Text") ? InfoPage::ReadTextBlock(page, reader) : reader.SkipBlock(1);
            if (status != SCRIPT_OK)
                return status;
            continue;
        }
        if (Is(entry.m_Key, "Image")) {
            page.m_Image = entry.m_Value;
        } else if (Is(entry.m_Key, "title")) {
            page.m_Title = Localize(entry.m_Value);
        } else if (Is(entry.m_Key, "races")) {
            // Splits at white space into a set, so "A B A" leaves two entries. A second races line
            // adds to the first, while a second image or title replaces the earlier one.
            std::istringstream words(entry.m_Value);
            for (std::string word; words >> word;)
                page.m_Races.insert(word);
        }
    }
}

constexpr float kBorderTint[4] = {0.5f, 0.6f, 0.7f, 0.9f};
constexpr float kFillTint[4] = {0.0f, 0.0f, 0.0f, 0.8f};
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

int InfoPage::ReadTextBlock(InfoPage& page, ScriptReader& reader)
{
    page.m_Text.clear();
    return ForEachScriptValue(reader, [&](const ScriptEntry& entry) {
        page.m_Text += Localize(entry.m_Value);
        page.m_Text += " ";
    });
}

// The looks and fonts are set before LoadPage runs, because its layout measures the buttons and
// the title with them.
PagedTextPanel::PagedTextPanel(const char* file)
    : m_File(file ? file : ""), m_pForward(GetRightArrowButtonStyle()), m_pBack(GetLeftArrowButtonStyle())
{
    SetResizeNotify(true);
    m_Next.SetAppearance(m_pForward);
    m_Toggle.SetAppearance(m_pForward);
    m_Previous.SetAppearance(m_pBack);
    for (ImageButton* button : {&m_Next, &m_Previous, &m_Toggle})
        button->SetParent(this);
    m_Previous.SetEnabled(false);
    m_Title.SetParent(this);
    m_Title.SetMouseTransparent(true);
    m_Title.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_Title.GetTextBlock().SetAlignment(TextAlign(1, 0, 0));
    LoadTextBoxFont(m_Title, DefaultUIFontDesc(kTitleFontHeight));
    m_Body.SetParent(this);
    m_Body.GetTextBlock().SetAlignment(TextAlign(0, 0, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP));
    LoadTextBoxFont(m_Body, DefaultUIFontDesc(kBodyFontHeight));
    LoadPage(0, m_File.c_str());
    // A file without pages leaves nothing to page to.
    m_Next.SetEnabled(m_PageCount > 1);
}

PagedTextPanel::~PagedTextPanel()
{
    // The controls are members and die before the Panel base does, so they are detached first. The
    // loop walks a copy because detaching can change the child list itself.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

void PagedTextPanel::LoadPage(int32_t index, const char* file)
{
    ScriptReader reader;
    if (!file || !reader.Open(file)) {
        LogWarningLevel(2, "PagedTextPanel::LoadPage: %s did not open.\n", file ? file : "(none)");
        m_PageCount = 0;
        return;
    }
    int32_t count = 0;
    InfoPage page;
    bool found = false;
    ScriptEntry entry;
    // The loop goes on after the wanted page, since the count needs the whole file. With index 1
    // in a file of three pages it skips one, reads one, skips one and leaves a count of 3.
    while (reader.ReadEntry(entry) == SCRIPT_OK) {
        if (entry.m_Kind != SCRIPT_ENTRY_BLOCK_OPEN)
            continue;
        if (!Is(entry.m_Key, "Page")) {
            if (reader.SkipBlock(1) != SCRIPT_OK)
                break;
            continue;
        }
        int status = SCRIPT_OK;
        if (count == index) {
            status = ReadPage(page, reader);
            found = status == SCRIPT_OK;
        } else {
            status = reader.SkipBlock(1);
        }
        if (status != SCRIPT_OK) {
            LogWarningLevel(2, "PagedTextPanel::LoadPage: %s ends inside page %d.\n", file, count);
            break;
        }
        ++count;
    }
    reader.Close();
    m_PageCount = count;
    // An index past the last page, or a page that broke off, keeps the old title, text and picture
    // although the count has already changed.
    if (!found)
        return;
    m_Races = page.m_Races;
    if (!page.m_Image.empty()) {
        m_ImagePath = page.m_Image;
        m_Picture.Clear();
        if (m_Picture.Load(page.m_Image, nullptr)) {
            m_PictureSize[0] = m_Picture.GetRect()[2];
            m_PictureSize[1] = m_Picture.GetRect()[3];
        } else {
            // A zero size makes OnResize leave the picture rectangle empty, so Draw skips it and
            // the body text moves up under the title.
            m_PictureSize[0] = m_PictureSize[1] = 0;
        }
    }
    m_Title.SetText(page.m_Title);
    m_Body.SetText(page.m_Text);
    // The panel's own rectangle is unchanged, so the layout is run by hand for the new title
    // height and picture size.
    OnResize(GetRect());
}

void PagedTextPanel::NextPage()
{
    // Without pages the upper limit below would be -1 and m_Page would turn negative.
    if (m_PageCount <= 0)
        return;
    m_Page = std::min(m_Page + 1, m_PageCount - 1);
    LoadPage(m_Page, m_File.c_str());
    // Set after LoadPage, which may have found a different number of pages in the file.
    m_Next.SetEnabled(m_Page < m_PageCount - 1);
    m_Previous.SetEnabled(m_Page > 0);
    m_Body.GetScrollBar().SetPosition(0);
}

void PagedTextPanel::PreviousPage()
{
    if (m_PageCount <= 0)
        return;
    m_Page = std::max(m_Page - 1, 0);
    LoadPage(m_Page, m_File.c_str());
    m_Previous.SetEnabled(m_Page > 0);
    m_Next.SetEnabled(m_Page < m_PageCount - 1);
    m_Body.GetScrollBar().SetPosition(0);
}

void PagedTextPanel::Toggle()
{
    m_bExpanded = !m_bExpanded;
    m_Toggle.SetAppearance(m_bExpanded ? m_pForward : m_pBack);
    // Leaves a strip of two toggle widths: a panel 300 wide with a toggle of 20 moves by 260 and
    // keeps 40 in place. The same shift is taken back on expanding, so two toggles restore the
    // position as long as the widths stay the same.
    const int32_t shift = GetRect().width - 2 * m_Toggle.GetRect().width;
    Rect rect = GetRect();
    rect.x += m_bExpanded ? -shift : shift;
    SetRect(rect);
}

bool PagedTextPanel::OnNotify(Panel* sender, const void* data)
{
    const int32_t code = data ? *static_cast<const int32_t*>(data) : -1;
    if (code != CONTROL_NOTIFY_CLICKED)
        return false;
    if (sender == &m_Next)
        NextPage();
    else if (sender == &m_Previous)
        PreviousPage();
    else if (sender == &m_Toggle)
        Toggle();
    else
        return false;
    return true;
}

void PagedTextPanel::OnResize(const Rect& rect)
{
    Rect r = rect;
    GetThinBorderFrame().GetInnerRect(&r, rect);
    // 1. The toggle centred in the upper half, at the left edge.
    const int32_t tw = m_Toggle.GetPreferredWidth();
    const int32_t th = m_Toggle.GetPreferredHeight();
    m_Toggle.SetRect(Rect{r.x, rect.y + (rect.height / 2 - th) / 2, tw, th});
    // 2. Next and previous at the bottom corners, 4 in.
    const int32_t bw = std::max(m_Next.GetPreferredWidth(), m_Previous.GetPreferredWidth());
    const int32_t bh = m_Next.GetPreferredHeight();
    const int32_t buttonTop = r.y + r.height - 4 - bh;
    m_Next.SetRect(Rect{r.x + r.width - 4 - bw, buttonTop, bw, bh});
    m_Previous.SetRect(Rect{r.x + 4, buttonTop, bw, bh});
    // 3. The title at the top.
    const int32_t width = std::max(0, r.width - 8);
    const int32_t titleHeight = m_Title.GetPreferredHeight(std::max(1, width));
    m_Title.SetRect(Rect{r.x + 4, r.y + 4, width, titleHeight});
    // 4. The picture fitted under the title, in half the height.
    const int32_t titleBottom = r.y + 4 + titleHeight;
    // The title height cancels out, so the box ends 4 below the middle of the inner area however
    // tall the title is, until a very tall title leaves it no height.
    const Rect box{r.x, titleBottom, r.width, std::max(0, r.height / 2 - titleHeight)};
    m_PictureRect = Rect{box.x, box.y, 0, 0};
    if (m_PictureSize[0] > 0 && m_PictureSize[1] > 0 && box.width > 0 && box.height > 0) {
        Rect fitted{0, 0, m_PictureSize[0], m_PictureSize[1]};
        FitRectAspect(fitted, box);
        m_PictureRect = CenterRectIn(fitted, box);
    }
    // 5. The body from the picture down to the buttons.
    const int32_t bodyTop = std::max(m_PictureRect.y + m_PictureRect.height, box.y);
    // Starts at the fitted picture's real bottom, not the box's, so a wide, flat picture leaves
    // more room for text.
    m_Body.SetRect(Rect{r.x + 4, bodyTop, width, std::max(0, buttonTop - bodyTop)});
}

void PagedTextPanel::Draw()
{
    Rect r = GetRect();
    GetThinBorderFrame().GetInnerRect(&r, GetRect());
    GetThinBorderFrame().Draw(r, kBorderTint);
    GetThinBorderFillFrame(0).Draw(r, kFillTint);
    if (m_PictureRect.width > 0 && m_PictureRect.height > 0)
        DrawSpritePart(m_Picture, m_PictureRect, kWhite, 0);
}
