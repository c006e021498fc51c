/*
 * Keeps a set of icon buttons per row and shows a scrollable window of the current one.
 * SetRowCount makes the buttons, SetIconSprite gives them their looks, and SetRow picks the row,
 * collects its enabled icons through RebuildRow and runs OnResize. OnResize decides whether arrows
 * are needed and leaves the icons to LayoutRow, which also works out how far the row can scroll.
 * Arrow clicks come back through OnNotify into Scroll; an icon click is stored as the row's
 * selection and reported to the parents.
 */
#include "game/ui/setup/IconPickerStrip.h"

#include "game/ui/controls/StockUIStyles.h"

#include <algorithm>

IconPickerStrip::IconPickerStrip()
{
    m_Content.SetParent(this);
    m_Left.SetAppearance(GetLeftArrowButtonStyle());
    m_Right.SetAppearance(GetRightArrowButtonStyle());
    m_Left.SetParent(this);
    m_Right.SetParent(this);
}

IconPickerStrip::~IconPickerStrip()
{
    // The icons are detached while m_Content, their parent, still exists.
    for (Row& row : m_RowData)
        for (auto& icon : row.m_Icons)
            icon->SetParent(nullptr);
    m_Right.SetParent(nullptr);
    m_Left.SetParent(nullptr);
    m_Content.SetParent(nullptr);
}

void IconPickerStrip::SetRowCount(int32_t row, int32_t count)
{
    if (row < 0 || row >= kRows)
        return;
    Row& data = m_RowData[row];
    // The old buttons must leave m_Content before the assignment below destroys them. That
    // assignment also resets the row's offset to 0 and its selection to -1.
    for (auto& icon : data.m_Icons)
        icon->SetParent(nullptr);
    data = Row{};
    for (int32_t i = 0; i < std::max(0, count); ++i) {
        auto icon = std::make_unique<ImageButton>();
        icon->SetParent(&m_Content);
        icon->SetHidden(true);
        // m_Icons and m_Looks share one index, hence the null look as a placeholder. m_Layout only
        // borrows the buttons and may hold fewer of them.
        data.m_Layout.push_back(icon.get());
        data.m_Icons.push_back(std::move(icon));
        data.m_Looks.push_back(nullptr);
    }
}

int32_t IconPickerStrip::GetRowCount(int32_t row) const
{
    return row >= 0 && row < kRows ? static_cast<int32_t>(m_RowData[row].m_Icons.size()) : 0;
}

ImageButton* IconPickerStrip::GetIcon(int32_t row, int32_t index) const
{
    if (index < 0 || index >= GetRowCount(row))
        return nullptr;
    return m_RowData[row].m_Icons[index].get();
}

void IconPickerStrip::SetIconSprite(int32_t row, int32_t index, const char* element)
{
    ImageButton* icon = GetIcon(row, index);
    if (!icon)
        return;
    auto look = std::make_unique<AppearanceSet>();
    InitImageButtonStyle(look.get(), element);
    // The button gets the new look before the next line destroys the old one; the row owns the
    // look.
    icon->SetAppearance(look.get());
    m_RowData[row].m_Looks[index] = std::move(look);
}

void IconPickerStrip::SetRow(int32_t row)
{
    if (m_Row >= 0 && m_Row < kRows)
        for (auto& icon : m_RowData[m_Row].m_Icons)
            icon->SetHidden(true);
    // kNoRow equals kRows, so it fails the range checks and the other methods treat it as no row.
    m_Row = kNoRow;
    if (row < 0 || row >= kRows)
        return;
    m_Row = row;
    // This must come before OnResize, which counts m_Layout to decide on the arrows.
    RebuildRow(row);
    OnResize(GetRect());
}

// Call this after enabling or disabling icons. It places nothing: an icon enabled anew appears
// only after the next layout.
void IconPickerStrip::RebuildRow(int32_t row)
{
    if (row < 0 || row >= kRows)
        return;
    Row& data = m_RowData[row];
    data.m_Layout.clear();
    for (auto& icon : data.m_Icons)
        if (icon->IsEnabled())
            data.m_Layout.push_back(icon.get());
        else
            icon->SetHidden(true);
}

int32_t IconPickerStrip::GetSelected(int32_t row) const
{
    return row >= 0 && row < kRows ? m_RowData[row].m_Selected : -1;
}

