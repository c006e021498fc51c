#pragma once
// The Upstart apes scenario's tables, read from five CSV files of Scenarios/
// when the scenario object is made: the technologies the empire gives its
// vassal, the empire's fleet requests with their standing changes, the ships
// each request asks for, the gift fleets and the templates they are built
// from.
//
// The files are untrusted: at most kMaxRows rows a table, names cut at
// kMaxNameLength bytes, ship and request counts held within 0 and
// kMaxShipCount, each with a log line. A non-number reads as 0; a file that
// cannot be read gives an empty table.
#include "game/encounters/scenarios/ScenarioTableReader.h"

#include <cstdint>
#include <string>
#include <vector>

class UpstartTables {
public:
    static constexpr const char* kEmpireTechsFile = "Scenarios/UpstartApes_EmpireTechs.csv";
    static constexpr const char* kFleetRequestsFile = "Scenarios/UpstartApes_FleetRequests.csv";
    static constexpr const char* kShipRequestsFile = "Scenarios/UpstartApes_ShipRequests.csv";
    static constexpr const char* kGiftTemplatesFile = "Scenarios/UpstartApes_GiftFleetTemplates.csv";
    static constexpr const char* kGiftFleetsFile = "Scenarios/UpstartApes_GiftFleets.csv";
    static constexpr size_t kMaxRows = kScenarioTableMaxRows;
    static constexpr size_t kMaxNameLength = kScenarioTableMaxNameLength;
    static constexpr int32_t kMaxShipCount = 100;

    struct FleetRequestRow {
        int32_t m_RequestId = 0;
        int32_t m_SuccessStanding = 0;
        int32_t m_FailureStanding = 0;
    };
    struct ShipRequestRow {
        int32_t m_RequestId = 0;
        std::string m_Mission;
        int32_t m_Minimum = 0;
        int32_t m_Maximum = 0;
    };
    struct GiftTemplateRow {
        std::string m_GiftKey;
        std::string m_Command;
        std::string m_Mission;
        std::string m_Engine;
        int32_t m_Ships = 0;
    };
    struct GiftFleetRow {
        std::string m_GiftKey;
        std::string m_FleetName;
    };

    // Reads the five shipped files, in the order of the constants above.
    UpstartTables();
    // Empty tables, for a caller that fills them itself.
    struct NoFiles {};
    explicit UpstartTables(NoFiles) {}

    // Reads one table from a text in memory (path names it in log lines);
    // a null text reads the file at path.
    void ReadEmpireTechs(const char* path, const char* text = nullptr, size_t size = 0);
    void ReadFleetRequests(const char* path, const char* text = nullptr, size_t size = 0);
    void ReadShipRequests(const char* path, const char* text = nullptr, size_t size = 0);
    void ReadGiftTemplates(const char* path, const char* text = nullptr, size_t size = 0);
    void ReadGiftFleets(const char* path, const char* text = nullptr, size_t size = 0);

    const std::vector<std::string>& GetEmpireTechs() const { return m_EmpireTechs; }
    const std::vector<FleetRequestRow>& GetFleetRequests() const { return m_FleetRequests; }
    // The ship request rows of that request id, in file order.
    std::vector<const ShipRequestRow*> GetShipRequests(int32_t requestId) const;
    const std::vector<GiftFleetRow>& GetGiftFleets() const { return m_GiftFleets; }
    // The template rows of that gift key (case ignored), in file order.
    std::vector<const GiftTemplateRow*> GetGiftTemplates(const std::string& giftKey) const;

    std::vector<std::string> m_EmpireTechs;
    std::vector<FleetRequestRow> m_FleetRequests;
    std::vector<ShipRequestRow> m_ShipRequests;
    std::vector<GiftTemplateRow> m_GiftTemplates;
    std::vector<GiftFleetRow> m_GiftFleets;
};
