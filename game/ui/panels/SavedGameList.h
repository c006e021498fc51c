#pragma once
// The list of saved games of the save and load dialogs. Each row shows the
// summary of one saved game (its GameInfo) as a coloured tab with the file's
// title, then the game's name, its number of players and its turn, in columns
// that line up over all rows; the selected row grows a detail panel below its
// summary with the slots, the map and a Delete button. The rows sort by the
// saved game's name, ignoring case.
//
// Deleting asks first; the list then tells its parents 0 (the question is
// open), 1 (it closed) and, after "yes", 2 (the file is gone: read the saved
// games again).
#include "engine/ui/List.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/StaticControl.h"
#include "game/strategy/model/GameInfo.h"

#include <cstdint>
#include <memory>
#include <string>

class SavedGameDetails;
class SavedGameList;
class SavedGameRow;
struct GameListTabResources;

// The always-visible top of a row: the tab with the title and the columns.
class SavedGameSummaryPanel : public Panel {
public:
    static constexpr int32_t kColumnCount = 5;
    // Each text holds at most this many characters.
    static constexpr size_t kTextCapacity = 127;

    explicit SavedGameSummaryPanel(SavedGameRow& row);
    ~SavedGameSummaryPanel() override;

    // Title and name from the file name and the game's name ("???" without
    // either); the players and the turn texts.
    void Refresh();
    void Draw() override;
    // A tooltip request is the row's (its list answers cut cells).
    bool OnEvent(const InputEvent& event) override { return false; }

    const std::string& GetColumnText(int32_t column) const;
    // Where Draw put the column last (zero before the first Draw).
    const Rect& GetColumnRect(int32_t column) const;
    // The widths Draw gives the columns for the list's widths and this width.
    void ComputeColumnRects(const int32_t widths[kColumnCount]);
    int32_t GetHeight() const;

private:
    SavedGameRow& m_Row;
    GameListTabResources& m_Tabs;
    std::string m_Texts[kColumnCount];
    Rect m_Rects[kColumnCount] = {};
};

// One saved game of the list.
class SavedGameRow : public StaticControl {
public:
    // The gap between the summary and the details.
    static constexpr int32_t kDetailGap = 2;

    SavedGameRow(SavedGameList& list, bool withDelete, const GameInfo& info);
    ~SavedGameRow() override;

    // Selected: the details appear (replacing old ones); deselected: they go.
    void OnSelectionChanged() override;
    void OnResize(const Rect& rect) override;
    int32_t GetRowHeight() const;

    SavedGameList& GetList() { return m_List; }
    const SavedGameList& GetList() const { return m_List; }
    const GameInfo& GetInfo() const { return m_Info; }
    SavedGameSummaryPanel& GetSummary() { return *m_pSummary; }
    const SavedGameSummaryPanel& GetSummary() const { return *m_pSummary; }
    SavedGameDetails* GetDetails() const { return m_pDetails.get(); }
    bool HasDeleteButton() const { return m_bWithDelete; }

private:
    SavedGameList& m_List;
    bool m_bWithDelete;
    GameInfo m_Info;
    std::unique_ptr<SavedGameSummaryPanel> m_pSummary;
    std::unique_ptr<SavedGameDetails> m_pDetails;
};

class SavedGameList : public List {
public:
    // withDelete: the detail panels offer Delete (the save dialog and the load panel).
    explicit SavedGameList(bool withDelete);
    ~SavedGameList() override;

    // A row for a copy of the game info, appended.
    SavedGameRow* AddGame(const GameInfo& info);
    // Empties the list; the column widths become 0.
    void Reset();

    int32_t LayoutRows(const Rect& rect) override;
    bool CompareItems(const StaticControl* a, const StaticControl* b) const override;
    // A tooltip over a cut cell shows the cell's whole text.
    bool OnEvent(const InputEvent& event) override;

    // Column 0 (the tab): the two tab end pieces and the title in the
    // caption font; columns 1 to 4: the text in the detail font; else 0.
    int32_t GetCellWidth(const SavedGameRow& row, int32_t column) const;
    // Each column's width becomes the largest cell width of the column.
    void ComputeColumnWidths();
    const int32_t* GetColumnWidths() const { return m_ColumnWidths; }
    // The cell's text is wider than the room the row gave it.
    bool IsCellCut(const SavedGameRow& row, int32_t column) const;
    SavedGameRow* GetRow(int32_t index) const;

    // The delete question for the saved game: nothing when the file is not on
    // disk under "SavedGames/" (archive entries are never deleted).
    void ConfirmDelete(const std::string& path);
    MessageDialog* GetConfirmDialog() const { return m_pConfirm.get(); }
    // The answer: the question goes (parents hear 1); on 1 the file is
    // removed and the parents hear 2.
    void OnConfirmDeleteClosed(Dialog* dialog, int32_t result);

private:
    bool m_bWithDelete;
    int32_t m_ColumnWidths[SavedGameSummaryPanel::kColumnCount] = {};
    std::unique_ptr<MessageDialog> m_pConfirm;
    std::string m_ConfirmPath;
};

// Fills the list from every "SavedGames/*.sav" of the mounted folders and
// archives, by name; a file whose summary cannot be read is left out. The
// save dialog and the main menu's load panel read their lists this way.
void FillFromSavedGames(SavedGameList& list);

// The saved game's file lies on disk under "SavedGames/" (not in an archive)
// and may be deleted.
bool IsDeletableSavedGame(const std::string& path);
