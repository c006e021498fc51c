#pragma once
// The process-wide loading-progress notifier. Loaders add completed steps (or
// just ask for a notification); the notifier counts steps against a total,
// calls every listener in the order added, and then asks the display (the
// loading screen, when one is open) to show the new state. The battle's loading
// screen sets the total and itself as display; the application adds a
// listener at start-up. Main thread only; callbacks run inside the loader's call.
#include <cstdint>
#include <vector>

// What shows the progress: the loading screen.
class ILoadingDisplay {
public:
    virtual ~ILoadingDisplay() = default;
    virtual void ShowProgress() = 0;
};

using LoadingListener = void (*)(intptr_t value);

class LoadingProgress {
public:
    // The start-up step; false only when it cannot be allocated.
    static bool Create();
    // At shutdown; nothing uses it afterwards.
    static void Destroy();
    // The instance, made with the defaults on first use.
    static LoadingProgress* Get();

    // done := 0, before a new load sets its total.
    void Reset() { m_Done = 0; }
    // done := min(done + count, total), then Notify.
    void AddSteps(int32_t count);
    // Only notifies: the amount does not change the reported progress.
    void AddFraction(float amount);
    // Listeners in order (a record without callback is skipped), then the display.
    void Notify();
    // 1 when total is 0 or less, else done / total within [0, 1].
    float GetProgress() const;
    // An identifier (1 and up, never 0) for the new listener; 0 and nothing
    // added for a null callback.
    int32_t AddListener(LoadingListener callback, intptr_t value);

    // The owner of a loading screen writes these directly.
    int32_t m_Total = 100;
    int32_t m_Done = 0;
    ILoadingDisplay* m_pDisplay = nullptr; // not owned

private:
    struct Listener {
        int32_t m_Id = 0;
        LoadingListener m_Callback = nullptr;
        intptr_t m_Value = 0;
    };

    int32_t m_LastListenerId = 0;
    std::vector<Listener> m_Listeners;
};
