/*
 * Lists saved games as rows whose summary columns line up, and deletes a game's file after a
 * question. FillFromSavedGames reads the summaries, adds a row for each readable one and sorts
 * them; each addition measures the column widths that all rows share. A summary turns these widths
 * into its own cell positions when it draws, and the tooltip code later tests against those
 * positions. Selecting a row builds its details and makes the list lay out again. ConfirmDelete
 * opens the question, and OnConfirmDeleteClosed removes the file and tells the parents.
 */
#include "game/ui/panels/SavedGameList.h"

#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/model/SaveGame.h"
#include "game/ui/controls/GameListTab.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/panels/SaveGameTexts.h"
#include "game/ui/panels/SavedGameDetails.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Element 2 of the sprite's rectangle is its width; an empty sprite takes no room.
int32_t PieceWidth(const Sprite& sprite)
{
    return sprite.IsEmpty() ? 0 : sprite.GetRect()[2];
}

bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The cast matters because tolower is undefined for negative values, which a plain char
        // can hold.
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// What the summary's text format makes of one number (at most 127 characters).
std::string FormatCount(const char* format, int64_t value)
{
    std::string text = FormatToString(format, std::to_string(value).c_str());
    if (text.size() > SavedGameSummaryPanel::kTextCapacity)
        text.resize(SavedGameSummaryPanel::kTextCapacity);
    return text;
}

bool Contains(const Rect& r, int32_t x, int32_t y)
{
    // The right and bottom edges are excluded, so x 10 with width 5 covers 10 to 14. Touching
    // cells never both match, and an empty rectangle matches nothing.
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

void ConfirmDeleteClosed(Dialog* dialog, int32_t result, void* data)
{
    // The data pointer is the list that ConfirmDelete handed to SetResultCallback.
    if (auto* list = static_cast<SavedGameList*>(data))
        list->OnConfirmDeleteClosed(dialog, result);
}

} // namespace

// --- Summary ---

SavedGameSummaryPanel::SavedGameSummaryPanel(SavedGameRow& row)
    : m_Row(row), m_Tabs(AcquireGameListTabResources())
{
    SetMouseTransparent(true);
    Refresh();
}

SavedGameSummaryPanel::~SavedGameSummaryPanel()
{
    // Pairs with the one acquire in the constructor; m_Tabs must not be used after this.
    ReleaseGameListTabResources();
}

void SavedGameSummaryPanel::Refresh()
{
    const GameInfo& info = m_Row.GetInfo();
    if (!info.m_FileName.empty()) {
        m_Texts[0] = PathGetBaseName(info.m_FileName);
        m_Texts[1] = info.m_GameName;
    } else if (!info.m_GameName.empty()) {
        m_Texts[0] = info.m_GameName;
        m_Texts[1].clear();
    } else {
        m_Texts[0] = "???";
        m_Texts[1].clear();
    }
    for (std::string* text : {&m_Texts[0], &m_Texts[1]})
        if (text->size() > kTextCapacity)
            text->resize(kTextCapacity);
    m_Texts[2] = FormatCount(g_strGamelistItemNumplayers, static_cast<int64_t>(info.m_Players.size()));
    m_Texts[3] = FormatCount(g_strGamelistItemTurn, info.m_Turn);
    // An empty text measures as width 0, so this column takes neither room nor a gap.
    m_Texts[4].clear();
}

const std::string& SavedGameSummaryPanel::GetColumnText(int32_t column) const
{
    // Out-of-range columns return a reference, so the fallback is static and outlives the call.
    static const std::string kNone;
    return column >= 0 && column < kColumnCount ? m_Texts[column] : kNone;
}

const Rect& SavedGameSummaryPanel::GetColumnRect(int32_t column) const
{
    static const Rect kNone{0, 0, 0, 0};
    return column >= 0 && column < kColumnCount ? m_Rects[column] : kNone;
}

