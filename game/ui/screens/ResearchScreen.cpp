/*
 * Runs the research screen: the player picks a technology in the tree, confirms, and the screen
 * sends the order to the client and shows the result. Children report through OnNotify, which
 * selects, flies the camera or opens a confirmation; CloseDialog then carries out the answer.
 * Three things are kept apart: the selected technology, the screen's copy of the one being
 * researched, and the player's real target read by CurrentResearch. UpdateBy moves the camera,
 * fades and flying labels each frame, and Draw places the summary afterwards. OnActivate and
 * OnDeactivate bracket the ambient sound, the dialogs and the labels.
 */
#include "game/ui/screens/ResearchScreen.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/core/app/Application.h"
#include "engine/render/SpriteTable.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundOnce.h"
#include "engine/ui/Button.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/LayeredCheckbox.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIEventSounds.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/SharedLabels.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/defs/TechTreeDisplay.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/controls/ScreenLayout.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"
#include "game/ui/panels/CollapsiblePanel.h"
#include "game/ui/panels/ResearchStatusPanels.h"
#include "game/ui/panels/TechHeader.h"
#include "game/ui/panels/TechSummaryPanel.h"
#include "game/ui/screens/StrategyScreenTexts.h"
#include "game/ui/screens/TechTreeView.h"
#include "game/ui/screens/TurnTimerSource.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int32_t kLineFontHeight = 24;
constexpr int32_t kSideInset = 90;
constexpr int32_t kSideExtraInset = 72;
constexpr float kTrackEpsilon = 1.1920929e-7f;
constexpr size_t kMessageLength = 255;
const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// Reads the first int32_t of the notification, so a notification struct must begin with its code.
// Null data gives -1, which differs from the code 0 tested below.
int32_t CodeOf(const void* data)
{
    return data ? *static_cast<const int32_t*>(data) : -1;
}

PanelManager* Panels()
{
    IApplication* application = IApplication::Get();
    return application ? application->GetPanelManager() : PanelManager::GetCurrent();
}

// Cuts the fraction off rather than rounding: a progress of 0.42 or so shows as about 42, and
// 0.996 shows as 99, so 100 does not appear early.
int32_t PercentOf(float progress)
{
    return static_cast<int32_t>(progress * 100.0f);
}

// Compares the present value with the target rather than counting time, with a tiny tolerance for
// float error.
bool Arrived(const SmoothTrack& track)
{
    float value = 0.0f;
    track.Evaluate(&value, nullptr);
    return std::fabs(value - track.GetTarget()) <= kTrackEpsilon;
}

} // namespace

// Only a left double press is reported, with code 0. Every mouse button event is still consumed,
// so clicks on the status header do not fall through to the tree.
bool ResearchScreen::ClickArea::OnMouseButton(const MouseButtonEventData& data)
{
    if (data.button == KEY_MOUSE_LEFT && data.up == 0 && data.isDouble) {
        const int32_t code = 0;
        NotifyParents(&code);
    }
    return true;
}

ResearchScreen::ResearchScreen(StrategyClient* client) : m_pClient(client)
{
    SetMouseTransparent(false);
    // Shared by all TechInfo users, not held per screen; the destructor sets it back to null.
    TechInfo::SetClient(client);
    // 1.
    m_LastTurnSeen = client ? client->GetCurrentTurn() : -1;
    m_LastUpdate = std::chrono::steady_clock::now();
    // 2.
    m_pTreeView = std::make_unique<TechTreeView>();
    m_pTreeView->SetParent(this);
    m_pSummary = std::make_unique<TechSummaryPanel>();
    m_pSummary->SetParent(this);
    // Starts hidden and collapsed. Draw decides each frame whether the summary has a place on the
    // screen.
    m_pSummary->SetHidden(true);
    m_pSummary->SetExpanded(false);
    m_pSummary->SetFades(0.0f, 0.0f, 0.0f);
    m_pSummary->ApplyFade();
    // 3.
    LoadTextBoxFont(m_ResearchingLine, DefaultUIFontDesc(kLineFontHeight));
    m_ResearchingLine.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_ResearchingLine.GetTextBlock().SetAlignment(TextAlign(1, 2, TextAlign::FLAG_MULTILINE));
    m_ResearchingLine.SetMouseTransparent(true);
    m_ResearchingLine.SetParent(this);
    LoadTextBoxFont(m_InfoLine, DefaultUIFontDesc(kLineFontHeight));
    m_InfoLine.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    m_InfoLine.GetTextBlock().SetAlignment(TextAlign(1, 1, 0));
    // No SetParent for this line, unlike the one above: it is handed to the screen bar as its
    // middle panel further down.
    m_InfoLine.SetMouseTransparent(true);
    // 4.
    ScreenBarDesc bar;
    bar.m_pMainButtonStyle = GetEndTurnButtonStyle();
    bar.m_pExitButtonStyle = GetExitScreenButtonStyle();
    std::copy(g_BarcolorResearch, g_BarcolorResearch + 4, bar.m_OverlayColor);
    std::copy(g_BarcolorResearchbg, g_BarcolorResearchbg + 4, bar.m_BackgroundColor);
    bar.m_MainCaption = g_strResearchStartButtonLabel;
    bar.m_AltMainCaptions = {g_strResearchStartButtonLabel, g_strResearchCancelButtonLabel};
    bar.m_TimerSource = [](float& secondsLeft, float& threshold) {
        TurnTimerSource(&secondsLeft, &threshold);
    };
    // A mask with a single bit set, so the info button is the one requested from this mask.
    bar.m_ButtonMask = 1u << SCREENBAR_INFO;
    m_pScreenBar = std::make_unique<ScreenBar>(bar);
    m_pScreenBar->SetParent(this);
    m_pScreenBar->SetMiddlePanel(&m_InfoLine, nullptr, true);
    // A borrowed pointer: the bar owns the button, which is valid as long as m_pScreenBar is.
    m_pActionButton = m_pScreenBar->GetMainButton();
    // 5.
    m_pTitlePanel = std::make_unique<ResearchTitlePanel>();
    m_pTitlePanel->SetParent(this);
    m_pBudgetPanel = std::make_unique<ResearchBudgetPanel>();
    m_pBudgetPanel->SetParent(this);
    m_pHistoryPanel = std::make_unique<ResearchHistoryPanel>();
    m_pHistoryPanel->SetParent(this);
    m_pProjectsPanel = std::make_unique<SpecialProjectsPanel>(client);
    m_pProjectsPanel->SetParent(this);
    m_pStatusBox = std::make_unique<ResearchStatusBox>(client);
    m_pStatusBox->SetParent(this);
    m_pStatusBox->SetHidden(true);
    m_StatusClickArea.SetParent(this);
    m_StatusClickArea.SetHidden(true);
}

