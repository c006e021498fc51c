/*
 * Drives a ship-picking dialog from validator to orders. Setup stores client and location, asks
 * the virtual getters for texts, icon and validator, and builds the list; FillList then runs the
 * validator over the location and shows the ships it accepted. Changes to the list or its
 * selection end in UpdateOkButton, so OK stays tied to a non-empty selection. OnNotify turns a
 * click on OK into GiveOrders, which looks the selected ids up again, orders the ships one by one
 * and refreshes their fleets before the dialog closes. Setup must run before the list can be used,
 * since the constructor leaves m_pList null.
 */
#include "game/ui/controls/ShipActionDialog.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/render/Sprite.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/SpeechEvents.h"
#include "game/strategy/client/ClientUI.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarMapNode.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/controls/TextLabel.h"

#include <algorithm>

namespace {

const char* s_ClearAllText = "";
LocalizedString s_ClearAllEntry(&s_ClearAllText, "ACTIONDLG_BTN_CLEARALL");
const char* s_SelectAllText = "";
LocalizedString s_SelectAllEntry(&s_SelectAllText, "ACTIONDLG_BTN_SELECTALL");
const char* s_ColonizeSubject = "";
LocalizedString s_ColonizeSubjectEntry(&s_ColonizeSubject, "ACTIONDLG_COLONIZE_SUBJECT");
const char* s_ColonizeText = "";
LocalizedString s_ColonizeTextEntry(&s_ColonizeText, "ACTIONDLG_COLONIZE_TEXT");

constexpr int32_t kDescriptionFontHeight = 24;

// Word wrap matters to the layout: OnResize asks these boxes for their preferred height at a given
// width. They have no scrollbar and let the mouse through, so they act as plain labels.
void SetUpText(TextBox& box, Panel* parent, int32_t fontHeight)
{
    box.SetParent(parent);
    box.SetMouseTransparent(true);
    box.SetStyleFlags(TEXTBOX_SHOW_SCROLLBAR, false);
    box.GetTextBlock().SetAlignment(TextAlign(0, 0, TextAlign::FLAG_MULTILINE | TextAlign::FLAG_WORDWRAP));
    LoadTextBoxFont(box, DefaultUIFontDesc(fontHeight));
}


// The speech table's id of an event name; -1 when there is none.
int32_t SpeechId(const char* name)
{
    // A linear search comparing text; the first matching id wins. Callers that need the id
    // repeatedly should keep it, as ColonizeDialog::GetSpeechEvent does.
    for (int32_t id = 0; id < kSpeechEventCount; ++id)
        if (std::string(GetSpeechEventName(id)) == name)
            return id;
    return -1;
}

} // namespace

// Creates the parts that are the same for all actions. Texts, icon and list wait for Setup,
// because a virtual call made here would reach this class's versions and not those of the derived
// dialog.
ShipActionDialog::ShipActionDialog()
{
    SetUpText(m_Description, this, kDescriptionFontHeight);
    SetUpText(m_Headline, this, DefaultUIFontHeight());
    for (LCRButton* button : {&m_Ok, &m_Cancel, &m_SelectAll, &m_Clear})
        button->SetParent(this);
    m_Ok.SetCaption(g_strCommonOk);
    m_Cancel.SetCaption(g_strCommonCancel);
    m_SelectAll.SetCaption(s_SelectAllText);
    m_Clear.SetCaption(s_ClearAllText);
    // OnResize and Draw use both frames without a null check, so they have to be set before the
    // first layout.
    m_pBorder = &GetThinBorderFrame();
    m_pFill = &GetThinBorderFillFrame(0);
}

ShipActionDialog::~ShipActionDialog()
{
    // The list goes first, while the dialog and its other children are still whole.
    m_pList.reset();
    // The remaining children are members of this object, so they are detached rather than deleted.
    // The loop walks a copy because detaching changes the child list.
    for (Panel* child : std::vector<Panel*>(GetChildren()))
        child->SetParent(nullptr);
}

// Hands a new validator to the caller, which owns it. FillList checks the result, so an override
// that returns null gives an empty list.
std::unique_ptr<FleetAction> ShipActionDialog::CreateAction() const
{
    return std::make_unique<FleetAction>();
}

