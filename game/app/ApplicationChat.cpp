// The application's part in the chat of a running strategy game: the chat
// log of the local client, the system lines other parts add to it, the
// chat window and the new-chat notice of the screen bar.
#include "game/app/Application.h"

#include "game/app/AppChatLink.h"

#include "game/strategy/client/ClientUI.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/diplomacy/ChatWindow.h"
#include "game/ui/diplomacy/CommScreen.h"

// Finds the chat of whatever strategy game is running and routes open, close and entry requests to
// the communication screen when there is one, else to the chat window. The log is looked up from
// the running client on each use, while the window keeps a log pointer and a context that
// UpdateChatNotify renews through AttachChatToGame when the client changes. AppChatLink passes the
// hot key screens' calls to the same methods, so both routes share one open state and one new-chat
// notice.
StrategyClient* Application::RunningChatClient() const
{
    return dynamic_cast<StrategyClient*>(m_pStrategyApp ? m_pStrategyApp->GetRunningClient() : nullptr);
}

ChatLog* Application::GetChatLog() const
{
    StrategyClient* client = RunningChatClient();
    ClientUI* ui = client ? client->GetClientUI() : nullptr;
    // The log belongs to the client's UI, so the pointer is good only while that client lives;
    // without a client or a UI it is null.
    return ui ? &ui->GetChatLog() : nullptr;
}

void Application::AddChatLine(const char* text)
{
    if (ChatLog* log = GetChatLog())
        log->AddTextLine(text);
}

bool Application::IsChatWindowOpen() const
{
    // A strategy game chats on its communication screen's chat page; the
    // chat window serves where there is none (a battle outside a game).
    if (const CommScreen* comm = ::GetCommScreen())
        return comm->IsOpen();
    return m_pChatWindow && m_pChatWindow->IsOpen();
}

void Application::SetChatWindowOpen(bool open)
{
    // The :: matters: the free function of the same name drives the communication screen, while an
    // unqualified call would find this method again and recurse without end.
    if (::GetCommScreen()) {
        ::SetChatWindowOpen(open);
        if (open)
            m_ChatNotify.ClearNewChatPending();
        return;
    }
    if (!m_pChatWindow)
        return;
    if (open) {
        m_pChatWindow->Open(CHAT_CHANNEL_BROADCAST);
        m_ChatNotify.ClearNewChatPending();
    } else {
        m_pChatWindow->Close();
    }
}

ChatEntryPanel* Application::GetChatEntry() const
{
    if (CommScreen* comm = ::GetCommScreen())
        return &comm->GetChatPage().GetEntry();
    return m_pChatWindow ? &m_pChatWindow->GetEntry() : nullptr;
}

void Application::ConnectCommChatPage(CommScreen& comm)
{
    comm.GetChatPage().SetEntryContext(MakeChatEntryContext());
    comm.GetChatPage().SetShownHook([this] { m_ChatNotify.ClearNewChatPending(); });
}

void Application::UpdateChatNotify()
{
    // The chat window follows the running game's client as it comes and goes.
    if (m_pChatWindow && RunningChatClient() != m_pChatClient)
        AttachChatToGame();
    const ChatLog* log = GetChatLog();
    // The sender stays -1 unless a network client and a running game client both exist.
    int32_t localSender = -1;
    if (m_pStrategyClient && m_pStrategyApp)
        if (const IStrategyClient* client = m_pStrategyApp->GetRunningClient())
            localSender = static_cast<int32_t>(client->GetPlayerId());
    m_ChatNotify.Update(log, IsChatWindowOpen(), localSender, GetClockSeconds());
}

void Application::CreateChatWindow()
{
    m_pChatLink = std::make_unique<AppChatLink>(*this);
    m_pChatWindow = std::make_unique<ChatWindow>(MakeChatEntryContext());
    m_HotKeyScreens.m_pChatWindow = m_pChatLink.get();
}

void Application::DestroyChatWindow()
{
    // The hot key pointer is cleared before the link is destroyed, and only if it still points at
    // this link, so it is not left dangling.
    if (m_HotKeyScreens.m_pChatWindow == m_pChatLink.get())
        m_HotKeyScreens.m_pChatWindow = nullptr;
    m_pChatWindow.reset();
    m_pChatLink.reset();
}

ChatEntryContext Application::MakeChatEntryContext()
{
    // The client, network and alliance values are a snapshot, which is why AttachChatToGame builds
    // a new context; the two callbacks look things up when called.
    ChatEntryContext context;
    context.m_pClient = RunningChatClient();
    context.m_bNetworked = context.m_pClient && m_pStrategyClient;
    context.m_bAlliances = context.m_pClient && context.m_pClient->m_bEnAl;
    context.m_SendLobbyChat = [this](const std::string& text) {
        if (!m_pStrategyClient || text.empty())
            return false;
        m_pStrategyClient->SendLobbyChat(text);
        return true;
    };
    context.m_AddSystemLine = [this](const std::string& text) { AddChatLine(text.c_str()); };
    return context;
}

void Application::AttachChatToGame()
{
    if (!m_pChatWindow)
        return;
    // Remembering the client here keeps UpdateChatNotify from attaching again on the next update.
    m_pChatClient = RunningChatClient();
    ChatLog* log = GetChatLog();
    if (!log)
        m_pChatWindow->Close();
    m_pChatWindow->SetContext(MakeChatEntryContext());
    m_pChatWindow->SetChatLog(log);
    m_ChatNotify.ClearNewChatPending();
}

// --- AppChatLink ---

bool AppChatLink::IsOpen() const
{
    return m_App.IsChatWindowOpen();
}

void AppChatLink::Open(int32_t channel)
{
    // Opening the chat window selects the broadcast channel, so the wanted channel has to be
    // chosen afterwards.
    m_App.SetChatWindowOpen(true);
    if (ChatEntryPanel* entry = m_App.GetChatEntry())
        entry->SelectChannel(channel);
}

void AppChatLink::Close()
{
    m_App.SetChatWindowOpen(false);
}

void AppChatLink::ShowChatWindow(bool show)
{
    m_App.SetChatWindowOpen(show);
}

bool AppChatLink::HasUnreadChat() const
{
    return m_App.IsNewChatPending();
}