ResearchScreen::~ResearchScreen()
{
    OnDeactivate();
    // The info line is a member of this screen, so the bar must let go of it before the members
    // are destroyed.
    m_pScreenBar->SetMiddlePanel(nullptr, nullptr, false);
    // Works on a copy of the child list, since clearing a child's parent changes the list that
    // would otherwise be walked.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
    TechInfo::SetClient(nullptr);
}

// The target as the game state has it. It can differ from m_pResearchingTech, which is the
// screen's copy and is null while the screen is inactive.
const Tech* ResearchScreen::CurrentResearch() const
{
    const StrategyPlayer* player = m_pClient ? m_pClient->GetLocalPlayer() : nullptr;
    return player ? player->m_pResearchTarget : nullptr;
}

void ResearchScreen::SetTechTree(TechTree* tree)
{
    m_pTree = tree;
    m_pHistoryPanel->SetTechTree(tree);
    m_pTreeView->SetTechTree(tree);
    m_pBudgetPanel->SetPlayer(m_pClient ? m_pClient->GetLocalPlayer() : nullptr);
    UpdateTexts();
}

void ResearchScreen::OnClientEvent(int32_t kind, const StrategyEvent* /*data*/)
{
    if (kind != kNewTurnEvent)
        return;
    m_pHistoryPanel->Refill();
    m_pProjectsPanel->GetList().Refill();
    // The refilled lists may want other heights, which OnResize reads, so the layout is requested
    // again with the same rectangle.
    SetRect(GetRect());
}

void ResearchScreen::SelectTech(const Tech* tech)
{
    // Selecting the same technology again costs nothing, which the double-click path relies on.
    if (tech == m_pSelectedTech)
        return;
    // The member is set first because UpdateTexts at the end builds the info line from it.
    m_pSelectedTech = tech;
    if (TechTreeDisplay* display = m_pTree ? m_pTree->GetDisplay() : nullptr)
        display->SetSelectedTech(tech);
    m_pSummary->SetTech(tech, m_pTree);
    UpdateTexts();
}

void ResearchScreen::SetResearching(const Tech* tech)
{
    m_pResearchingTech = tech;
    // The display shows the tree's own researching state; the header follows the screen.
    m_pStatusBox->GetHeader().SetTech(tech, m_pTree);
    UpdateTexts();
}

// --- Layout ---

