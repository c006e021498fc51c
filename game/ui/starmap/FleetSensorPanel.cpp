/*
 * Shows what the local player's sensors reveal about one fleet out of a list: its owner, its
 * movement, and either the ships, their number or a jammed notice. Refresh reads the fleet at
 * m_Index, fills the child controls and then lays the panel out again, because the panel's height
 * follows its content. The arrow buttons arrive through OnNotify and go to Step, which moves the
 * index and refreshes. Closing by button or as a popup ends in RequestClose, which notifies the
 * parents.
 */
#include "game/ui/starmap/FleetSensorPanel.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/StringUtil.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/TextBox.h"
#include "game/strategy/client/ClientUI.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/ShipListControl.h"
#include "game/ui/controls/StockUIStyles.h"

#include <algorithm>
#include <cstdio>

namespace {

DECLARE_LOCALIZED_STRING(s_SensorData, "FLEETDETAILS_SENSORDATA");
DECLARE_LOCALIZED_STRING(s_CountOne, "FLEETDETAILS_SENSORSCOUNTONE");
DECLARE_LOCALIZED_STRING(s_CountMany, "FLEETDETAILS_SENSORSCOUNTMANY");
DECLARE_LOCALIZED_STRING(s_Jammed, "FLEETDETAILS_SENSORSJAMMED");
DECLARE_LOCALIZED_STRING(s_CloseTooltip, "TOOLTIP_SENSORINFO_CLOSE");

constexpr float kContentFrameColour[4] = {1.0f, 1.0f, 1.0f, 0.2f};

// Used both for the box that measures the layout and for the one Draw paints, so the inner area
// and the visible frame agree.
FramedBoxDesc BackgroundDesc()
{
    FramedBoxDesc desc;
    desc.m_pBorder = GetVeryThinBorderFrame();
    desc.m_pFill = GetVeryThinBorderFillFrame();
    std::copy(FleetSensorPanel::kFillColour, FleetSensorPanel::kFillColour + 4, desc.m_FillColour);
    return desc;
}

int32_t ButtonWidth(const ImageButton& button)
{
    return button.GetPreferredWidth();
}

int32_t ButtonHeight(const ImageButton& button)
{
    return button.GetPreferredHeight();
}

} // namespace

// The labels are picked by __FILE__, so this function has to stay in the same source file as the
// label declarations above.
void RegisterFleetSensorPanelLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

// The children are attached and styled before Refresh, which writes to them and measures them. The
// parent comes last, and only then is the panel put in its place.
FleetSensorPanel::FleetSensorPanel(Panel* parent, StrategyClient* client, const StrategyPlayer* localPlayer,
                                   StarFleet* const* fleets, int32_t count)
    : m_pClient(client), m_pLocalPlayer(localPlayer),
      m_pBackground(std::make_unique<FramedBox>(BackgroundDesc())),
      m_pTitle(std::make_unique<TextBox>(s_SensorData, kTitleFontHeight)),
      m_pOwnerName(std::make_unique<TextBox>()), m_pMovement(std::make_unique<TextBox>()),
      m_pCounter(std::make_unique<TextBox>()), m_pPrevious(std::make_unique<ImageButton>()),
      m_pNext(std::make_unique<ImageButton>()), m_pClose(std::make_unique<ImageButton>()),
      m_pShipList(std::make_unique<ShipListControl>()), m_pSensorText(std::make_unique<TextBox>())
{
    Panel* children[] = {m_pTitle.get(),   m_pOwnerName.get(), m_pMovement.get(),
                         m_pCounter.get(), m_pPrevious.get(),  m_pNext.get(),
                         m_pClose.get(),   m_pShipList.get(),  m_pSensorText.get()};
    for (Panel* child : children)
        child->SetParent(this);
    // No scroll bars: the texts are measured to fit (the owner's name too,
    // whose bar would stand over the emblem's corner).
    for (TextBox* text :
         {m_pTitle.get(), m_pOwnerName.get(), m_pCounter.get(), m_pSensorText.get(), m_pMovement.get()})
        text->SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_pPrevious->SetAppearance(GetLeftArrowButtonStyle());
    m_pNext->SetAppearance(GetRightArrowButtonStyle());
    m_pClose->SetAppearance(GetPanelCloseButtonStyle());
    m_pClose->SetTooltip(s_CloseTooltip);
    SetFleets(fleets, count);
    Refresh();
    SetPopup(true);
    if (PanelManager* manager = PanelManager::GetCurrent())
        manager->SetPopup(this, nullptr);
    SetResizeNotify(true);
    SetParent(parent);
    // Places the panel right away against the parent's present size, without waiting for the
    // parent to be resized.
    if (parent)
        OnParentResize(parent->GetRect());
}