int32_t SavedGameSummaryPanel::GetHeight() const
{
    return GameListTabResources::kRowHeight;
}

// Spreads the columns over the row. Take a width of 600, a separation of 4 and columns of 300,
// 200, 100, 100 and 0: the total is 700 in 4 columns. Three gaps of 12 leave the title 600 + 300 -
// 36 - 700 = 164, the total drops to 564, and each gap becomes (600 - 564) / 3 = 12.
void SavedGameSummaryPanel::ComputeColumnRects(const int32_t listWidths[kColumnCount])
{
    const Rect& r = GetRect();
    const int32_t separation = GetPanelSeparation();
    int32_t widths[kColumnCount];
    int32_t total = 0;
    int32_t count = 0;
    for (int32_t i = 0; i < kColumnCount; ++i) {
        widths[i] = std::max(0, listWidths[i]);
        total += widths[i];
        count += widths[i] > 0 ? 1 : 0;
    }
    // The title gives way first so that the other columns fit.
    if (widths[0] > 0) {
        const int32_t ends = PieceWidth(m_Tabs.m_Left) + PieceWidth(m_Tabs.m_Right);
        const int32_t room = r.width + widths[0] - (count - 1) * 3 * separation - total;
        // The title is never widened, and it isn't cut below its two end pieces plus 20.
        const int32_t reduced = std::min(widths[0], std::max(ends + 20, room));
        total += reduced - widths[0];
        widths[0] = reduced;
    }
    // With a single column there is no gap to compute, and the check avoids dividing by zero.
    const int32_t gap = count > 1 ? (r.width - total) / (count - 1) : 0;
    int32_t x = r.x;
    for (int32_t i = 0; i < kColumnCount; ++i) {
        if (widths[i] <= 0) {
            m_Rects[i] = Rect{x, r.y, 0, 0};
            continue;
        }
        m_Rects[i] = Rect{x, r.y, widths[i], GameListTabResources::kRowHeight};
        x += widths[i] + gap;
    }
}

void SavedGameSummaryPanel::Draw()
{
    const Rect& r = GetRect();
    // Computed on each draw because games added later can change the shared widths. IsCellCut and
    // the tooltip test therefore see the cells as they were last drawn.
    ComputeColumnRects(m_Row.GetList().GetColumnWidths());
    const GUIResources* resources = GUIResources::Get();
    const float* colour =
        m_Row.IsSelected() && resources ? resources->GetSelectionColour() : g_GamelistTabColor;
    const int32_t height = GameListTabResources::kRowHeight;
    const int32_t left = PieceWidth(m_Tabs.m_Left);
    const int32_t right = PieceWidth(m_Tabs.m_Right);
    // At least as wide as both end pieces, so the centre piece never gets a negative width.
    const int32_t tabWidth = std::max(left + right, m_Rects[0].width);
    m_Tabs.m_Left.Draw(Rect{r.x, r.y, left, height}, colour, 0);
    m_Tabs.m_Centre.Draw(Rect{r.x + left, r.y, tabWidth - left - right, height}, colour, 0);
    m_Tabs.m_Right.Draw(Rect{r.x + tabWidth - right, r.y, right, height}, colour, 0);
    m_Tabs.m_Extension.Draw(Rect{r.x + tabWidth, r.y, std::max(0, r.width - tabWidth), height}, colour, 0);

    if (m_Rects[0].width > 0) {
        const Rect inside{m_Rects[0].x + left, r.y, std::max(0, m_Rects[0].width - left - right), height};
        m_Tabs.m_CaptionFont.DrawText(m_Texts[0].c_str(), inside, &m_Tabs.m_CaptionAlign, m_Tabs.m_TextColour,
                                      false);
    }
    // The detail texts stand on the caption's baseline.
    const int32_t caption = m_Tabs.m_CaptionFont.GetLineHeight();
    // The lower edge of a vertically centred caption line: with a row of 40 and a caption of 24 it
    // lies 32 below the top.
    const int32_t bottom = r.y + (height + caption) / 2;
    for (int32_t i = 1; i < kColumnCount; ++i) {
        if (m_Rects[i].width <= 0 || m_Texts[i].empty())
            continue;
        const Rect cell{m_Rects[i].x, r.y, m_Rects[i].width, bottom - r.y};
        m_Tabs.m_DetailFont.DrawText(m_Texts[i].c_str(), cell, &m_Tabs.m_DetailAlign, m_Tabs.m_TextColour,
                                     false);
    }
}