void ResearchScreen::OnResize(const Rect& rect)
{
    const int32_t sep = GetPanelSeparation();
    const int32_t margin = g_BrimTextMargin;
    const int32_t nameH = GetNameHeight();
    // 1.
    Rect barRect;
    ComputeTitleAndBodyRects(nullptr, &barRect, nullptr, m_pScreenBar->GetBarHeight(), rect);
    m_pScreenBar->SetRect(barRect);
    // 2.
    const int32_t top = rect.y + 2 * sep;
    const SpriteEntry& titleBg = SpriteTable::Get("RESEARCH_TITLEBG");
    const int32_t titleH = std::max(m_pTitlePanel->GetLineHeight() + 2 * margin, titleBg.m_Height);
    const int32_t budgetH = ResearchBudgetPanel::GetDesiredHeight();
    const int32_t statusH = m_pStatusBox->GetDesiredHeight();
    // The tallest of the three boxes sets the row height, and the title and budget are centred in
    // it. With heights 60, 100 and 80 the row is 100, the title starts 20 below the top and the
    // budget 10.
    const int32_t row = std::max({titleH, 0, statusH, budgetH});
    // 3.
    const Rect title{rect.x + 2 * sep, top + (row - titleH) / 2, titleBg.m_Width, titleH};
    m_pTitlePanel->SetRect(title);
    // 4.
    const int32_t budgetW = ResearchBudgetPanel::GetBackgroundWidth();
    m_pBudgetPanel->SetRect(
        Rect{rect.x + rect.width - budgetW - 2 * sep, top + (row - budgetH) / 2, budgetW, budgetH});
    // 5.
    const int32_t statusW = m_pStatusBox->GetHeader().GetPreferredWidth();
    // Centred by the header's height of two name lines, not by the whole box, so the boost panel
    // hangs below the header.
    const Rect status{rect.x + (rect.width - statusW) / 2, top + (row - 2 * nameH) / 2, statusW, statusH};
    m_pStatusBox->SetRect(status);
    // Over the header only: the boost panel below it takes its own clicks.
    m_StatusClickArea.SetRect(Rect{status.x, status.y, status.width, 2 * nameH});
    // 6.
    const int32_t inset = std::max(row - statusH, 0);
    const int32_t sideY = title.y + title.height;
    // Each side panel stops at the middle of the screen. At a width of 1024 the limit is 512 - 90
    // = 422, so the history ends at 90 + 422 = 512, where the projects panel can begin at the
    // earliest.
    const int32_t historyW = std::min(m_pHistoryPanel->GetPreferredWidth(), rect.width / 2 - kSideInset);
    m_pHistoryPanel->SetBaseInset(inset);
    const Rect history{rect.x + kSideInset, sideY, historyW, m_pHistoryPanel->GetDesiredHeight()};
    m_pHistoryPanel->SetRect(history);
    // If the status box begins left of the history's right edge the two share columns, and the
    // history's content is moved down by 72 to stay clear of it.
    m_pHistoryPanel->SetTopInset(status.x < history.x + history.width ? kSideExtraInset : 0);
    const int32_t projectsW = std::min(m_pProjectsPanel->GetPreferredWidth(), rect.width / 2 - kSideInset);
    m_pProjectsPanel->SetBaseInset(inset);
    const Rect projects{rect.x + rect.width - kSideInset - projectsW, sideY, projectsW,
                        m_pProjectsPanel->GetDesiredHeight()};
    m_pProjectsPanel->SetRect(projects);
    m_pProjectsPanel->SetTopInset(status.x < projects.x + projects.width ? kSideExtraInset : 0);
    // 7.
    m_pTreeView->SetRect(rect);
    // 8.
    const int32_t lines = 2 * m_ResearchingLine.GetLineHeight();
    m_ResearchingLine.SetRect(
        Rect{barRect.x, barRect.y - sep - lines, rect.x + rect.width - barRect.x, lines});
    // 9.
    for (Dialog* dialog :
         {static_cast<Dialog*>(m_pCompleteDialog.get()), static_cast<Dialog*>(m_pConfirmStart.get()),
          static_cast<Dialog*>(m_pConfirmCancel.get())})
        CentreDialog(dialog);
}

void ResearchScreen::CentreDialog(Dialog* dialog)
{
    // Called for all three dialog slots on each resize, and most of the time a slot is empty.
    if (!dialog)
        return;
    const Rect& r = GetRect();
    const Rect& d = dialog->GetRect();
    dialog->SetRect(Rect{r.x + (r.width - d.width) / 2, r.y + (r.height - d.height) / 2, d.width, d.height});
}

// --- Activation ---

void ResearchScreen::OnActivate()
{
    m_bActive = true;
    // Restarts the frame clock so that the first Update after activation does not count time spent
    // away from the screen.
    m_LastUpdate = std::chrono::steady_clock::now();
    // 1.
    if (PanelManager* panels = Panels())
        panels->SetFocus(this);
    // 2.
    const Tech* current = CurrentResearch();
    // Taken from the player again because OnDeactivate cleared the copy and the target may have
    // changed in the meantime.
    m_pResearchingTech = current;
    m_pStatusBox->GetHeader().SetTech(current, m_pTree);
    // 3.
    UpdateTexts();
    QueueCompletedTechs();
    // 4.
    if (!m_pAmbient)
        if (const char* file = GetUIEventSound("UI_RES_SHORT_AMBIENT"); file && file[0]) {
            // Created when no sound is held yet, so a second activation in a row does not start
            // another. OnDeactivate stops and releases it.
            m_pAmbient = CreateSound(file, SOUND_CATEGORY_GUI, true, 0);
            if (m_pAmbient)
                m_pAmbient->Play(1.0f);
        }
    // 5.
    m_pStatusBox->GetBoostPanel().Refresh();
    m_pStatusBox->GetBoostPanel().ResetSlider();
}

// Also called by the destructor, so it has to work when the screen was never active or has been
// deactivated already; the null test and the resets allow that.
void ResearchScreen::OnDeactivate()
{
    // Cleared first, since CloseDialog takes the keyboard focus back only for an active screen.
    m_bActive = false;
    if (m_pAmbient) {
        m_pAmbient->Stop(true);
        m_pAmbient->Release();
        m_pAmbient = nullptr;
    }
    m_pCompleteDialog.reset();
    m_CompletedQueue.clear();
    m_pConfirmStart.reset();
    m_pConfirmCancel.reset();
    m_pResearchingTech = nullptr;
    m_pIncoming.reset();
    m_pOutgoing.reset();
}

