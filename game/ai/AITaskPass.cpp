// The life cycle of the AI's tasks within the task pass: the execute passes
// that drop finished tasks, the stable sort by priority and the two
// evaluation passes, each task rebuilding its force from free ships.
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AITask.h"
#include "game/strategy/galaxy/StarSystem.h"

#include <algorithm>
#include <utility>

AITask* AIPlayerContext::AddTask(std::unique_ptr<AITask> task, bool front)
{
    if (!task)
        return nullptr;
    task->Attach(this, ++m_LastTaskSerial);
    AITask* added = task.get();
    if (front)
        m_Tasks.insert(m_Tasks.begin(), std::move(task));
    else
        m_Tasks.push_back(std::move(task));
    return added;
}

AITask* AIPlayerContext::FindTask(int32_t serial) const
{
    if (serial == 0)
        return nullptr;
    for (const auto& task : m_Tasks)
        if (task && task->GetSerial() == serial)
            return task.get();
    return nullptr;
}

void AIPlayerContext::ExecuteTasks()
{
    // Pointers first: a finished task leaves the list as the pass goes on.
    std::vector<AITask*> tasks;
    for (const auto& task : m_Tasks)
        tasks.push_back(task.get());
    for (AITask* task : tasks)
        if (task->Execute(*this))
            RemoveTask(task);
}

bool AIPlayerContext::RemoveTask(AITask* task)
{
    auto it = std::find_if(m_Tasks.begin(), m_Tasks.end(),
                           [task](const std::unique_ptr<AITask>& held) { return held.get() == task; });
    if (!task || it == m_Tasks.end())
        return false;
    const int32_t serial = task->GetSerial();
    std::erase_if(m_TaskFleets, [serial](const auto& pair) { return pair.first == serial; });
    // Its reservations would keep other tasks off those builds (so that they
    // order their own) until the ships are done, and its waiting plans would
    // still order ships for it.
    std::erase_if(m_ReservedBuilds,
                  [serial](const AIBuildRef& build) { return build.m_TaskSerial == serial; });
    std::erase_if(m_DeferredPlans, [serial](const AIBuildPlan& plan) { return plan.m_TaskSerial == serial; });
    for (BlockadeReport& report : m_BlockadeReports)
        if (report.m_TaskSerial == serial)
            report.m_TaskSerial = 0;
    std::erase(m_CurrentTasks, task);
    m_Tasks.erase(it);
    return true;
}

void AIPlayerContext::SortAndEvaluateTasks()
{
    // Priorities first: a blockade task's priority reads the task list,
    // which the sort moves its entries through.
    std::vector<int32_t> priorities;
    for (const auto& task : m_Tasks)
        priorities.push_back(task->GetPriority());
    std::vector<std::pair<int32_t, std::unique_ptr<AITask>>> ranked;
    for (size_t i = 0; i < m_Tasks.size(); ++i)
        ranked.emplace_back(priorities[i], std::move(m_Tasks[i]));
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    m_Tasks.clear();
    for (auto& [priority, task] : ranked)
        m_Tasks.push_back(std::move(task));
    // Reservations of builds that left their queue (built or cancelled) go.
    std::erase_if(m_ReservedBuilds, [this](const AIBuildRef& build) {
        auto* yard = dynamic_cast<StarSystem*>(FindObject(build.m_SystemId));
        return !yard || !yard->FindBuildOrder(build.m_OrderId);
    });
    for (int32_t pass = 0; pass < 2; ++pass) {
        // A task made during an evaluation waits for the next pass.
        std::vector<AITask*> tasks;
        for (const auto& task : m_Tasks)
            tasks.push_back(task.get());
        for (AITask* task : tasks) {
            // Every evaluation starts from free ships.
            const int32_t serial = task->GetSerial();
            std::erase_if(m_TaskFleets, [serial](const auto& pair) { return pair.first == serial; });
            std::erase_if(m_ReservedBuilds,
                          [serial](const AIBuildRef& build) { return build.m_TaskSerial == serial; });
            // The plans an earlier pass put on the deferred list are made
            // again by this evaluation: kept, they would order twice.
            std::erase_if(m_DeferredPlans,
                          [serial](const AIBuildPlan& plan) { return plan.m_TaskSerial == serial; });
            m_CurrentTasks.push_back(task);
            task->Evaluate(*this, pass);
            if (!m_CurrentTasks.empty() && m_CurrentTasks.back() == task)
                m_CurrentTasks.pop_back();
        }
    }
}

void AIPlayerContext::TasksForgetObject(uint32_t objectId)
{
    for (const auto& task : m_Tasks)
        task->OnObjectRemoved(objectId);
}