void IconPickerStrip::SetSelected(int32_t row, int32_t index)
{
    if (row >= 0 && row < kRows)
        m_RowData[row].m_Selected = index;
}

int32_t IconPickerStrip::GetOffset(int32_t row) const
{
    return row >= 0 && row < kRows ? m_RowData[row].m_Offset : 0;
}

void IconPickerStrip::Scroll(int32_t step)
{
    if (m_Row < 0 || m_Row >= kRows)
        return;
    Row& data = m_RowData[m_Row];
    // m_MaxOffset dates from the last LayoutRow, so the row must have been laid out before it can
    // scroll.
    data.m_Offset = std::clamp(data.m_Offset + step, 0, data.m_MaxOffset);
    LayoutRow(m_Row, m_Content.GetRect());
}

void IconPickerStrip::OnResize(const Rect& rect)
{
    const int32_t count =
        m_Row >= 0 && m_Row < kRows ? static_cast<int32_t>(m_RowData[m_Row].m_Layout.size()) : 0;
    // Ten icons of 32 need 320: a width of 300 brings the arrows, 320 does not. LayoutRow takes
    // the icon size from the strip's height instead, so the two agree when m_IconWidth equals that
    // height.
    const bool arrows = rect.width < count * m_IconWidth;
    const int32_t leftWidth = arrows ? m_Left.GetPreferredWidth() : 0;
    const int32_t rightWidth = arrows ? m_Right.GetPreferredWidth() : 0;
    const int32_t leftHeight = 2 * m_Left.GetPreferredHeight();
    const int32_t rightHeight = 2 * m_Right.GetPreferredHeight();
    m_Left.SetRect(Rect{rect.x, rect.y + (rect.height - leftHeight) / 2, leftWidth, leftHeight});
    m_Right.SetRect(Rect{rect.x + rect.width - rightWidth, rect.y + (rect.height - rightHeight) / 2,
                         rightWidth, rightHeight});
    m_Left.SetHidden(!arrows);
    m_Right.SetHidden(!arrows);
    const Rect content{rect.x + leftWidth, rect.y, std::max(0, rect.width - leftWidth - rightWidth),
                       rect.height};
    m_Content.SetRect(content);
    if (m_Row >= 0 && m_Row < kRows)
        LayoutRow(m_Row, content);
}

void IconPickerStrip::LayoutRow(int32_t row, const Rect& content)
{
    Row& data = m_RowData[row];
    // At least 1, since the side is a divisor below.
    const int32_t side = std::max(1, content.height);
    const int32_t count = static_cast<int32_t>(data.m_Layout.size());
    const int32_t fit = content.width / side;
    const int32_t margin = content.width % side;
    data.m_MaxOffset = std::max(count - fit, 0);
    data.m_Offset = std::clamp(data.m_Offset, 0, data.m_MaxOffset);
    const int32_t offset = fit < count ? data.m_Offset : 0;
    // With a width of 200, a side of 32 and ten icons, 6 fit and 8 pixels remain. At offset 2 the
    // row starts at 4 - 64 = -60 from the content's left, which puts icon 2 at 4; icons 2 to 7
    // show. A row that fits starts flush left.
    int32_t x = fit < count ? content.x + margin / 2 - offset * side : content.x;
    for (int32_t i = 0; i < count; ++i, x += side) {
        data.m_Layout[i]->SetRect(Rect{x, content.y, side, side});
        data.m_Layout[i]->SetHidden(i < offset || i >= offset + fit);
    }
}

bool IconPickerStrip::OnNotify(Panel* sender, const void* data)
{
    // Missing data counts as code 0 here, that is, as a click.
    const int32_t code = data ? *static_cast<const int32_t*>(data) : 0;
    if (sender == &m_Left || sender == &m_Right) {
        if (code == 0)
            Scroll(sender == &m_Left ? -1 : 1);
        return true;
    }
    if (code != 0 || m_Row < 0 || m_Row >= kRows)
        return true;
    Row& row = m_RowData[m_Row];
    for (int32_t i = 0; i < static_cast<int32_t>(row.m_Icons.size()); ++i)
        if (sender == row.m_Icons[i].get()) {
            // The index counts in m_Icons, not m_Layout, so disabled icons do not shift it. It is
            // stored before the parents are told, so they can already read it with GetSelected.
            row.m_Selected = i;
            const int32_t click = 0;
            NotifyParents(&click);
            break;
        }
    return true;
}
