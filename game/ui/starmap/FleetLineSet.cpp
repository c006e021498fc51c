#include "game/ui/starmap/FleetLineSet.h"

#include "game/strategy/galaxy/StarMapNode.h"
#include "game/ui/starmap/FleetLineRenderer.h"
#include "game/ui/starmap/StarMapViewAccess.h"

#include <algorithm>
#include <cmath>

FleetLineSet::FleetLineSet(std::unique_ptr<FleetLineRenderer> renderer) : m_pRenderer(std::move(renderer))
{
}

FleetLineSet::~FleetLineSet() = default;

FleetLineSet::Entry* FleetLineSet::FindEntry(const StarMapNode* fleet)
{
    for (Entry& e : m_Entries) {
        if (e.first == fleet)
            return &e;
    }
    return nullptr;
}

FleetLine* FleetLineSet::AddLine(StarMapNode* fleet, StarMapNode* from, StarMapNode* to, int32_t transport)
{
    Entry* entry = FindEntry(fleet);
    if (!entry) {
        m_Entries.emplace_back(fleet, std::vector<std::unique_ptr<FleetLine>>());
        entry = &m_Entries.back();
    }
    auto line = std::make_unique<FleetLine>();
    line->m_pFrom = from;
    line->m_pTo = to;
    line->m_Transport = transport;
    line->m_Phase = m_Phase;
    line->m_bHidden = m_bHide && fleet != m_pSelected;
    entry->second.push_back(std::move(line));
    return entry->second.back().get();
}

const std::vector<std::unique_ptr<FleetLine>>* FleetLineSet::GetLines(const StarMapNode* fleet) const
{
    Entry* entry = const_cast<FleetLineSet*>(this)->FindEntry(fleet);
    return entry ? &entry->second : nullptr;
}

void FleetLineSet::DrawLine(const StarMapViewAccess& view, const FleetLine& line)
{
    if (line.m_bHidden || !m_pRenderer)
        return;
    m_pRenderer->DrawLine(view, line.m_pFrom, line.m_pTo, line.m_Transport, line.m_Color, line.m_Phase);
}

void FleetLineSet::AdvancePhase(float frameTime)
{
    m_Phase = std::fmod(m_Phase + frameTime * 0.5f, 1.0f);
    if (m_Phase < 0.0f)
        m_Phase += 1.0f;
    for (Entry& e : m_Entries) {
        for (auto& line : e.second)
            line->m_Phase = m_Phase;
    }
}

void FleetLineSet::UpdateVisibility(const StarMapNode* fleet)
{
    Entry* entry = FindEntry(fleet);
    if (!entry)
        return;
    bool hidden = m_bHide && fleet != m_pSelected;
    for (auto& line : entry->second)
        line->m_bHidden = hidden;
}

void FleetLineSet::SetSelectedFleet(StarMapNode* fleet)
{
    if (fleet == m_pSelected)
        return;
    StarMapNode* previous = m_pSelected;
    m_pSelected = fleet;
    UpdateVisibility(previous);
    UpdateVisibility(fleet);
}

void FleetLineSet::ToggleHidden()
{
    m_bHide = !m_bHide;
    for (Entry& e : m_Entries) {
        for (auto& line : e.second)
            line->m_bHidden = m_bHide;
    }
    UpdateVisibility(m_pSelected);
}

void FleetLineSet::SetFleetColor(const StarMapNode* fleet)
{
    Entry* entry = FindEntry(fleet);
    if (!entry)
        return;
    float colour[4];
    GetSystemDisplayColor(fleet->GetNodeOwner(), colour);
    for (auto& line : entry->second)
        std::copy(colour, colour + 4, line->m_Color);
}

void FleetLineSet::ClearFleet(const StarMapNode* fleet)
{
    if (Entry* entry = FindEntry(fleet))
        entry->second.clear();
}

void FleetLineSet::RemoveFleet(const StarMapNode* fleet)
{
    std::erase_if(m_Entries, [fleet](const Entry& e) {
        return e.first == fleet || std::any_of(e.second.begin(), e.second.end(), [fleet](const auto& line) {
                   return line->m_pFrom == fleet || line->m_pTo == fleet;
               });
    });
    if (m_pSelected == fleet)
        m_pSelected = nullptr;
}

void FleetLineSet::CollectAll(std::vector<FleetLine*>& out) const
{
    for (const Entry& e : m_Entries) {
        for (const auto& line : e.second)
            out.push_back(line.get());
    }
}
