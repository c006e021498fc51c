/*
 * Builds the communication window and keeps its inbox and outbox in step with the local player's
 * messages. AddMessage sorts a message by its sender and recipient mask and makes a row holding a
 * copy of it; RemoveMessage finds the row again by the message's id. A click on a row's delete
 * button goes to the list, which queues the id, and Update later passes the queue to the client.
 * ShowWindow opens and closes by attaching to and detaching from the root panel, so having a
 * parent is what counts as open. The free functions at the end reach the window through the
 * current star map screen and do nothing when there is none.
 */
#include "game/ui/diplomacy/CommScreen.h"

#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIEventSounds.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/client/ChatLog.h"
#include "game/strategy/client/ClientUI.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/PanelHelpers.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/diplomacy/CommComposerPage.h"
#include "game/ui/screens/StarMapScreen.h"

#include <algorithm>
#include <cstdio>

namespace {

// The texts the communication messages register (their captions and intro).
std::string LabelText(const char* label)
{
    // A label that is not found leaves the text as it was made, empty, unless Find itself writes
    // to it.
    std::string text;
    StringTable::Find(text, label);
    return text;
}

// TL, TR, TF, BL, BR, BF, LF, RF.
constexpr const char* kBorderElements[8] = {"COMMBORDER_TL", "COMMBORDER_TR", "COMMBORDER_TF",
                                            "COMMBORDER_BL", "COMMBORDER_BR", "COMMBORDER_BF",
                                            "COMMBORDER_LF", "COMMBORDER_RF"};
// These index both kBorderElements and m_Border, so the order here must match the element names
// above.
enum BorderPiece { TL, TR, TF, BL, BR, BF, LF, RF };

// 96 / 255 is about 0.376, a dark grey.
constexpr float kGrey = 96.0f / 255.0f;
const float kWindowFill[4] = {kGrey, kGrey, kGrey, 1.0f};
const float kWhite[4] = {1, 1, 1, 1};
const float kBlack[4] = {0, 0, 0, 1};
constexpr int32_t kDeleteInset = 3;
constexpr int32_t kCloseInset = 2;
constexpr int32_t kScrollStep = 40;
// Longest header built from the intro text; a longer one is cut at 255 characters, the buffer
// having one more for the terminator.
constexpr size_t kMaxHeader = 255;

// Kept outside the class so that it outlives a single window: the next game's CommScreen is not
// centred again unless ForgetOpenedBefore is called.
bool s_bOpenedBefore = false;

// White stands in when the GUI resources do not exist, so the frames can still be drawn.
const float* BrimColour()
{
    static const float kFallback[4] = {1, 1, 1, 1};
    return GUIResources::Get() ? GUIResources::Get()->GetSelectionColour() : kFallback;
}

// False both when the table has no such entry and when its sprite fails to load; the constructor
// logs the two alike.
bool LoadElement(Sprite& sprite, const char* element)
{
    const SpriteEntry* entry = SpriteTable::Find(element);
    return entry && sprite.LoadFromTable(*entry);
}

// An empty sprite measures 0, which lets DrawBorder do its sums without checking for missing
// pieces.
int32_t SpriteWidth(const Sprite& sprite)
{
    return sprite.IsEmpty() ? 0 : sprite.GetRect()[2];
}
int32_t SpriteHeight(const Sprite& sprite)
{
    return sprite.IsEmpty() ? 0 : sprite.GetRect()[3];
}

// Edge lengths in DrawBorder are differences and can come out zero or negative in a small
// rectangle; those pieces are skipped here.
void DrawPiece(const Sprite& sprite, const Rect& rect)
{
    if (!sprite.IsEmpty() && rect.width > 0 && rect.height > 0)
        sprite.Draw(rect, kWhite, 0);
}

// The rectangle moved, when needed, to lie inside the bounds.
Rect KeptInside(Rect rect, const Rect& bounds)
{
    // The far edge is applied first and the near edge last, so a window larger than the bounds
    // ends up at their left and top. With bounds 800 wide from 0 and a window 650 wide, x = 300
    // becomes min(300, 150) = 150, and x = -20 becomes 0.
    rect.x = std::max(bounds.x, std::min(rect.x, bounds.x + bounds.width - rect.width));
    rect.y = std::max(bounds.y, std::min(rect.y, bounds.y + bounds.height - rect.height));
    return rect;
}

// Null without a current panel manager; ShowWindow then refuses to open.
Panel* RootPanel()
{
    PanelManager* manager = PanelManager::GetCurrent();
    return manager ? manager->GetRootPanel() : nullptr;
}

} // namespace

