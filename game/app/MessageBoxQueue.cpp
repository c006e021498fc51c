/*
 * Queues message boxes and shows one at a time. Add stores a pair and calls ShowNext, which does
 * nothing while a dialog is open; closing that dialog calls OnDialogClosed, which frees it and
 * calls ShowNext again, so the queue drains in the order of adding.
 */
#include "game/app/MessageBoxQueue.h"

#include "engine/core/LocalizedString.h"
#include "engine/ui/MessageDialog.h"

#include <algorithm>

namespace {
// The application's name, the title of a box that has none.
DECLARE_LOCALIZED_STRING(s_ApplicationTitle, "QVNE_APPLICATION_TITLE");
} // namespace

void RegisterMessageBoxQueueLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

MessageBoxQueue::MessageBoxQueue(const Rect& area, DialogManager* manager)
    : m_Area(area), m_pDialogManager(manager)
{
}

MessageBoxQueue::~MessageBoxQueue()
{
    m_pCurrent.reset();
    m_Pending.clear();
    m_PendingCount = 0;
}

void MessageBoxQueue::Add(const char* title, const char* text)
{
    if (!text)
        return;
    // Only a null title is replaced; an empty string passed by the caller stays empty.
    std::string shownTitle = title ? title : s_ApplicationTitle;
    if (!title && shownTitle.empty())
        shownTitle = "Quorvane"; // before the string table is loaded
    m_Pending.emplace_back(std::move(shownTitle), text);
    ++m_PendingCount;
    ShowNext();
}

void MessageBoxQueue::ShowNext()
{
    if (m_pCurrent || m_Pending.empty())
        return;
    MessageDialogDesc desc;
    desc.m_Title = m_Pending.front().first;
    desc.m_Text = m_Pending.front().second;
    desc.m_bTwoButtons = false;
    m_pCurrent = std::make_unique<MessageDialog>(desc);
    m_pCurrent->SetResultCallback(OnDialogClosed, this);
    m_pCurrent->Show(m_pCurrent->GetRect(), true, nullptr, m_pDialogManager);
    Reposition();
    m_Pending.pop_front();
    // Kept in step with m_Pending by hand; the box on show is no longer counted.
    --m_PendingCount;
}

void MessageBoxQueue::Reposition()
{
    if (!m_pCurrent)
        return;
    // Text that needs 900 pixels in an area 800 wide gives a box 800 wide.
    int32_t width = std::min(m_pCurrent->ComputeWidth(), m_Area.width);
    int32_t height = std::min(m_pCurrent->ComputeHeight(), m_Area.height);
    m_pCurrent->SetRect(CenterRectIn(Rect{0, 0, width, height}, m_Area));
    m_pCurrent->Layout();
}

void MessageBoxQueue::OnDialogClosed(Dialog* dialog, int32_t result, void* userData)
{
    auto* queue = static_cast<MessageBoxQueue*>(userData);
    // Ignores a result from any dialog but the one on show.
    if (!queue || dialog != queue->m_pCurrent.get())
        return;
    // m_pCurrent has to be empty first, or ShowNext would return at once and the queue would
    // stall.
    queue->m_pCurrent.reset();
    queue->ShowNext();
}