// --- Per frame ---

void ResearchScreen::Update()
{
    const auto now = std::chrono::steady_clock::now();
    const float seconds = std::chrono::duration<float>(now - m_LastUpdate).count();
    // Moved on even while the screen is inactive, so elapsed time does not pile up for a later
    // frame.
    m_LastUpdate = now;
    if (m_bActive)
        UpdateBy(seconds);
}

void ResearchScreen::UpdateBy(float seconds)
{
    // A click on a child takes the keyboard; the screen takes it back so that
    // Escape works after any click.
    if (PanelManager* panels = Panels(); panels && GetParent()) {
        Panel* focus = panels->GetFocus();
        bool inside = false;
        // Walks up from the focused panel to learn whether it belongs to this screen; focus held
        // elsewhere is left alone.
        for (Panel* panel = focus; panel && !inside; panel = panel->GetParent())
            inside = panel == this;
        // A child that wants text input keeps the keyboard, otherwise typing into it would stop
        // after one frame.
        if (inside && focus != this && !focus->WantsTextInput())
            panels->SetFocus(this);
    }
    // Kept for Draw, which passes it to the research pulse and gets no time of its own.
    m_FrameSeconds = seconds;
    m_pTreeView->SetFrameTime(seconds);
    // 1.
    m_pTreeView->GetController().Update(seconds);
    m_pSummary->AdvanceFade(seconds);
    // 2.
    const bool open = !m_pClient || !m_pClient->HasEndedTurn();
    // The button works for a selected, not yet researched technology while the turn is open and
    // neither confirmation is showing. This one test covers both starting and cancelling.
    const bool enabled = open && !m_pConfirmStart && !m_pConfirmCancel && m_pSelectedTech && m_pTree &&
                         !m_pTree->IsResearched(m_pSelectedTech);
    if (m_pActionButton) {
        m_pActionButton->SetEnabled(enabled);
        // 3.
        const char* label = m_pSelectedTech && m_pSelectedTech == m_pResearchingTech
                                ? g_strResearchCancelButtonLabel
                                : g_strResearchStartButtonLabel;
        // Compares pointers, not text, so the caption is set only when it changes. OnNotify
        // compares the same pointer to learn which action the button stands for, so m_pActionLabel
        // must keep pointing at one of these two labels.
        if (label != m_pActionLabel) {
            m_pActionButton->SetCaption(label);
            m_pActionLabel = label;
        }
    }
    // 4.
    if (m_pIncoming && !AdvanceLabel(*m_pIncoming, seconds))
        m_pIncoming.reset();
    // AdvanceLabel returns false on arrival, and the label is then destroyed. The incoming label
    // goes before the status box test below, so the box appears in the same frame.
    if (m_pOutgoing && !AdvanceLabel(*m_pOutgoing, seconds))
        m_pOutgoing.reset();
    // 5.
    const bool shown = m_pResearchingTech && !m_pIncoming;
    // While a label is flying in, it stands for the status box; the box and its click area are
    // shown and hidden together.
    m_pStatusBox->SetHidden(!shown);
    m_StatusClickArea.SetHidden(!shown);
    // The name labels' fade (drawn with the tree).
    LayeredCheckbox* info = m_pScreenBar->GetButton(SCREENBAR_INFO);
    const float distance = m_pTreeView->GetDistance();
    // Names show when the info button is checked or the camera is near. A negative distance does
    // not count as near.
    const bool labels = (info && info->IsChecked()) || (distance >= 0.0f && distance <= kLabelDistance);
    // Moves by 2 per second, so a full fade takes half a second: a frame of 0.05 seconds changes
    // it by 0.1. The clamp holds it between 0 and 1.
    m_LabelFade = std::clamp(m_LabelFade + (labels ? 2.0f : -2.0f) * seconds, 0.0f, 1.0f);
    if (TechTreeDisplay* display = m_pTree ? m_pTree->GetDisplay() : nullptr) {
        display->SetLabelOpacity(m_LabelFade);
        display->SetFlag(TechTreeDisplay::FLAG_LABELS, m_LabelFade > 0.0f);
    }
}

void ResearchScreen::Draw()
{
    // 1.
    UpdateResearchPulse(m_FrameSeconds);
    // 2.
    if (GUIResources* gui = GUIResources::Get())
        gui->DrawWhiteBlock(GetRect(), kBlack);
    // 3.
    m_pSummary->SetHidden(true);
    Rect place;
    if (PlaceSummary(m_pSelectedTech, place)) {
        m_pSummary->SetRect(place);
        m_pSummary->SetHidden(false);
        const float distance = m_pTreeView->GetDistance();
        m_pSummary->SetExpanded(distance >= 0.0f && distance <= kSummaryDistance);
    }
}

// --- The tree's geometry ---