// --- CommMessageRow ---

CommMessageRow::CommMessageRow(StrategyClient& client) : m_Client(client)
{
    // The list takes the clicks on the row; its delete button takes its own.
    m_Text.SetParent(this);
    // Without this the text box would catch the mouse itself, and a double click on the text would
    // not reach the list.
    m_Text.SetMouseTransparent(true);
    m_DeleteButton.SetAppearance(GetTrashButtonStyle());
    m_DeleteButton.SetParent(this);
}

// Defined here because the header only declares CommMessage, and the unique_ptr needs the whole
// type to destroy its copy.
CommMessageRow::~CommMessageRow() = default;

// Builds the text as a header line, a line break and the body. The header depends on who sent the
// message: the local player's own name the channel or the recipients, another player's use the
// intro text with the sender's name.
bool CommMessageRow::SetMessage(const CommMessage* message)
{
    // The row keeps its own clone, so it does not depend on how long the caller's message lives.
    m_pMessage = message ? message->Clone() : nullptr;
    if (!m_pMessage)
        return false;
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    // A sender index outside the player list gives no sender: the row then has no header and no
    // avatar and keeps its white bar.
    const int32_t senderIndex = m_pMessage->GetSender();
    const StrategyPlayer* sender = senderIndex >= 0 && senderIndex < m_Client.GetPlayerCount()
                                       ? m_Client.GetPlayer(senderIndex)
                                       : nullptr;
    std::string header;
    if (sender && sender == local) {
        // Class 0 is headed with the broadcast channel and 1 with the alliance channel; other
        // values list the recipients by name.
        if (m_pMessage->m_RecipientClass == 0) {
            header = std::string(ChatChannelName(CHAT_CHANNEL_BROADCAST)) + ":";
        } else if (m_pMessage->m_RecipientClass == 1) {
            header = std::string(ChatChannelName(CHAT_CHANNEL_ALLIANCE)) + ":";
        } else {
            // Joins the names with commas, leaving out the local player. Recipients Ann and Bob
            // give the tell channel's name followed by " Ann, Bob:"; when no name is found the
            // header stays empty and the body stands alone.
            std::string names;
            for (int32_t i = 0; i < m_Client.GetPlayerCount(); ++i) {
                const StrategyPlayer* player = m_Client.GetPlayer(i);
                if (!player || player == local || !m_pMessage->IsRecipientIndex(i))
                    continue;
                names += (names.empty() ? "" : ", ") + player->m_Name;
            }
            if (!names.empty())
                header = std::string(ChatChannelName(CHAT_CHANNEL_TELL)) + " " + names + ":";
        }
    } else if (sender) {
        char buffer[kMaxHeader + 1] = {};
        snprintf(buffer, sizeof(buffer), LabelText("COMMMSG_INTRO").c_str(), sender->m_Name.c_str());
        header = buffer;
    }
    std::string body;
    m_pMessage->GetText(body, m_Client, local);
    m_Text.SetText(header.empty() ? body : header + "\n" + body);
    // The colour and avatar are copied now, so a later change to the player does not reach a row
    // already made.
    if (sender) {
        m_SenderColour[0] = sender->m_Color.m_Red;
        m_SenderColour[1] = sender->m_Color.m_Green;
        m_SenderColour[2] = sender->m_Color.m_Blue;
        m_SenderColour[3] = sender->m_Color.m_Alpha;
        m_bHasAvatar = LoadAvatarPicture(m_Avatar, sender->m_Avatar);
    }
    return true;
}

