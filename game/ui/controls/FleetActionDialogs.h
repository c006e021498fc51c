#pragma once
// The fleet action dialogs besides colonizing: deploying a gate, refining,
// mining, stopping the ships' work, dumping ore, scuttling and dumping
// prisoners. Each only supplies its validator, speech event, texts, ship
// action and whether several ships may act; the main screen's commands open them.
#include "game/ui/controls/ShipActionDialog.h"

#include <cstdint>
#include <memory>
#include <string>

// What one action dialog supplies; its texts are read at each use (the
// string table may load after the row is made).
struct FleetActionDialogRow {
    int32_t m_ShipAction;
    int32_t m_UIEvent;
    const char* const* m_pSelectionText;
    const char* const* m_pQueryText;
    bool m_bSelectAll;
};

// An action dialog made from its row.
class TabledActionDialog : public ShipActionDialog {
public:
    explicit TabledActionDialog(const FleetActionDialogRow& row) : m_Row(row) {}
    int32_t GetSpeechEvent() const override { return m_Row.m_UIEvent; }
    // The query text names the location.
    std::string GetSubjectText() const override;
    int32_t GetActionKind() const override { return m_Row.m_ShipAction; }
    std::string GetActionText() const override;
    bool HasSelectAllButton() const override { return m_Row.m_bSelectAll; }

private:
    FleetActionDialogRow m_Row;
};

class DeployGateDialog : public TabledActionDialog {
public:
    DeployGateDialog();
    std::unique_ptr<FleetAction> CreateAction() const override;
};
class RefineDialog : public TabledActionDialog {
public:
    RefineDialog();
    std::unique_ptr<FleetAction> CreateAction() const override;
};
class MineDialog : public TabledActionDialog {
public:
    MineDialog();
    std::unique_ptr<FleetAction> CreateAction() const override;
};
class StopActionDialog : public TabledActionDialog {
public:
    StopActionDialog();
    std::unique_ptr<FleetAction> CreateAction() const override;
};
class DumpOreDialog : public TabledActionDialog {
public:
    DumpOreDialog();
    std::unique_ptr<FleetAction> CreateAction() const override;
};
// Every ship may be scuttled: the base's validator.
class ScuttleDialog : public TabledActionDialog {
public:
    ScuttleDialog();
};
class DumpSlavesDialog : public TabledActionDialog {
public:
    DumpSlavesDialog();
    std::unique_ptr<FleetAction> CreateAction() const override;
};
