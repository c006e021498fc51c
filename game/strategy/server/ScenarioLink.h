#pragma once
// What the strategy server asks of the scenario's script-side object. The
// scenario code lives above the server and implements it; the server only
// holds a pointer to it (null when the game runs no scenario).
#include <cstdint>

class IStrategyClient;
class ScriptState;

class IScenarioObject {
public:
    // The code the server passes with its scenario notifications.
    static constexpr int32_t kServerNotification = 15;

    virtual ~IScenarioObject() = default;
    // The object's script interface; null when it has none.
    virtual ScriptState* GetScriptInterface() const = 0;
    // A numbered notification with three values.
    virtual void OnNotification(int32_t code, int32_t a, int32_t b, int32_t c) = 0;
    // Calls the object's script entry with the three values as script values,
    // in the order given.
    virtual void CallScriptEntry(int32_t a, int32_t b, int32_t c) = 0;
    // A computer player's client on this machine was brought up to date: the
    // object's event operation with the code, then its client operation.
    virtual void OnClientEvent(int32_t code, IStrategyClient* client) {}
    virtual void OnClient(IStrategyClient* client) {}
};