// The text wraps, so the height follows from the width. The text width taken here must match the
// one OnResize gives m_Text: the inner width less avatar, two gaps, delete button and inset. If
// they differ, the last lines are cut or space is left over.
int32_t CommMessageRow::GetPreferredHeight(int32_t width) const
{
    const FrameStyle& frame = GetThinBorderFrame();
    const int32_t gap = GetPanelSeparation();
    const int32_t textWidth = std::max(1, frame.InnerWidth(width) - kAvatarSize - 2 * gap -
                                              m_DeleteButton.GetPreferredWidth() - kDeleteInset);
    // The avatar sets the least height: a one-line message still gets 80 pixels inside the frame.
    return frame.OuterHeight(std::max(kAvatarSize, m_Text.GetPreferredHeight(textWidth)));
}

// Places the delete button in the top right corner first, since the text ends one gap to its left.
// The avatar's column is kept free even when there is no avatar, so texts line up between rows.
void CommMessageRow::OnResize(const Rect& rect)
{
    Rect inner;
    GetThinBorderFrame().GetInnerRect(&inner, rect);
    const int32_t gap = GetPanelSeparation();
    const int32_t buttonWidth = m_DeleteButton.GetPreferredWidth();
    const int32_t buttonHeight = m_DeleteButton.GetPreferredHeight();
    const Rect button{inner.x + inner.width - kDeleteInset - buttonWidth, inner.y + kDeleteInset, buttonWidth,
                      buttonHeight};
    m_DeleteButton.SetRect(button);
    const int32_t textLeft = inner.x + kAvatarSize + gap;
    m_Text.SetRect(Rect{textLeft, inner.y, std::max(0, button.x - gap - textLeft), inner.height});
}

// The fill goes down first, then the bar in the sender's colour, then the frame over both, and the
// avatar at the left of the inner area that OnResize left free.
void CommMessageRow::Draw()
{
    const Rect& rect = GetRect();
    GetThinBorderFillFrame(0).Draw(rect, kBlack);
    DrawVerticalBar(rect, m_SenderColour);
    GetThinBorderFrame().Draw(rect, BrimColour());
    if (m_bHasAvatar) {
        Rect inner;
        GetThinBorderFrame().GetInnerRect(&inner, rect);
        m_Avatar.Draw(Rect{inner.x, inner.y, kAvatarSize, kAvatarSize}, kWhite, 0);
    }
}

// --- CommMessageListView ---

CommMessageListView::CommMessageListView(StrategyClient& client) : m_Client(client)
{
    SetScrollStep(kScrollStep);
}

// Deletes the messages queued by OnNotify. DeleteCommMessage leads back to RemoveMessage and
// destroys rows, so it must not run while a row's own button is still handling its click.
void CommMessageListView::DeletePending()
{
    // The rows go through the removed hook, outside the click that asked.
    const std::vector<int32_t> pending = std::move(m_PendingDeletes);
    // The queue is emptied before the first deletion, so an id queued while the loop runs goes
    // into a fresh list for the next update and does not disturb the iteration.
    m_PendingDeletes.clear();
    for (int32_t commId : pending)
        m_Client.DeleteCommMessage(commId);
}

// Stacks the rows at their preferred heights and returns the height of the whole stack without the
// gap after the last row. Three rows of 90 pixels give 3 * 90 + 2 * 2 = 274; an empty list gives
// 0.
int32_t CommMessageListView::LayoutRows(const Rect& rect)
{
    int32_t y = rect.y;
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        StaticControl* row = GetItem(i);
        const int32_t height = row->GetPreferredHeight(rect.width);
        row->SetRect(Rect{rect.x, y, rect.width, height});
        y += height + kRowGap;
    }
    return GetItemCount() == 0 ? 0 : y - kRowGap - rect.y;
}

