#pragma once
// The empire summary panel of the strategy screens: a framed box with a title
// line and a column of entry panels at its right edge. Every instance shares
// the entries' size and gap; a count of live instances says when the last
// one goes. The panel owns its entries.
#include "engine/ui/FrameStyle.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class EmpireSummaryPanel : public Panel {
public:
    EmpireSummaryPanel(const std::string& title, int32_t titleFontHeight);
    ~EmpireSummaryPanel() override;

    // The frame filled in EMPIRESUMMARY_FILL_COLOR, then drawn again in
    // EMPIRESUMMARY_BORDER_COLOR: its edges only, so the fill shows inside.
    void Draw() override;
    // Inside the frame: the title one line high at the top; the entries from
    // the inner top down at the inner right edge, each the shared size, the
    // shared gap apart.
    void OnResize(const Rect& rect) override;

    // Takes ownership and adds the entry at the bottom of the column.
    void AddEntry(std::unique_ptr<Panel> entry);
    const std::vector<std::unique_ptr<Panel>>& GetEntries() const { return m_Entries; }
    TextBox& GetTitle() { return m_Title; }
    const FrameStyle& GetFrame() const { return m_Frame; }

    static void SetEntryLayout(int32_t width, int32_t height, int32_t gap);
    static int32_t GetInstanceCount() { return s_Instances; }

private:
    FrameStyle m_Frame;
    FrameStyle m_Border; // the frame's corner and edges without its centre
    TextBox m_Title;
    std::vector<std::unique_ptr<Panel>> m_Entries;

    static int32_t s_Instances;
    static int32_t s_EntryWidth;
    static int32_t s_EntryHeight;
    static int32_t s_EntryGap;
};

const float* GetEmpireSummaryFillColour();
const float* GetEmpireSummaryBorderColour();