// The order counts: the location is stored before GetSubjectText is called, because an override
// may put the location's name in the headline. Calling it again replaces the list and with it the
// selection.
bool ShipActionDialog::Setup(StrategyClient* client, StarMapNode* location)
{
    m_pClient = client;
    m_pLocation = location;
    if (const ClientUI* ui = client ? client->GetClientUI() : nullptr)
        if (!m_pIcon)
            m_pIcon = ui->GetIcons().GetLargeActionIcon(GetActionKind());
    m_Headline.SetText(GetSubjectText());
    m_pList = std::make_unique<FleetShipList>(client);
    m_pList->SetParent(this);
    // Without the toggle flag the list keeps its default way of selecting, for actions that do not
    // offer Select all.
    m_pList->SetListFlags(HasSelectAllButton() ? FLEETLIST_TOGGLE : 0);
    m_Description.SetText(GetActionText());
    m_SelectAll.SetEnabled(HasSelectAllButton());
    m_SelectAll.SetHidden(!HasSelectAllButton());
    FillList();
    // Keeps the position and applies the fixed 400 x 450 size last, once the texts, icon and list
    // that the layout measures are in place.
    SetRect(Rect{GetRect().x, GetRect().y, kWidth, kHeight});
    UpdateOkButton();
    return true;
}

// Uses the action's validator as a filter, so the dialog has no rules of its own about which ships
// qualify. With no client, local player, location or validator the list ends up empty.
void ShipActionDialog::FillList()
{
    if (!m_pList)
        return;
    std::vector<StarShip*> ships;
    std::unique_ptr<FleetAction> action = CreateAction();
    StrategyPlayer* player = m_pClient ? m_pClient->GetLocalPlayer() : nullptr;
    if (action && player && m_pLocation) {
        // Each refusal is a "Can't ..." line at debug level.
        action->SetVerbose(true).SetInteractive(true).SetAcceptedShips(&ships);
        // The result is not looked at: what counts is the ships vector, which the validator fills
        // during this call.
        action->ValidateLocation(player, m_pLocation);
        // The vector is a local, so the validator's pointer to it is dropped as soon as the call
        // is done.
        action->SetAcceptedShips(nullptr);
    }
    action.reset();
    m_pList->Clear();
    for (StarShip* ship : ships)
        m_pList->AddShip(ship);
    UpdateOkButton();
}

void ShipActionDialog::SelectShips(const std::vector<uint32_t>& shipIds)
{
    if (m_pList)
        m_pList->SelectShips(shipIds);
    UpdateOkButton();
}

// The removed ship may have been the last one selected, so the OK button is worked out again.
void ShipActionDialog::OnShipRemoved(uint32_t shipId)
{
    if (m_pList)
        m_pList->RemoveShip(shipId);
    UpdateOkButton();
}

void ShipActionDialog::UpdateOkButton()
{
    m_Ok.SetEnabled(m_pList && !m_pList->GetSelectedShips().empty());
}

// The host serves for centring alone; Show still receives the parent as given, even when null. A
// 1000 x 850 host at the origin puts the dialog at 300, 200. With no host the area is the dialog's
// own size, so it lands at 0, 0.
void ShipActionDialog::ShowCentred(Panel* parent)
{
    Panel* host = parent;
    if (!host)
        if (PanelManager* manager = PanelManager::GetCurrent())
            host = manager->GetRootPanel();
    const Rect area = host ? host->GetRect() : Rect{0, 0, kWidth, kHeight};
    Show(CenterRectIn(Rect{0, 0, kWidth, kHeight}, area), true, parent);
}

// Works from ids and not from stored ship pointers, because ships can disappear while the dialog
// is open. Refused or vanished ships are skipped and the rest still get their orders. Three
// accepted ships, two of them in one fleet, give a count of 3 and two fleet refreshes.
void ShipActionDialog::GiveOrders()
{
    m_OrderedCount = 0;
    if (!m_pClient || !m_pList)
        return;
    const NetworkIDMap* ids = m_pClient->GetNetworkIDMap();
    std::vector<StarFleet*> fleets;
    // A copy: an order may change what the list shows.
    const std::vector<uint32_t> selected = m_pList->GetSelectedShips();
    for (uint32_t id : selected) {
        auto* ship = ids ? dynamic_cast<StarShip*>(ids->Find(id)) : nullptr;
        if (!ship)
            continue; // it left the game while the dialog was open
        if (!m_pClient->OrderShipAction(ship, GetActionKind())) {
            LogWarningLevel(2, "ShipActionDialog: the order for ship %u was refused.\n", id);
            continue;
        }
        ++m_OrderedCount;
        // Collects each fleet once, in the order first met. A ship whose m_pFleet is not a
        // StarFleet is still counted but adds nothing to refresh.
        if (auto* fleet = dynamic_cast<StarFleet*>(ship->m_pFleet);
            fleet && std::find(fleets.begin(), fleets.end(), fleet) == fleets.end())
            fleets.push_back(fleet);
    }
    // Said once per OK, not once per ship; a negative id skips it.
    if (GetSpeechEvent() >= 0)
        StrategyClient::PlaySpeech(m_pClient, GetSpeechEvent());
    if (ClientUI* ui = m_pClient->GetClientUI())
        for (StarFleet* fleet : fleets)
            ui->RefreshFleet(fleet);
}