// Takes just the press of a left double click that hits a row; other buttons, releases and clicks
// beside the rows go on to the list.
bool CommMessageListView::OnMouseButton(const MouseButtonEventData& data)
{
    if (data.isDouble && !data.up && data.button == KEY_MOUSE_LEFT) {
        const int32_t index = ItemIndexAt(Point{data.x, data.y});
        if (index >= 0 && index < GetItemCount()) {
            OpenRow(*GetRow(index));
            return true;
        }
    }
    return List::OnMouseButton(data);
}

// Finds the row by comparing the sender with the delete buttons. The message's id is queued, not
// the row or its index, since both may be gone or changed by the time DeletePending runs.
bool CommMessageListView::OnNotify(Panel* sender, const void* data)
{
    const auto* note = static_cast<const ControlNotification*>(data);
    if (note && note->m_Code == CONTROL_NOTIFY_CLICKED)
        for (int32_t i = 0; i < GetItemCount(); ++i)
            if (sender == &GetRow(i)->GetDeleteButton() && GetRow(i)->GetMessage()) {
                m_PendingDeletes.push_back(GetRow(i)->GetMessage()->GetId());
                return true;
            }
    return List::OnNotify(sender, data);
}

// Does nothing for a message without a target system (id 0) or without a star map. The cast drops
// a node that is not a star system.
void CommMessageListView::OpenRow(const CommMessageRow& row)
{
    const CommMessage* message = row.GetMessage();
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    if (!message || message->GetTargetSystem() == 0 || !screen)
        return;
    if (auto* system =
            dynamic_cast<StarSystem*>(screen->FindNode(static_cast<int32_t>(message->GetTargetSystem()))))
        screen->ShowSystem(system);
}

// Rows that hold no message are passed over.
int32_t CommMessageListView::IndexOfMessage(int32_t commId) const
{
    for (int32_t i = 0; i < GetItemCount(); ++i)
        if (const CommMessage* message = GetRow(i)->GetMessage(); message && message->GetId() == commId)
            return i;
    return -1;
}

// --- CommChatPage ---

CommChatPage::CommChatPage(StrategyClient& client)
{
    // The first context carries just the client; SetEntryContext later replaces it with the full
    // one.
    ChatEntryContext context;
    context.m_pClient = &client;
    m_pEntry = std::make_unique<ChatEntryPanel>(std::move(context));
    if (ClientUI* ui = client.GetClientUI())
        m_Log.SetChatLog(&ui->GetChatLog());
    m_Log.SetParent(this);
    m_pEntry->SetParent(this);
}

CommChatPage::~CommChatPage()
{
    // The entry and log are members and are detached before they are destroyed, so the page's
    // child list does not keep pointers to them.
    m_pEntry->SetParent(nullptr);
    m_Log.SetParent(nullptr);
}

void CommChatPage::SetEntryContext(ChatEntryContext context)
{
    m_pEntry->SetContext(std::move(context));
    // Refresh comes before the layout because the rebuilt entry may prefer another height, which
    // OnResize reads.
    m_pEntry->Refresh();
    OnResize(GetRect());
}

// Draws just the half-transparent backing of the log; the log and the entry are child panels.
void CommChatPage::Draw()
{
    const float shade[4] = {0.0f, 0.0f, 0.0f, 0.5f};
    GetEditBackgroundFrame().Draw(m_LogFrame, shade);
}

void CommChatPage::OnShow()
{
    m_pEntry->FocusInput();
    if (m_Shown)
        m_Shown();
}

void CommChatPage::OnHide()
{
    m_pEntry->ReleaseInputFocus();
}