bool ResearchScreen::GetTechScreenPos(const Tech* tech, int32_t& outX, int32_t& outY, bool& outInFront) const
{
    // The outputs get defined values before any early return.
    outX = 0;
    outY = 0;
    outInFront = false;
    const TechTreeDisplay* display = m_pTree ? m_pTree->GetDisplay() : nullptr;
    Vec3 position;
    if (!tech || !display || !display->GetTechPosition(tech, position)) {
        LogWarningLevel(2, "TechTree: Unable to get the position of tech %s.\n",
                        tech ? tech->GetName().c_str() : "");
        return false;
    }
    Vec3 projected;
    m_pTreeView->GetCamera().Project(m_pTreeView->GetViewport(), &projected, &position, 1);
    outX = static_cast<int32_t>(projected.x);
    outY = static_cast<int32_t>(projected.y);
    // The function also succeeds for a point behind the camera, where the projected x and y mean
    // nothing on screen, so callers must test this flag too.
    outInFront = m_pTreeView->GetCamera().IsInFront(position);
    return true;
}

Vec3 ResearchScreen::GetTechCameraTarget(const Tech* tech) const
{
    const TechTreeDisplay* display = m_pTree ? m_pTree->GetDisplay() : nullptr;
    Vec3 p(0.0f, 0.0f, 0.0f);
    if (!tech || !display || !display->GetTechPosition(tech, p)) {
        LogWarningLevel(2, "TechTree: Unable to get the position of tech %s.\n",
                        tech ? tech->GetName().c_str() : "");
        // Falls back to the origin, which the zero-length test below then returns unchanged.
        p = Vec3(0.0f, 0.0f, 0.0f);
    }
    // T = P x (0, 0, 1) normalised; on the vertical axis there is no side to
    // step to, and the target is P itself.
    Vec3 t(p.y, -p.x, 0.0f);
    const float length = std::sqrt(t.x * t.x + t.y * t.y);
    // Written as a negation so that a length that is not a number also returns here, before the
    // division.
    if (!(length > 0.0f))
        return p;
    t = Vec3(t.x / length, t.y / length, 0.0f);
    // The cross product of t and P. As t has length 1 and is at right angles to P, u is as long as
    // P, so its share grows with the distance from the origin. For P = (0, 10, 0), t is (1, 0, 0),
    // u is (0, 0, 10) and the target is (7, 10, -0.2).
    const Vec3 u(t.y * p.z - t.z * p.y, t.z * p.x - t.x * p.z, t.x * p.y - t.y * p.x);
    return Vec3(p.x + 7.0f * t.x - 0.02f * u.x, p.y + 7.0f * t.y - 0.02f * u.y,
                p.z + 7.0f * t.z - 0.02f * u.z);
}

void ResearchScreen::FlyToTech(const Tech* tech, float distance)
{
    if (!tech || !m_pTree)
        return;
    m_pTreeView->GetController().LookAt(GetTechCameraTarget(tech), distance);
}

bool ResearchScreen::PlaceSummary(const Tech* tech, Rect& out) const
{
    int32_t x = 0, y = 0;
    bool inFront = false;
    if (!tech || !GetTechScreenPos(tech, x, y, inFront) || !inFront)
        return false;
    // The anchor offset is taken off so that the panel's anchor point, not its corner, lies on the
    // technology.
    const Point anchor = m_pSummary->GetAnchorOffset();
    out = Rect{x - anchor.x, y - anchor.y, m_pSummary->GetHeader().GetPreferredWidth(),
               m_pSummary->GetPreferredHeight()};
    // Any overlap with the view is enough, but touching an edge is not: in a view starting at 0, a
    // panel 200 wide at -150 is placed, and at -200 it is not.
    const Rect& view = m_pTreeView->GetRect();
    return out.x < view.x + view.width && out.x + out.width > view.x && out.y < view.y + view.height &&
           out.y + out.height > view.y;
}

// --- Input ---

bool ResearchScreen::OnEvent(const InputEvent& event)
{
    // The camera sees the event, and returning false leaves it free for others to handle as well.
    m_pTreeView->GetController().HandleInput(event);
    return false;
}

bool ResearchScreen::OnKey(const KeyEventData& data)
{
    if (data.key != KEY_ESCAPE)
        return false;
    // Acts on the press alone, but other Escape actions are consumed too and do not reach anyone
    // else.
    if (data.action == KEY_ACTION_PRESSED)
        RequestLeave();
    return true;
}

void ResearchScreen::RequestLeave()
{
    // The screen does not close itself; code 0 asks the parents to do it. Escape and the exit
    // button both come through here.
    const int32_t code = 0;
    NotifyParents(&code);
}

void ResearchScreen::OnTreeClick(const Tech* tech, bool isDouble)
{
    if (!isDouble) {
        // The selection from before this click is kept because a double click arrives after a
        // single one has already changed the selection.
        m_pPreviousSelection = m_pSelectedTech;
        m_pLastClicked = tech;
        SelectTech(tech);
        if (tech != m_pPreviousSelection)
            PlayUIEvent("UI_RES_SELECTION");
        return;
    }
    SelectTech(tech);
    ResearchCamera& camera = m_pTreeView->GetController();
    // Equal pointers mean the technology was selected before the double click began.
    // Double-clicking the selected A from nearby zooms out; with B selected, the first click on A
    // stores B as previous and A as clicked, so the second zooms in.
    if (m_pPreviousSelection == m_pLastClicked && m_pTreeView->GetDistance() <= kSummaryDistance) {
        PlayUIEvent("UI_RES_ZOOMOUT");
        FlyToTech(tech, camera.GetMaxZoom());
    } else {
        PlayUIEvent("UI_RES_ZOOMIN_ACROSS");
        FlyToTech(tech, camera.GetMinZoom());
    }
}