// --- Row ---

SavedGameRow::SavedGameRow(SavedGameList& list, bool withDelete, const GameInfo& info)
    : m_List(list), m_bWithDelete(withDelete), m_Info(info)
{
    m_pSummary = std::make_unique<SavedGameSummaryPanel>(*this);
    m_pSummary->SetParent(this);
}

SavedGameRow::~SavedGameRow()
{
    if (m_pDetails)
        m_pDetails->SetParent(nullptr);
    m_pSummary->SetParent(nullptr);
}

void SavedGameRow::OnSelectionChanged()
{
    // Old details are always dropped first, so a repeated call rebuilds them instead of adding a
    // second panel.
    if (m_pDetails) {
        m_pDetails->SetParent(nullptr);
        m_pDetails.reset();
    }
    if (IsSelected()) {
        m_pDetails = std::make_unique<SavedGameDetails>(*this, m_bWithDelete);
        m_pDetails->SetParent(this);
    }
    // The row's height has changed. Its details must already be set or gone here, because the
    // list's layout asks GetRowHeight for the new value and moves the rows below.
    OnResize(GetRect());
    m_List.Layout();
}

int32_t SavedGameRow::GetRowHeight() const
{
    int32_t height = m_pSummary->GetHeight();
    // The gap must match the one in OnResize; then the details get exactly the framed height they
    // asked for.
    if (m_pDetails)
        height += kDetailGap + m_pDetails->GetFramedHeight();
    return height;
}

void SavedGameRow::OnResize(const Rect& rect)
{
    m_pSummary->SetRect(Rect{rect.x, rect.y, rect.width, m_pSummary->GetHeight()});
    if (!m_pDetails)
        return;
    const int32_t indent = 2 * GetPanelSeparation();
    const int32_t top = rect.y + m_pSummary->GetHeight() + kDetailGap;
    m_pDetails->SetRect(Rect{rect.x + indent, top, std::max(0, rect.width - indent),
                             std::max(0, rect.y + rect.height - top)});
}

// --- List ---

SavedGameList::SavedGameList(bool withDelete) : m_bWithDelete(withDelete)
{
    // Rows grow while selected and have their own layout.
    SetFlags(LIST_SELECT_ON_RELEASE, true);
}

SavedGameList::~SavedGameList()
{
    // The rows go before the question that may point at the list.
    Clear();
    m_pConfirm.reset();
}

SavedGameRow* SavedGameList::AddGame(const GameInfo& info)
{
    auto* row = new SavedGameRow(*this, m_bWithDelete, info);
    AddItem(row);
    // The new row can widen any column, so all rows are measured again. The list is not sorted
    // here; FillFromSavedGames does that once at the end.
    ComputeColumnWidths();
    return row;
}

void SavedGameList::Reset()
{
    Clear();
    ComputeColumnWidths();
}

SavedGameRow* SavedGameList::GetRow(int32_t index) const
{
    // The cast relies on every item being a SavedGameRow, so add items through AddGame.
    return static_cast<SavedGameRow*>(GetItem(index));
}

int32_t SavedGameList::LayoutRows(const Rect& rect)
{
    // Rows are stacked without gaps, each at its own height, so a selected row pushes the later
    // ones down.
    int32_t y = rect.y;
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        SavedGameRow* row = GetRow(i);
        const int32_t height = row->GetRowHeight();
        row->SetRect(Rect{rect.x, y, rect.width, height});
        y += height;
    }
    return -1;
}