// The entry takes its framed preferred height at the bottom and the log gets the rest above it. In
// a page 300 high with an entry of 60 and a separation of 4, the log frame is 236 high. A page too
// short gives all its height to the entry and a log frame of 0.
void CommChatPage::OnResize(const Rect& rect)
{
    const FrameStyle& frame = GetEditBackgroundFrame();
    const int32_t entryHeight =
        std::min(rect.height, frame.OuterHeight(m_pEntry->GetPreferredHeight(rect.width)));
    m_pEntry->SetRect(Rect{rect.x, rect.y + rect.height - entryHeight, rect.width, entryHeight});
    m_LogFrame =
        Rect{rect.x, rect.y, rect.width, std::max(0, rect.height - entryHeight - GetPanelSeparation())};
    Rect inner = m_LogFrame;
    frame.GetInnerRect(&inner, m_LogFrame);
    m_Log.SetRect(inner);
}

// --- CommBorderOverlay ---

void CommBorderOverlay::Draw()
{
    m_Screen.DrawBorder(m_Screen.GetRect());
}

// --- CommScreen ---

CommScreen::CommScreen(StrategyClient& client) : m_Client(client), m_Overlay(*this)
{
    // A missing piece is logged and left empty; the window still works, and DrawPiece skips it.
    for (size_t i = 0; i < m_Border.size(); ++i)
        if (!LoadElement(m_Border[i], kBorderElements[i]))
            LogWarningLevel(2, "CommScreen: no sprite %s.\n", kBorderElements[i]);
    SetResizeNotify(true);
    m_Mover.SetPanel(this);
    m_Mover.SetButton(KEY_MOUSE_LEFT);
    m_Pages.SetParent(this);
    // The raw pointer is taken before the unique_ptr is moved into the tab control, which owns the
    // page from then on. The members m_pChatPage to m_pOutbox must not be used after m_Pages has
    // dropped its tabs.
    auto chat = std::make_unique<CommChatPage>(client);
    m_pChatPage = chat.get();
    auto composer = std::make_unique<CommComposerPage>(client);
    m_pComposerPage = composer.get();
    auto inbox = std::make_unique<CommMessagePage>(client);
    m_pInbox = inbox.get();
    auto outbox = std::make_unique<CommMessagePage>(client);
    m_pOutbox = outbox.get();
    // The order of the tabs must match the Page enum, since ShowPage and GetCurrentPage use tab
    // indices as page numbers.
    m_Pages.AddTab(LabelText("COMMSYSPAGE_CHAT"), std::move(chat));
    m_Pages.AddTab(LabelText("COMMSYSPAGE_BUILDER"), std::move(composer));
    m_Pages.AddTab(LabelText("COMMSYSPAGE_INBOX"), std::move(inbox));
    m_Pages.AddTab(LabelText("COMMSYSPAGE_OUTBOX"), std::move(outbox));
    m_Pages.SelectTab(PAGE_COMPOSER);
    m_Overlay.SetParent(this);
    m_CloseButton.SetAppearance(GetPanelCloseButtonStyle());
    m_CloseButton.SetParent(this);
    // Messages the player already holds are taken over here; later ones arrive through AddMessage.
    if (const StrategyPlayer* local = client.GetLocalPlayer())
        for (int32_t i = 0; i < local->m_CommMessages.GetCount(); ++i)
            AddMessage(*local->m_CommMessages.GetAt(i));
    SetRect(Rect{0, 0, kWidth, kHeight});
}

CommScreen::~CommScreen()
{
    // The manager may still refer to this panel, for instance while it is open, so it is told to
    // drop it before the memory goes.
    if (PanelManager* manager = PanelManager::GetCurrent())
        manager->ForgetPanel(this);
}

void CommScreen::Update()
{
    GetInbox().DeletePending();
    GetOutbox().DeletePending();
}

// A row without a message is discarded; otherwise release hands the row over to the list.
void CommScreen::AddRow(CommMessageListView& list, const CommMessage& message)
{
    auto row = std::make_unique<CommMessageRow>(m_Client);
    if (!row->SetMessage(&message))
        return;
    list.AddItem(row.release());
}

