#include "game/combat/view/CombatScreen.h"

#include "engine/core/Log.h"
#include "game/combat/entities/Actor.h"

CombatScreen::CombatScreen(GameCombatSim* battle) : m_pBattle(battle), m_Selection(battle)
{
}

CombatScreen::~CombatScreen()
{
    // The views unhook from the selection and the tracker, which go after them.
    for (std::unique_ptr<CombatView>& view : m_pViews)
        view.reset();
}

void CombatScreen::SetViewSlot(int32_t index, std::unique_ptr<CombatView> view)
{
    if (index < 0 || index >= CombatView::VIEW_COUNT)
        return;
    if (index == m_ViewIndex)
        m_ViewIndex = -1;
    m_pViews[index] = std::move(view);
    if (CombatView* added = m_pViews[index].get()) {
        added->SetHidden(true);
        added->SetParent(this);
        added->SetRect(Rect{0, 0, GetRect().width, GetRect().height});
    }
}

CombatView* CombatScreen::GetView(int32_t index) const
{
    return index >= 0 && index < CombatView::VIEW_COUNT ? m_pViews[index].get() : nullptr;
}

bool CombatScreen::SetView(int32_t index)
{
    if (index < 0 || index >= CombatView::VIEW_COUNT) {
        LogWarning("CombatScreen: Invalid combat view\n");
        return false;
    }
    if (index == m_ViewIndex)
        return true;
    CombatView* next = m_pViews[index].get();
    if (!next)
        return false;
    CombatView* previous = GetCurrentView();
    if (previous) {
        previous->OnDeactivate();
        previous->SetHidden(true);
    }
    next->OnActivate(previous);
    next->SetHidden(false);
    next->BringToFront();
    m_ViewIndex = index;
    return true;
}

void CombatScreen::SetHudShown(bool shown)
{
    m_bHudShown = shown;
    for (std::unique_ptr<CombatView>& view : m_pViews) {
        if (view)
            view->SetHudVisible(shown);
    }
}

void CombatScreen::OnResize(const Rect& rect)
{
    for (std::unique_ptr<CombatView>& view : m_pViews) {
        if (view)
            view->SetRect(Rect{0, 0, rect.width, rect.height});
    }
}

void CombatScreen::OnActorRemoved(Actor* actor)
{
    m_Selection.RemoveFromAllLists(actor);
    if (m_FocusTracker.GetFocusActor() == actor)
        m_FocusTracker.SetFocus(nullptr, 0);
    for (std::unique_ptr<CombatView>& view : m_pViews) {
        if (view)
            view->OnActorRemoved(actor);
    }
}

void CombatScreen::OnActorDestroyed(Actor* actor)
{
    m_Selection.RemoveFromAllLists(actor);
    for (std::unique_ptr<CombatView>& view : m_pViews) {
        if (view)
            view->OnActorDestroyed(actor);
    }
}

void CombatScreen::OnActorLost(Actor* actor)
{
    m_Selection.RemoveFromAllLists(actor);
    for (std::unique_ptr<CombatView>& view : m_pViews) {
        if (view)
            view->OnActorLost(actor);
    }
}

void CombatScreen::OnFocusHandOver(const Actor* from, Actor* to, int32_t flag)
{
    if (from && m_FocusTracker.GetFocusActor() == from)
        m_FocusTracker.SetFocus(to, flag);
}
