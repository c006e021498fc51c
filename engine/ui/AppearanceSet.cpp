#include "engine/ui/AppearanceSet.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteTable.h"

#include <algorithm>

namespace {
const Sprite& EmptyPart()
{
    static const Sprite s_Empty;
    return s_Empty;
}

const AppearanceState& EmptyState()
{
    static const AppearanceState s_Empty;
    return s_Empty;
}

constexpr int32_t kMaxParts = 256;

bool ValidState(int32_t state)
{
    return state >= 0 && state < CONTROL_STATE_COUNT;
}
} // namespace

const Sprite& AppearanceState::GetPart(int32_t index) const
{
    if (index < 0 || index >= GetPartCount())
        return EmptyPart();
    return *m_Parts[size_t(index)];
}

const AppearanceState& AppearanceSet::GetState(int32_t state) const
{
    if (!ValidState(state))
        LogWarning("Control: Appearance requested for unknown control state %d.\n", int(state));
    else if (m_States[size_t(state)])
        return *m_States[size_t(state)];
    if (m_States[CONTROL_STATE_IDLE])
        return *m_States[CONTROL_STATE_IDLE];
    return EmptyState();
}

AppearanceState* AppearanceSet::GetOrCreateState(int32_t state)
{
    if (!ValidState(state)) {
        LogWarning("AppearanceSet::GetOrCreateState: unknown control state %d\n", int(state));
        return nullptr;
    }
    if (!m_States[size_t(state)])
        m_States[size_t(state)] = std::make_unique<AppearanceState>();
    return m_States[size_t(state)].get();
}

const float* AppearanceState::GetPartTint(int32_t index) const
{
    static const float kWhite[4] = {1, 1, 1, 1};
    if (index < 0 || size_t(index) >= m_PartTints.size())
        return kWhite;
    return m_PartTints[size_t(index)].data();
}

void AppearanceState::SetPartTint(int32_t index, const float* colour)
{
    if (index < 0 || index >= kMaxParts || !colour)
        return;
    while (m_PartTints.size() < size_t(index) + 1)
        m_PartTints.push_back({1.0f, 1.0f, 1.0f, 1.0f});
    std::copy(colour, colour + 4, m_PartTints[size_t(index)].begin());
}

Sprite* AppearanceSet::GetOrCreatePart(AppearanceState& entry, int32_t index)
{
    // Part numbers come from layout data too: a stray large one must not grow
    // the list without bound.
    if (index < 0 || index >= kMaxParts) {
        LogWarning("AppearanceSet::GetOrCreatePart: part %d out of range\n", int(index));
        return nullptr;
    }
    while (entry.GetPartCount() < index + 1)
        entry.m_Parts.push_back(std::make_unique<Sprite>());
    return entry.m_Parts[size_t(index)].get();
}

bool AppearanceSet::SetElement(int32_t state, int32_t part, const char* name)
{
    const SpriteEntry& definition = SpriteTable::Get(name ? name : "");
    AppearanceState* entry = GetOrCreateState(state);
    Sprite* sprite = entry ? GetOrCreatePart(*entry, part) : nullptr;
    return sprite && sprite->LoadFromTable(definition);
}

void AppearanceSet::Clear()
{
    for (auto& state : m_States)
        state.reset();
}

AppearanceSet& GetGlobalAppearanceSet()
{
    static AppearanceSet s_Global;
    return s_Global;
}