bool SavedGameList::CompareItems(const StaticControl* a, const StaticControl* b) const
{
    // Orders by game name, though the title column shows the file's base name when there is one,
    // so the titles can look unsorted. Names differing only in case count as equal.
    return LessIgnoringCase(static_cast<const SavedGameRow*>(a)->GetInfo().m_GameName,
                            static_cast<const SavedGameRow*>(b)->GetInfo().m_GameName);
}

int32_t SavedGameList::GetCellWidth(const SavedGameRow& row, int32_t column) const
{
    const GameListTabResources* tabs = GetGameListTabResources();
    if (!tabs || column < 0 || column >= SavedGameSummaryPanel::kColumnCount)
        return 0;
    const std::string& text = row.GetSummary().GetColumnText(column);
    // The title needs its end pieces even when the text is empty. Draw and IsCellCut take off the
    // same two widths.
    if (column == 0)
        return PieceWidth(tabs->m_Left) + PieceWidth(tabs->m_Right) +
               FontTextWidth(tabs->m_CaptionFont, text);
    return text.empty() ? 0 : FontTextWidth(tabs->m_DetailFont, text);
}

void SavedGameList::ComputeColumnWidths()
{
    // Starts from zero so that widths can also shrink; each column then takes its widest cell over
    // all rows.
    std::fill(std::begin(m_ColumnWidths), std::end(m_ColumnWidths), 0);
    for (int32_t i = 0; i < GetItemCount(); ++i)
        for (int32_t column = 0; column < SavedGameSummaryPanel::kColumnCount; ++column)
            m_ColumnWidths[column] = std::max(m_ColumnWidths[column], GetCellWidth(*GetRow(i), column));
}

bool SavedGameList::IsCellCut(const SavedGameRow& row, int32_t column) const
{
    const GameListTabResources* tabs = GetGameListTabResources();
    if (!tabs || column < 0 || column >= SavedGameSummaryPanel::kColumnCount)
        return false;
    const std::string& text = row.GetSummary().GetColumnText(column);
    if (text.empty())
        return false;
    // Uses the cell as last drawn. A title cell of 164 with end pieces of 40 leaves 124, so a text
    // of 130 is cut, while one of exactly 124 is not.
    int32_t room = row.GetSummary().GetColumnRect(column).width;
    if (column == 0)
        room -= PieceWidth(tabs->m_Left) + PieceWidth(tabs->m_Right);
    const Font& font = column == 0 ? tabs->m_CaptionFont : tabs->m_DetailFont;
    return FontTextWidth(font, text) > room;
}

bool SavedGameList::OnEvent(const InputEvent& event)
{
    if (event.type == InputEventType::TooltipRequest) {
        const int32_t x = event.tooltip.x;
        const int32_t y = event.tooltip.y;
        for (int32_t i = 0; i < GetItemCount(); ++i) {
            SavedGameRow* row = GetRow(i);
            // Tests the summary alone, so a request over the open details goes on to the base
            // list.
            if (!Contains(row->GetSummary().GetRect(), x, y))
                continue;
            for (int32_t column = 0; column < SavedGameSummaryPanel::kColumnCount; ++column) {
                if (!Contains(row->GetSummary().GetColumnRect(column), x, y) || !IsCellCut(*row, column))
                    continue;
                if (PanelManager* manager = PanelManager::GetCurrent())
                    manager->ShowTooltip(row->GetSummary().GetColumnText(column).c_str(), x, y);
                // Handled even without a panel manager. Over a text that fits, the request reaches
                // List::OnEvent instead.
                return true;
            }
        }
    }
    return List::OnEvent(event);
}