bool ResearchScreen::OnNotify(Panel* sender, const void* data)
{
    // True means the notification is dealt with here, and false lets it go on to the parents.
    const int32_t code = CodeOf(data);
    // 1.
    if (sender == &m_pBudgetPanel->GetSlider() && code == 0) {
        if (m_pClient)
            m_pClient->OrderResearchRate(m_pBudgetPanel->GetSlider().GetValue());
        UpdateTexts();
        return true;
    }
    // 2.
    if (sender == m_pTreeView.get() && code == 0) {
        const auto* note = static_cast<const TechTreeViewNotification*>(data);
        // A click that hit no technology carries null. It keeps the selection and is still
        // consumed.
        if (note->m_pTech)
            OnTreeClick(note->m_pTech, note->m_bDouble);
        return true;
    }
    // 3.
    if (sender == &m_StatusClickArea) {
        if (m_pResearchingTech) {
            // Selecting comes before flying, so the summary and texts already belong to the
            // technology the camera moves to.
            SelectTech(m_pResearchingTech);
            FlyToTech(m_pResearchingTech, m_pTreeView->GetController().GetMinZoom());
        }
        return true;
    }
    // 4. The cancel's click goes on to the parents as well.
    if (sender == m_pActionButton && code == CONTROL_NOTIFY_CLICKED) {
        if (m_pActionLabel == g_strResearchCancelButtonLabel) {
            OpenConfirmation(false);
            return false;
        }
        OpenConfirmation(true);
        return true;
    }
    // 5.
    if (sender == m_pScreenBar->GetExitButton() && code == CONTROL_NOTIFY_CLICKED) {
        RequestLeave();
        return true;
    }
    // 6.
    if (sender == m_pHistoryPanel.get() && code == 0) {
        const auto* note = static_cast<const ResearchHistoryNotification*>(data);
        if (note->m_pTech) {
            SelectTech(note->m_pTech);
            FlyToTech(note->m_pTech, m_pTreeView->GetController().GetMinZoom());
        }
        return true;
    }
    // Whatever else the bar itself reports stops here and does not reach the parents.
    if (sender == m_pScreenBar.get())
        return true;
    return false;
}

// --- Confirmations and orders ---

void ResearchScreen::OpenConfirmation(bool start)
{
    if (!m_pSelectedTech)
        return;
    MessageDialogDesc desc;
    std::copy(g_BarcolorResearch, g_BarcolorResearch + 4, desc.m_BorderColor);
    std::copy(g_BarcolorResearchbg, g_BarcolorResearchbg + 4, desc.m_FillColor);
    desc.m_Title = start ? g_strResearchConfirmstartTitle : g_strResearchConfirmcancelTitle;
    // The finished message, name included, is cut to 255 characters.
    desc.m_Text = FormatToString(start ? g_strResearchConfirmstartMsg : g_strResearchConfirmcancelMsg,
                                 m_pSelectedTech->GetDisplayName().c_str())
                      .substr(0, kMessageLength);
    desc.m_bTwoButtons = true;
    // Start and cancel have a slot each, and CloseDialog tells which question was answered by
    // comparing the dialog with them. Filling a slot destroys the dialog it held before.
    std::unique_ptr<MessageDialog>& slot = start ? m_pConfirmStart : m_pConfirmCancel;
    slot = std::make_unique<MessageDialog>(desc);
    MessageDialog* dialog = slot.get();
    // The callback is a static function, so the screen travels along as user data and
    // OnDialogClosed casts it back.
    dialog->SetResultCallback(&ResearchScreen::OnDialogClosed, this);
    const int32_t width = dialog->ComputeWidth();
    const int32_t height = dialog->ComputeHeight();
    const Rect& r = GetRect();
    dialog->Show(Rect{r.x + (r.width - width) / 2, r.y + (r.height - height) / 2, width, height}, true,
                 nullptr);
}

void ResearchScreen::OnDialogClosed(Dialog* dialog, int32_t result, void* userData)
{
    if (auto* screen = static_cast<ResearchScreen*>(userData))
        screen->CloseDialog(dialog, result);
}

// Result 1 is the player's yes; any other result only closes the dialog. The dialog argument must
// not be used after its slot is reset.
void ResearchScreen::CloseDialog(Dialog* dialog, int32_t result)
{
    if (dialog == m_pConfirmStart.get()) {
        if (result == 1)
            StartResearch();
        m_pConfirmStart.reset();
    } else if (dialog == m_pConfirmCancel.get()) {
        if (result == 1)
            CancelResearch();
        m_pConfirmCancel.reset();
    } else if (dialog == m_pCompleteDialog.get()) {
        // The slot is emptied before the next completed technology is shown, because that one uses
        // the same slot.
        m_pCompleteDialog.reset();
        ShowNextCompleted();
    }
    // Closing during deactivation must not pull the keyboard back to a screen that is going away.
    if (PanelManager* panels = Panels(); panels && m_bActive)
        panels->SetFocus(this);
}

