#pragma once
// Composing a message on the communication window as a player does: the
// icon of a choice of the current step is clicked through the application,
// its tab first when another tab is shown.
#include "AppDriving.h"
#include "game/ui/diplomacy/CommComposerPage.h"
#include "game/ui/diplomacy/CommScreen.h"

#include <functional>

namespace commdriving {

// Frames of the application until its panels are laid out again (Update
// and Tick, so a machine of the network rig keeps its timing).
inline void Settle(Application& application, int frames = 3)
{
    for (int i = 0; i < frames; ++i) {
        application.Update();
        application.Tick();
    }
}

// Clicks the first choice of the current step that matches; false when none does.
inline bool ClickChoice(Application& application, CommComposerPage& page,
                        const std::function<bool(const CommChoice&)>& match)
{
    TabControl* tabs = page.GetChoiceTabs();
    for (int32_t t = 0; tabs && t < tabs->GetTabCount(); ++t) {
        auto* choices = static_cast<CommChoicePage*>(tabs->GetPage(t));
        for (int32_t i = 0; i < choices->GetList().GetItemCount(); ++i) {
            auto* item = static_cast<CommChoiceItem*>(choices->GetList().GetItem(i));
            if (!item->GetIcon() || !match(item->GetChoice()))
                continue;
            if (tabs->GetSelectedIndex() != t) {
                qvtest::ClickPanel(application, *tabs->GetTabButton(t));
                Settle(application);
            }
            qvtest::ClickPanel(application, *item->GetIcon());
            Settle(application);
            return true;
        }
    }
    return false;
}

inline bool ClickKind(Application& application, CommComposerPage& page, int32_t kind)
{
    return ClickChoice(application, page, [kind](const CommChoice& choice) {
        return choice.m_Type == CommChoice::TYPE_KIND && choice.m_Value == kind;
    });
}

inline bool ClickType(Application& application, CommComposerPage& page, int32_t type)
{
    return ClickChoice(application, page, [type](const CommChoice& choice) { return choice.m_Type == type; });
}

inline bool ClickRecipientsAll(Application& application, CommComposerPage& page)
{
    return ClickChoice(application, page, [](const CommChoice& choice) {
        return choice.m_Type == CommChoice::TYPE_RECIPIENTS && choice.m_Value == 0;
    });
}

} // namespace commdriving
