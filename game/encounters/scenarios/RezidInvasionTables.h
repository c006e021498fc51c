#pragma once
// The Rezid invasion's tables, read afresh each time an invasion starts from
// three CSV files of Scenarios/: the fleet templates (template name, the
// Command, Mission and Engine section names, a ship count), the fleets (a
// template name and the fleet's name) and the technologies the invaders get.
//
// The files are untrusted: at most kMaxRows rows a table, names cut at
// kMaxNameLength bytes, ship counts held within 0 and kMaxShipsPerRow, each
// with a log line. A file that cannot be read gives an empty table.
#include "game/encounters/scenarios/ScenarioTableReader.h"

#include <cstdint>
#include <string>
#include <vector>

class RezidInvasionTables {
public:
    static constexpr const char* kTemplatesFile = "Scenarios/RezidInvasion_FleetTemplates.csv";
    static constexpr const char* kFleetsFile = "Scenarios/RezidInvasion_Fleets.csv";
    static constexpr const char* kTechsFile = "Scenarios/RezidInvasion_Techs.csv";
    static constexpr size_t kMaxRows = kScenarioTableMaxRows;
    static constexpr size_t kMaxNameLength = kScenarioTableMaxNameLength;
    static constexpr int32_t kMaxShipsPerRow = 100;

    struct FleetTemplateRow {
        std::string m_Template;
        std::string m_Command;
        std::string m_Mission;
        std::string m_Engine;
        int32_t m_Ships = 0;
    };
    struct InvasionFleetRow {
        std::string m_Template;
        std::string m_Fleet;
    };

    // Reads the three shipped files.
    void Read();
    // Reads one table from a text in memory (path names it in log lines).
    void ReadTemplates(const char* path, const char* text, size_t size);
    void ReadFleets(const char* path, const char* text, size_t size);
    void ReadTechs(const char* path, const char* text, size_t size);

    // The distinct template names in ascending byte order.
    std::vector<std::string> TemplateNames() const;
    // The template rows of that name, in file order.
    std::vector<const FleetTemplateRow*> RowsOf(const std::string& name) const;

    std::vector<FleetTemplateRow> m_Templates;
    std::vector<InvasionFleetRow> m_Fleets;
    std::vector<std::string> m_Techs;
};