// Puts the message into at most one list. The local player's own go to the outbox even if the mask
// names that player too; others go to the inbox when the mask has the local player's bit. For
// index 3 the bit is 1 << 3 = 8, so a mask of 0x0A is accepted and 0x06 is not.
void CommScreen::AddMessage(const CommMessage& message)
{
    const StrategyPlayer* local = m_Client.GetLocalPlayer();
    if (!local)
        return;
    const int32_t index = local->GetPlayerIndex();
    const bool sender = message.GetSender() == index;
    if (sender)
        AddRow(GetOutbox(), message);
    if (!sender && index >= 0 && index < 16 && (message.GetRecipientMask() & (1u << index)) != 0)
        AddRow(GetInbox(), message);
}

// Both lists are searched; an id found in neither changes nothing.
void CommScreen::RemoveMessage(int32_t commId)
{
    for (CommMessageListView* list : {&GetOutbox(), &GetInbox()}) {
        const int32_t index = list->IndexOfMessage(commId);
        if (index >= 0)
            list->RemoveItem(index);
    }
}

// A page number out of range, such as -1, keeps the page that is selected.
void CommScreen::ShowPage(int32_t page)
{
    if (page < PAGE_CHAT || page > PAGE_OUTBOX)
        return;
    // Every opening starts its page afresh, the composer's composition too.
    if (m_Pages.GetSelectedIndex() == page)
        if (TabPage* shown = m_Pages.GetSelectedPage())
            shown->OnShow();
    m_Pages.SelectTab(page);
}

// Gives -1 when no tab is selected.
int32_t CommScreen::GetCurrentPage() const
{
    const int32_t index = m_Pages.GetSelectedIndex();
    return index >= PAGE_CHAT && index <= PAGE_OUTBOX ? index : -1;
}

bool CommScreen::WasOpenedBefore()
{
    return s_bOpenedBefore;
}

void CommScreen::ForgetOpenedBefore()
{
    s_bOpenedBefore = false;
}

// Closing ignores the page number. Opening a window that is already open skips the attaching but
// still shows the page, moves the window inside the root panel and brings it to the front.
void CommScreen::ShowWindow(bool open, int32_t page)
{
    if (!open) {
        // The focus is released first, so a detached chat entry does not go on receiving the keys.
        m_pChatPage->GetEntry().ReleaseInputFocus();
        SetParent(nullptr);
        PlayUIEvent("UI_CHAT_CLOSE");
        return;
    }
    Panel* root = RootPanel();
    if (!root) {
        LogWarningLevel(2, "CommScreen::ShowWindow: no root panel to open in.\n");
        return;
    }
    if (!GetParent()) {
        SetParent(root);
        SetPopup(true);
    }
    ShowPage(page);
    PlayUIEvent("UI_CHAT_OPEN");
    const Rect& bounds = root->GetRect();
    Rect rect{GetRect().x, GetRect().y, kWidth, kHeight};
    // In a root panel of 1024 x 768 the first opening places the window at (187, 184). Later ones
    // keep its position, moved just as far as needed to lie inside.
    if (!s_bOpenedBefore) {
        rect.x = bounds.x + (bounds.width - kWidth) / 2;
        rect.y = bounds.y + (bounds.height - kHeight) / 2;
        s_bOpenedBefore = true;
    } else {
        rect = KeptInside(rect, bounds);
    }
    SetRect(rect);
    BringToFront();
}

bool CommScreen::OnNotify(Panel* sender, const void* data)
{
    const auto* note = static_cast<const ControlNotification*>(data);
    if (sender == &m_CloseButton && note && note->m_Code == CONTROL_NOTIFY_CLICKED) {
        ShowWindow(false, -1);
        return true;
    }
    return false;
}

// The dragger moves the window with the left button; it sees the events that come to the window
// itself.
bool CommScreen::OnEvent(const InputEvent& event)
{
    return m_Mover.HandleEvent(event);
}