// Messages from the list are handled first, because their codes are of another kind than the click
// code tested below. Null data counts as code 0.
bool ShipActionDialog::OnNotify(Panel* sender, const void* data)
{
    const int32_t code = data ? *static_cast<const int32_t*>(data) : 0;
    if (m_pList && sender == m_pList.get()) {
        if (code == FleetShipListNotification::KIND_SELECTION)
            UpdateOkButton();
        return true;
    }
    if (code != CONTROL_NOTIFY_CLICKED)
        return true;
    if (sender == &m_SelectAll && m_pList) {
        m_pList->SelectAll(true);
        UpdateOkButton();
    } else if (sender == &m_Clear && m_pList) {
        m_pList->SelectAll(false);
        UpdateOkButton();
    } else if (sender == &m_Ok && m_Ok.IsEnabled()) {
        // Orders come before Close because they read the selection from the list. Close gets 1
        // here and 0 for Cancel, which lets the two outcomes be told apart.
        GiveOrders();
        Close(1);
    } else if (sender == &m_Cancel) {
        Close(0);
    }
    return true;
}

// Lays out from the edges inwards: buttons up from the bottom, icon and texts down from the top,
// and the list takes what is left. limit is the top of the highest selection button and so the
// floor for the list.
void ShipActionDialog::OnResize(const Rect& rect)
{
    Rect inner = rect;
    m_pBorder->GetInnerRect(&inner, rect);
    const int32_t s = GetPanelSeparation();
    // 1. OK and Cancel at the bottom right.
    const int32_t b = std::max(m_Ok.GetPreferredWidth(), m_Cancel.GetPreferredWidth());
    const int32_t c = m_Ok.GetPreferredHeight();
    const int32_t bottom = inner.y + inner.height;
    // Both buttons share the wider one's width. With an inner right edge of 400, b = 80 and s = 5,
    // Cancel starts at 320 and OK at 235.
    m_Cancel.SetRect(Rect{inner.x + inner.width - b, bottom - c, b, c});
    m_Ok.SetRect(Rect{m_Cancel.GetRect().x - b - s, bottom - c, b, c});
    // 2. The selection buttons at the bottom left.
    const int32_t m = std::max(m_SelectAll.GetPreferredWidth(), m_Clear.GetPreferredWidth());
    const int32_t t = m_SelectAll.GetPreferredHeight();
    int32_t limit = bottom - t;
    if (HasSelectAllButton()) {
        m_SelectAll.SetRect(Rect{inner.x, bottom - t, m, t});
        m_Clear.SetRect(Rect{inner.x, bottom - t - t - s, m, t});
        limit = m_Clear.GetRect().y;
    } else {
        // Clear takes the bottom place alone; limit already equals its top.
        m_Clear.SetRect(Rect{inner.x, bottom - t, m, t});
    }
    // 3. The icon at the top left.
    const int32_t iconWidth = m_pIcon ? m_pIcon->GetRect()[2] : 0;
    const int32_t iconHeight = m_pIcon ? m_pIcon->GetRect()[3] : 0;
    m_IconRect = Rect{inner.x, inner.y, iconWidth, iconHeight};
    // 4. The headline beside it.
    const int32_t headX = inner.x + iconWidth + s;
    const int32_t headWidth = std::max(0, inner.width - s - iconWidth);
    // At least as tall as the icon, so the description clears both. The text is measured at a
    // width of 1 or more even when no room is left beside the icon.
    const int32_t headHeight = std::max(iconHeight, m_Headline.GetPreferredHeight(std::max(1, headWidth)));
    m_Headline.SetRect(Rect{headX, inner.y, headWidth, headHeight});
    // 5. The description under both.
    const int32_t descY = inner.y + headHeight + 2 * s;
    const int32_t descHeight = m_Description.GetPreferredHeight(std::max(1, inner.width));
    m_Description.SetRect(Rect{inner.x, descY, inner.width, descHeight});
    // 6. The list inside its frame down to the selection buttons.
    const int32_t descBottom = descY + descHeight;
    if (m_pList) {
        // Leaves one separation above and one below. With descBottom = 120, limit = 380 and s = 5
        // the frame starts at 125 and is 250 high, ending 5 above the buttons. A long description
        // shrinks it to 0, never below.
        Rect list{inner.x, descBottom + s, inner.width, std::max(0, limit - descBottom - 2 * s)};
        Rect listInner = list;
        m_pBorder->GetInnerRect(&listInner, list);
        m_pList->SetRect(listInner);
    }
}

