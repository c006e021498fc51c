#pragma once
// For the tests of the running game that start without a battle: the intro
// sequence takes every input event while it runs, so a test that feeds keys
// or clicks to the interface first lets it end as a player would, with a
// click on the splash (the movies are missing in a test's folder) and the
// fades' time.
#include "engine/ui/InputEvent.h"
#include "game/app/Application.h"

#include <chrono>
#include <thread>

namespace qvtest {

// True once the intro is gone (at most about two seconds).
inline bool RunIntroToItsEnd(Application& application)
{
    if (!application.HasTitleSequence())
        return true;
    InputEvent click;
    click.type = InputEventType::MouseButton;
    click.mouseButton = MouseButtonEventData{1, 1, 0, KEY_MOUSE_LEFT, 0};
    application.OnRender();
    application.HandleEvent(click);
    for (int i = 0; i < 600 && application.HasTitleSequence(); ++i) {
        application.OnRender();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !application.HasTitleSequence();
}

} // namespace qvtest