// The overlay covers the whole window, while the pages stay inside the thin frame.
void CommScreen::OnResize(const Rect& rect)
{
    m_Overlay.SetRect(rect);
    const int32_t width = m_CloseButton.GetPreferredWidth();
    const int32_t height = m_CloseButton.GetPreferredHeight();
    m_CloseButton.SetRect(
        Rect{rect.x + rect.width - kCloseInset - width, rect.y + kCloseInset, width, height});
    Rect inner;
    GetThinBorderFrame().GetInnerRect(&inner, rect);
    m_Pages.SetRect(inner);
}

// Only the position is corrected when the root panel shrinks; the size stays.
void CommScreen::OnParentResize(const Rect& parentRect)
{
    SetRect(KeptInside(GetRect(), parentRect));
}

// The corners keep their own size and the edges fill what is left between them: with corners 32
// wide, the top edge of a window 650 wide is 586. An empty corner counts as 0, so the edge then
// runs to the end. The bottom edge takes its top from the bottom left corner's height, so the two
// start level.
void CommScreen::DrawBorder(const Rect& r) const
{
    const Sprite& tl = m_Border[TL];
    const Sprite& tr = m_Border[TR];
    const Sprite& bl = m_Border[BL];
    const Sprite& br = m_Border[BR];
    DrawPiece(tl, Rect{r.x, r.y, SpriteWidth(tl), SpriteHeight(tl)});
    DrawPiece(tr, Rect{r.x + r.width - SpriteWidth(tr), r.y, SpriteWidth(tr), SpriteHeight(tr)});
    DrawPiece(bl, Rect{r.x, r.y + r.height - SpriteHeight(bl), SpriteWidth(bl), SpriteHeight(bl)});
    DrawPiece(br, Rect{r.x + r.width - SpriteWidth(br), r.y + r.height - SpriteHeight(br), SpriteWidth(br),
                       SpriteHeight(br)});
    DrawPiece(m_Border[TF], Rect{r.x + SpriteWidth(tl), r.y, r.width - SpriteWidth(tl) - SpriteWidth(tr),
                                 SpriteHeight(m_Border[TF])});
    DrawPiece(m_Border[BF], Rect{r.x + SpriteWidth(bl), r.y + r.height - SpriteHeight(bl),
                                 r.width - SpriteWidth(bl) - SpriteWidth(br), SpriteHeight(m_Border[BF])});
    DrawPiece(m_Border[LF], Rect{r.x, r.y + SpriteHeight(tl), SpriteWidth(m_Border[LF]),
                                 r.height - SpriteHeight(tl) - SpriteHeight(bl)});
    DrawPiece(m_Border[RF], Rect{r.x + r.width - SpriteWidth(m_Border[RF]), r.y + SpriteHeight(tr),
                                 SpriteWidth(m_Border[RF]), r.height - SpriteHeight(tr) - SpriteHeight(br)});
}

// This border lies under the pages; the overlay draws the same pieces again above them.
void CommScreen::Draw()
{
    const Rect& rect = GetRect();
    GetThinBorderFillFrame(0).Draw(rect, kWindowFill);
    DrawBorder(rect);
    GetThinBorderFrame().Draw(rect, BrimColour());
}

CommScreen* GetCommScreen()
{
    StarMapScreen* screen = StarMapScreen::GetCurrent();
    return screen ? screen->GetCommScreen() : nullptr;
}

void ShowChatWindow(bool open, int32_t page)
{
    if (CommScreen* screen = GetCommScreen())
        screen->ShowWindow(open, page);
}

// Without a game there is no window, which counts as closed.
bool IsChatWindowOpen()
{
    CommScreen* screen = GetCommScreen();
    return screen && screen->IsOpen();
}

void SetChatWindowOpen(bool open)
{
    ShowChatWindow(open, open ? CommScreen::PAGE_CHAT : -1);
}