FleetSensorPanel::~FleetSensorPanel()
{
    // The children go before the panel part; the panel manager forgets the
    // popup in the Panel destructor.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

// Copies the pointers, not the fleets, so the fleets must outlive their use here. The display does
// not change until Refresh runs.
void FleetSensorPanel::SetFleets(StarFleet* const* fleets, int32_t count)
{
    m_Fleets.clear();
    for (int32_t i = 0; fleets && i < count; ++i)
        m_Fleets.push_back(fleets[i]);
    // Keeps the viewed position when the list changes, as far as it still exists: index 4 with two
    // fleets left becomes 1. For an empty list the upper bound is held at 0, so the index is 0.
    m_Index = std::clamp(m_Index, 0, std::max(0, static_cast<int32_t>(m_Fleets.size()) - 1));
}

// Texts, visibility and m_SensorLevel are all set before the layout at the end, since OnResize
// measures the controls and picks the list or the text by that level. With an empty list it
// returns at once and leaves the panel as it was.
void FleetSensorPanel::Refresh()
{
    if (m_Fleets.empty())
        return;
    m_pCurrent = m_Fleets[static_cast<size_t>(m_Index)];
    const int32_t playerIndex = m_pLocalPlayer ? m_pLocalPlayer->GetPlayerIndex() : 0;
    // A null list entry counts as SENSOR_NONE, so the cases below that read the fleet are not
    // entered for it.
    m_SensorLevel = m_pCurrent ? static_cast<int32_t>(m_pCurrent->GetSensorLevelA(playerIndex)) : SENSOR_NONE;

    const bool several = m_Fleets.size() > 1;
    m_pCounter->SetHidden(!several);
    m_pPrevious->SetHidden(!several);
    m_pNext->SetHidden(!several);

    const StrategyPlayer* owner = m_pCurrent ? m_pCurrent->m_pOwner : nullptr;
    const ClientUI* ui = m_pClient ? m_pClient->GetClientUI() : nullptr;
    const float* colour = ui ? ui->GetRelationColor(owner) : nullptr;
    // Without a client UI there is no relation colour, and the border keeps the one it had.
    if (colour)
        std::copy(colour, colour + 4, m_BorderColour);
    m_pOwnerName->SetText(owner ? owner->m_Name : std::string());

    const std::string movement = ClientUI::GetMovementDescription(m_pCurrent);
    m_pMovement->SetText(movement);
    m_pMovement->SetHidden(movement.empty());

    char counter[512];
    // The index counts from 0 but is shown from 1: the first of three fleets reads 1/3.
    snprintf(counter, sizeof(counter), "%s %i/%i", g_strCommonFleet, m_Index + 1,
             static_cast<int>(m_Fleets.size()));
    m_pCounter->SetText(counter);

    m_pShipList->Clear();
    switch (m_SensorLevel) {
    case SENSOR_SHIPS:
        m_pShipList->SetHidden(false);
        m_pSensorText->SetHidden(true);
        FillShipList();
        break;
    case SENSOR_COUNT: {
        m_pShipList->SetHidden(true);
        m_pSensorText->SetHidden(false);
        const int32_t ships = m_pCurrent->GetShipCount();
        m_pSensorText->SetText(ships == 1 ? std::string(s_CountOne)
                                          : FormatToString(s_CountMany, FormatGroupedNumber(ships).c_str()));
        break;
    }
    case SENSOR_JAMMED:
        m_pShipList->SetHidden(true);
        m_pSensorText->SetHidden(false);
        m_pSensorText->SetText(s_Jammed);
        break;
    default:
        break;
    }
    SetRect(GetRect()); // lays the children out for the new content
    ApplyHeightRule();
}

// Lays the panel out again itself, since the added ships change the list's content height and with
// it the height of the panel.
void FleetSensorPanel::FillShipList()
{
    m_pShipList->Clear();
    if (const ClientUI* ui = m_pClient ? m_pClient->GetClientUI() : nullptr)
        m_pShipList->SetIconSet(&ui->GetIcons());
    if (m_pCurrent)
        for (int32_t i = 0; i < m_pCurrent->GetShipCount(); ++i)
            m_pShipList->AddShip(m_pCurrent->GetShip(i));
    SetRect(GetRect());
    ApplyHeightRule();
}

// Fits the panel's height to its content, using m_Content and the inner rectangle from the last
// OnResize, so a layout must have run first. With the inner area starting at 10, content ending at
// 210 and an edge height of 8, the height is 200 + 4 + 16 = 220. The content is placed from the
// top down, so the new height does not move it relative to the panel's top.
void FleetSensorPanel::ApplyHeightRule()
{
    const Rect& inner = m_pBackground->GetInnerRect();
    Rect r = GetRect();
    r.height = (m_Content.y + m_Content.height) - inner.y + 4 + 2 * m_pBackground->GetEdgeHeight();
    if (r.height != GetRect().height)
        SetRect(r);
}

void FleetSensorPanel::OnParentResize(const Rect& parentRect)
{
    // The height of 200 is provisional: this layout exists to measure the content, and
    // ApplyHeightRule then sets the real height. Only after that is the panel moved to the
    // parent's top right corner.
    SetRect(Rect{0, 0, kWidth, 200});
    ApplyHeightRule();
    Rect r = GetRect();
    r.x = parentRect.x + parentRect.width - kWidth - kParentInset;
    r.y = parentRect.y + kParentInset;
    SetRect(r);
}

// Lays out the texts from top to bottom, each placed below the measured height of the one before,
// and the buttons from right to left starting at the close button. It reads m_SensorLevel and the
// controls' current content, so it has to run again whenever either changes.
void FleetSensorPanel::OnResize(const Rect& rect)
{
    m_pBackground->SetRect(rect);
    const Rect& in = m_pBackground->GetInnerRect();
    m_Emblem = Rect{in.x + kSpacingX, in.y + kSpacingY, kEmblemSize, kEmblemSize};
    const int32_t x0 = m_Emblem.x + kEmblemSize + 12;

    const int32_t ht1 = m_pTitle->GetPreferredHeight(200);
    m_pTitle->SetRect(Rect{x0, in.y + kSpacingY, in.width, ht1});
    const int32_t ht2 = m_pOwnerName->GetPreferredHeight(100);
    const int32_t nameY = in.y + kSpacingY + ht1 + 2;
    m_pOwnerName->SetRect(Rect{x0, nameY, in.width, ht2});
    const int32_t ht3 = m_pMovement->GetPreferredHeight(200);
    const int32_t moveY = nameY + ht2 + 4;
    m_pMovement->SetRect(Rect{x0, moveY, in.width, ht3});

    const int32_t closeW = ButtonWidth(*m_pClose), closeH = ButtonHeight(*m_pClose);
    // The close button sticks out 8 past the inner area's right and top edges. With an inner area
    // from 0 to 400 and a close button 20 wide it starts at 388; a next button 16 wide then starts
    // at 364, the counter at 290, and a previous button 16 wide at 270.
    const Rect close{in.x + in.width - closeW + 8, in.y - 8, closeW, closeH};
    m_pClose->SetRect(close);
    const int32_t nextW = ButtonWidth(*m_pNext);
    const Rect next{close.x - 8 - nextW, in.y, nextW, ButtonHeight(*m_pNext)};
    m_pNext->SetRect(next);
    const int32_t prevW = ButtonWidth(*m_pPrevious), prevH = ButtonHeight(*m_pPrevious);
    const Rect counter{next.x - 4 - 70, in.y, 70, prevH};
    m_pCounter->SetRect(counter);
    m_pPrevious->SetRect(Rect{counter.x - 4 - prevW, in.y, prevW, prevH});

    const FrameStyle* shadow = GetShadowBackgroundFrame();
    // A long ship list is capped at kMaxListHeight so that it cannot stretch the panel without
    // limit.
    const int32_t innerHeight = m_SensorLevel >= SENSOR_SHIPS
                                    ? std::min(m_pShipList->GetContentHeight(), kMaxListHeight)
                                    : m_pSensorText->GetPreferredHeight(1000);
    // OuterHeight adds the shadow frame's own share, so the area left inside it below still has
    // the height measured for the content. Without a frame the content fills the whole rectangle.
    m_Content = Rect{x0, moveY + ht3 + 4, in.x + in.width - 8 - x0,
                     shadow ? shadow->OuterHeight(innerHeight) : innerHeight};
    Rect contentInner = m_Content;
    if (shadow)
        shadow->GetInnerRect(&contentInner, m_Content);
    m_pShipList->SetRect(contentInner);
    m_pSensorText->SetRect(contentInner);
}

void FleetSensorPanel::Draw()
{
    FramedBoxDesc desc = BackgroundDesc();
    std::copy(m_BorderColour, m_BorderColour + 4, desc.m_BorderColour);
    // Built for each draw with the current border colour; m_pBackground serves only to measure the
    // layout.
    FramedBox background(desc);
    background.SetRect(GetRect());
    background.Draw();
    if (const FrameStyle* shadow = GetShadowBackgroundFrame())
        shadow->Draw(m_Content, kContentFrameColour);
    // The owner's emblem: the client's emblem table (strategy client) fills it.
}

void FleetSensorPanel::Step(int32_t step)
{
    const int32_t n = static_cast<int32_t>(m_Fleets.size());
    if (n == 0) {
        m_Index = 0;
        return;
    }
    // Wraps at both ends: with three fleets, stepping back from index 0 gives (3 + 0 - 1) % 3 = 2,
    // the last one. The second remainder keeps the result non-negative for steps larger than the
    // list, such as -5, which gives 1.
    m_Index = ((n + m_Index + step) % n + n) % n;
    Refresh();
}

void FleetSensorPanel::RequestClose()
{
    // The owner deletes the panel on this notification: nothing after it.
    static const int32_t kClose = 0;
    NotifyParents(&kClose);
}

bool FleetSensorPanel::OnNotify(Panel* sender, const void* data)
{
    if (sender == m_pPrevious.get())
        Step(-1);
    else if (sender == m_pNext.get())
        Step(1);
    else if (sender == m_pClose.get())
        RequestClose();
    // The panel may already be deleted after RequestClose, so no member may be used from here on.
    return true;
}

void FleetSensorPanel::OnPopupClosed()
{
    RequestClose();
}

// Gives other source files the jammed label, which is local to this one.
const char* GetSensorsJammedText()
{
    return s_Jammed;
}