void FillFromSavedGames(SavedGameList& list)
{
    std::vector<std::string> names;
    if (FileSystem* files = FileSystem::Get())
        files->ListFiles("SavedGames/*.sav", names);
    // Runs even when no file system exists or no file matches, so old rows don't remain.
    list.Reset();
    for (const std::string& name : names) {
        const std::string path = "SavedGames/" + name;
        GameInfo summary;
        // A damaged summary leaves the file out; the reader logs why.
        if (SaveGame::ReadSummary(&summary, path.c_str()))
            list.AddGame(summary);
    }
    list.Sort();
}

bool IsDeletableSavedGame(const std::string& path)
{
    if (PathGetDirectory(path) != "SavedGames" || PathGetFileName(path).empty())
        return false;
    // The error_code overload returns false for a missing file instead of throwing. An entry that
    // exists only inside an archive fails here too.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

void SavedGameList::ConfirmDelete(const std::string& path)
{
    // Checked again because the file may have gone since the Delete button was made.
    if (!IsDeletableSavedGame(path)) {
        LogWarningLevel(2, "SavedGameList: %s is not a saved game on disk; nothing deleted.\n", path.c_str());
        return;
    }
    std::string text = FormatToString(g_strSavegamedlgConfirmDelete, PathGetFileName(path).c_str());
    if (text.size() > 255)
        text.resize(255);
    MessageDialogDesc desc;
    std::copy(g_SavegameBorderColor, g_SavegameBorderColor + 4, desc.m_BorderColor);
    std::copy(g_SavegameFillColor, g_SavegameFillColor + 4, desc.m_FillColor);
    desc.m_Text = text;
    desc.m_bTwoButtons = true;
    // Replaces, and so destroys, any question still held; the path below is replaced with it, so
    // the two always belong together.
    m_pConfirm = std::make_unique<MessageDialog>(desc);
    m_ConfirmPath = path;
    m_pConfirm->SetResultCallback(ConfirmDeleteClosed, this);
    Panel* root = PanelManager::GetCurrent() ? PanelManager::GetCurrent()->GetRootPanel() : nullptr;
    // Centred on the root panel, or on the list when there is none. A box 400 wide in 1024 starts
    // at (1024 - 400) / 2 = 312.
    const Rect around = root ? root->GetRect() : GetRect();
    const int32_t width = m_pConfirm->ComputeWidth();
    const int32_t height = m_pConfirm->ComputeHeight();
    m_pConfirm->Show(
        Rect{around.x + (around.width - width) / 2, around.y + (around.height - height) / 2, width, height},
        true, nullptr);
    // Parents get code 0 when the question is shown, 1 when it closes and 2 after the file is
    // deleted. The code is a local, so the pointer is good only during the call.
    const int32_t code = 0;
    NotifyParents(&code);
}

void SavedGameList::OnConfirmDeleteClosed(Dialog* dialog, int32_t result)
{
    // Ignores a dialog that is not the current question, so a stale close can't delete the newer
    // path.
    if (!dialog || dialog != m_pConfirm.get())
        return;
    // Copied because the member is cleared before the file is removed.
    const std::string path = m_ConfirmPath;
    // Forgotten before anything else: the parents may read the list again.
    std::unique_ptr<MessageDialog> closed = std::move(m_pConfirm);
    m_ConfirmPath.clear();
    const int32_t closedCode = 1;
    NotifyParents(&closedCode);
    closed.reset();
    // Result 1 alone confirms; any other leaves the file in place.
    if (result != 1)
        return;
    std::error_code error;
    // remove returns false without an error when the file is already gone, so both results are
    // tested, and code 2 is sent only after a real deletion.
    if (!std::filesystem::remove(path, error) || error) {
        LogWarningLevel(2, "SavedGameList: cannot delete %s.\n", path.c_str());
        return;
    }
    // No row is removed here, so the deleted game stays listed until the list is filled again.
    const int32_t removedCode = 2;
    NotifyParents(&removedCode);
}