void ResearchScreen::StartResearch()
{
    if (!m_pClient || !m_pTree || !m_pSelectedTech)
        return;
    // 1.
    const Tech* current = CurrentResearch();
    // Checked against the game's target rather than the screen's copy, so confirming what is
    // already being researched does not cancel and restart it.
    if (current == m_pSelectedTech)
        return;
    // 2.
    if (current && m_pClient->CancelResearch())
        LaunchOutgoing(current);
    // 3.
    if (m_pTree->IsResearchable(m_pSelectedTech) &&
        m_pClient->OrderResearch(const_cast<Tech*>(m_pSelectedTech))) {
        // Runs only if the technology can be researched and the client took the order; the event,
        // the flying label and the screen's copy then follow together.
        m_pClient->PostEvent(kStartedEvent, nullptr);
        LaunchIncoming(m_pSelectedTech);
        SetResearching(m_pSelectedTech);
    }
}

void ResearchScreen::CancelResearch()
{
    // Cancels only if the selected technology is still the player's target, which may have changed
    // since the dialog was opened.
    if (!m_pClient || !m_pSelectedTech || CurrentResearch() != m_pSelectedTech)
        return;
    // A refused cancel leaves the labels and texts as they were.
    if (!m_pClient->CancelResearch())
        return;
    m_pClient->PostEvent(kStoppedEvent, nullptr);
    LaunchOutgoing(m_pSelectedTech);
    SetResearching(nullptr);
}

// --- Flying labels ---

void ResearchScreen::LaunchLabel(std::unique_ptr<FlyingTechLabel>& slot, const Tech* tech, const Point& start,
                                 const Point& end, float duration)
{
    // A flight still under way in this slot is dropped, so each direction has one label at most. A
    // null technology just empties the slot.
    slot.reset();
    if (!tech)
        return;
    slot = std::make_unique<FlyingTechLabel>();
    slot->m_pHeader = std::make_unique<TechHeader>();
    slot->m_pHeader->SetParent(this);
    slot->m_pHeader->SetTech(tech, m_pTree);
    // The technology is set before this line because the header's preferred width is asked for
    // here.
    slot->m_pHeader->SetRect(
        Rect{start.x, start.y, slot->m_pHeader->GetPreferredWidth(), 2 * GetNameHeight()});
    slot->m_pHeader->SetTech(tech, m_pTree);
    slot->m_X.Clear();
    slot->m_Y.Clear();
    // A target with duration 0 puts the track at the start at once; the second pair of targets
    // then carries it to the end over the full duration.
    slot->m_X.SetTarget(float(start.x), 0.0f, 0.0f);
    slot->m_Y.SetTarget(float(start.y), 0.0f, 0.0f);
    slot->m_X.SetTarget(float(end.x), 0.0f, duration);
    slot->m_Y.SetTarget(float(end.y), 0.0f, duration);
}

void ResearchScreen::LaunchIncoming(const Tech* tech)
{
    const Rect& status = m_pStatusBox->GetRect();
    // The fallback start is the status box itself, used when the technology is behind the camera,
    // outside the view or has no position. Start and end are then the same point.
    Point start{status.x, status.y};
    int32_t x = 0, y = 0;
    bool inFront = false;
    if (GetTechScreenPos(tech, x, y, inFront) && inFront) {
        const Rect& view = m_pTreeView->GetRect();
        if (x >= view.x && x < view.x + view.width && y >= view.y && y < view.y + view.height) {
            const int32_t iconW = m_pStatusBox->GetHeader().GetIconWidth();
            // Shifts the header so that the flight begins around the tree's icon: with an icon
            // width of 60 and a cap of 10 the label starts 30 - 20 + 10 = 20 pixels left of the
            // projected point.
            start = Point{x - (iconW / 2 - iconW / 3 + GetNameCapWidth()), y - GetNameHeight()};
        }
    }
    LaunchLabel(m_pIncoming, tech, start, Point{status.x, status.y}, kLabelInSeconds);
}

void ResearchScreen::LaunchOutgoing(const Tech* tech)
{
    const Rect& status = m_pStatusBox->GetRect();
    const Rect& r = GetRect();
    // Falls straight down to one screen height below the bottom edge: for a screen at 0 and 768
    // high the goal is 1536, so the label is out of sight before it is removed.
    LaunchLabel(m_pOutgoing, tech, Point{status.x, status.y}, Point{status.x, r.y + 2 * r.height},
                kLabelOutSeconds);
}

bool ResearchScreen::AdvanceLabel(FlyingTechLabel& label, float seconds)
{
    label.m_X.Advance(seconds);
    label.m_Y.Advance(seconds);
    float x = 0.0f, y = 0.0f;
    label.m_X.Evaluate(&x, nullptr);
    label.m_Y.Evaluate(&y, nullptr);
    // Only the position changes; the size from LaunchLabel is kept.
    const Rect& r = label.m_pHeader->GetRect();
    label.m_pHeader->SetRect(Rect{static_cast<int32_t>(x), static_cast<int32_t>(y), r.width, r.height});
    // True while the label is still moving. Both axes must arrive, since one that does not move is
    // at its target from the start.
    return !(Arrived(label.m_X) && Arrived(label.m_Y));
}