// Kinds 2 and 7 share a pair, as do 4 and 5; kinds without a case keep the white bar and black
// fill set first. Components are scaled to 0..1, so 49 becomes about 0.19.
void ShipActionDialog::GetKindColours(int32_t kind, float outBar[4], float outFill[4])
{
    struct KindColours {
        int32_t m_Bar[3];
        int32_t m_Fill[3];
    };
    KindColours colours{{255, 255, 255}, {0, 0, 0}};
    switch (kind) {
    case 0:
        colours = {{128, 128, 128}, {0, 0, 0}};
        break;
    case 1:
        colours = {{49, 82, 4}, {5, 41, 12}};
        break;
    case 2:
    case 7:
        colours = {{0, 115, 220}, {3, 36, 86}};
        break;
    case 3:
        colours = {{54, 0, 110}, {31, 26, 41}};
        break;
    case 4:
    case 5:
        colours = {{115, 37, 0}, {124, 64, 0}};
        break;
    case 6:
        colours = {{82, 4, 9}, {42, 6, 4}};
        break;
    default:
        break;
    }
    for (int32_t i = 0; i < 3; ++i) {
        outBar[i] = static_cast<float>(colours.m_Bar[i]) / 255.0f;
        outFill[i] = static_cast<float>(colours.m_Fill[i]) / 255.0f;
    }
    outBar[3] = 1.0f;
    outFill[3] = 1.0f;
}

// Paints from back to front: fill, bar, border, then the dark shade behind the list and the icon.
void ShipActionDialog::Draw()
{
    float bar[4], fill[4];
    GetKindColours(GetActionKind(), bar, fill);
    const Rect& rect = GetRect();
    m_pFill->Draw(rect, fill);
    DrawHorizontalBar(rect, bar);
    m_pBorder->Draw(rect, g_BrimDefaultColor);
    if (m_pList) {
        static const float kListShade[4] = {0.0f, 0.0f, 0.0f, 0.8f};
        Rect around;
        // Undoes the inset OnResize applied, so the shade covers the list's whole frame area and
        // follows the list's current rectangle.
        m_pBorder->GetOuterRect(around, m_pList->GetRect());
        m_pFill->Draw(around, kListShade);
    }
    if (m_pIcon && m_IconRect.width > 0 && m_IconRect.height > 0) {
        static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        DrawSpritePart(*m_pIcon, m_IconRect, kWhite, 0);
    }
}

std::unique_ptr<FleetAction> ColonizeDialog::CreateAction() const
{
    return std::make_unique<FleetActionColonize>();
}

int32_t ColonizeDialog::GetSpeechEvent() const
{
    // Looked up on the first call and kept for the rest of the run, including a result of -1.
    static const int32_t s_Id = SpeechId("SPEECH_COLONIZE");
    return s_Id;
}

std::string ColonizeDialog::GetSubjectText() const
{
    // The text comes from a data file: its "%s" is replaced, never used as a format.
    std::string text = s_ColonizeSubject;
    const size_t at = text.find("%s");
    // Replaces the first "%s" alone: "Colonize %s" at a place shown as Sol becomes "Colonize Sol".
    // Without a location the marker is simply removed.
    if (at != std::string::npos)
        text.replace(at, 2, GetLocation() ? GetLocation()->GetDisplayName() : "");
    return text;
}

// This one code picks the icon, the colours and the order that is sent.
int32_t ColonizeDialog::GetActionKind() const
{
    return SHIP_ACTION_COLONIZE;
}

std::string ColonizeDialog::GetActionText() const
{
    return s_ColonizeText;
}

void RegisterShipActionDialogLabels()
{
    // __FILE__ names the file it is written in, so this call has to stay in the same file as the
    // label entries above.
    RegisterLabelsDeclaredIn(__FILE__);
}