// --- Texts ---

std::string ResearchScreen::TurnsText(const Tech* tech) const
{
    // -1 stands for no estimate, also when there is no tree. The result is then empty, and
    // UpdateTexts leaves the turns out together with their comma.
    const int32_t turns = m_pTree ? m_pTree->GetTurnsToResearch(const_cast<Tech*>(tech)) : -1;
    if (turns == -1)
        return std::string();
    if (turns == 1)
        return g_strResearchTurnsleftOneturn;
    return FormatToString(g_strResearchTurnsleftNturns, IntToString(turns).c_str());
}

// Called after each change of selection, research, budget or tree, so it rebuilds everything from
// the present state and can be called at any time after construction.
void ResearchScreen::UpdateTexts()
{
    // 1.
    m_pStatusBox->GetBoostPanel().Refresh();
    m_pStatusBox->GetHeader().Refresh();
    m_pSummary->GetHeader().Refresh();
    // 2.
    std::string info;
    if (m_pSelectedTech) {
        info = m_pSelectedTech->GetDisplayName();
        const std::string turns = TurnsText(m_pSelectedTech);
        if (!turns.empty()) {
            // The percentage is left out of the info line while it is 0, as for a progress of
            // 0.004, and also whenever there is no turn estimate.
            const int32_t percent = m_pTree ? PercentOf(m_pTree->GetResearchProgress(m_pSelectedTech)) : 0;
            if (percent > 0)
                info += " - " + FormatToString(g_strCommonPercent, IntToString(percent).c_str());
            info += ", " + turns;
        }
    }
    m_InfoLine.SetText(info);
    // 3.
    std::string line = std::string(g_strResearchResearching) + ": ";
    if (!m_pResearchingTech) {
        line += g_strResearchResearchingNotech;
    } else {
        // Unlike the info line, this one shows the percentage even when it is 0.
        const int32_t percent = m_pTree ? PercentOf(m_pTree->GetResearchProgress(m_pResearchingTech)) : 0;
        line += m_pResearchingTech->GetDisplayName() + " - " +
                FormatToString(g_strCommonPercent, IntToString(percent).c_str());
        const std::string turns = TurnsText(m_pResearchingTech);
        if (!turns.empty())
            line += ", " + turns;
    }
    m_ResearchingLine.SetText(line);
    // 4.
    m_pBudgetPanel->UpdateFromPlayer();
}

// --- Completed technologies ---

void ResearchScreen::QueueCompletedTechs()
{
    // Leaves before m_LastTurnSeen is changed, so completions not looked at now are still found by
    // a later activation.
    if (!m_pClient || m_pClient->HasEndedTurn() || !m_pTree)
        return;
    const int32_t turn = m_pClient->GetCurrentTurn();
    // Limits the notice to the first activation in a turn.
    if (turn == m_LastTurnSeen)
        return;
    // 1.
    const int32_t from = std::max(m_LastTurnSeen + 1, 2);
    // Set after the range start was worked out from the old value. After turn 4 the search starts
    // at turn 5; from -1 it starts at turn 2, the lowest turn it looks at.
    m_LastTurnSeen = turn;
    // 2.
    TechTree::ResearchedList acquired;
    m_pTree->ListAcquiredInTurns(acquired, from, INT_MAX, true);
    if (acquired.empty())
        return;
    // 3. Only the first of the newest turn's.
    const int32_t newest = acquired.back().second;
    auto first = acquired.end();
    while (first != acquired.begin() && std::prev(first)->second == newest)
        --first;
    m_CompletedQueue.clear();
    m_CompletedQueue.push_back(first->first);
    ShowNextCompleted();
}

void ResearchScreen::ShowNextCompleted()
{
    if (m_CompletedQueue.empty())
        return;
    const Tech* tech = m_CompletedQueue.front();
    // Removed before the dialog opens, so closing that dialog moves on to the next entry instead
    // of showing this one again.
    m_CompletedQueue.pop_front();
    ShowResearchComplete(tech);
}

void ResearchScreen::ShowResearchComplete(const Tech* tech)
{
    m_pCompleteDialog.reset();
    m_pCompleteDialog = std::make_unique<ResearchCompleteDialog>();
    ResearchCompleteDialog* dialog = m_pCompleteDialog.get();
    TechSummaryPanel& summary = dialog->GetSummary();
    // The summary is filled and expanded before the dialog is measured below, so that the
    // measuring sees its final content.
    summary.SetTech(tech, m_pTree);
    summary.SetExpanded(true);
    // Full fades at once: this summary is not the one UpdateBy advances, so nothing in this screen
    // would fade it in later.
    summary.SetFades(1.0f, 1.0f, 1.0f);
    summary.ApplyFade();
    dialog->SetResultCallback(&ResearchScreen::OnDialogClosed, this);
    const int32_t width = dialog->ComputeWidth();
    const int32_t height = dialog->ComputeHeight();
    const Rect& r = GetRect();
    dialog->Show(Rect{r.x + (r.width - width) / 2, r.y + (r.height - height) / 2, width, height}, true,
                 nullptr);
}
