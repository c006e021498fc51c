#pragma once
// The AI's three stock tables, read once at start-up: per species the names
// of AI players, the texts of AI diplomacy messages by event id, and the
// names of AI ship designs. Each is a vector in file order; a file that
// cannot be read leaves its table empty, and a bad row is logged and skipped.
#include <cstdint>
#include <string>
#include <vector>

struct AIStockName {
    int32_t m_Species = 0;
    std::string m_Name;
};

struct AIStockMessage {
    int32_t m_Species = 0;
    int32_t m_EventId = 0;
    std::string m_Text;
};

class AIStockNames {
public:
    static constexpr const char* kPlayerNamesFile = "data/strategy/ai/stock_player_names.csv";
    static constexpr const char* kDiplomacyMessagesFile = "data/strategy/ai/stock_diplomacy_messages.csv";
    static constexpr const char* kDesignNamesFile = "data/strategy/ai/stock_design_names.csv";

    // Empty tables; Load fills them.
    AIStockNames() = default;
    // Reads the three files in the order player names, diplomacy messages,
    // design names, each into an emptied table.
    void Load(const char* playerNamesFile = kPlayerNamesFile,
              const char* diplomacyMessagesFile = kDiplomacyMessagesFile,
              const char* designNamesFile = kDesignNamesFile);

    // Empties the diplomacy message table and reads the file into it.
    void LoadDiplomacyMessages(const char* path);

    const std::vector<AIStockName>& GetPlayerNames() const { return m_PlayerNames; }
    const std::vector<AIStockMessage>& GetDiplomacyMessages() const { return m_DiplomacyMessages; }
    const std::vector<AIStockName>& GetDesignNames() const { return m_DesignNames; }

    // The entries of one species (and event id), in file order.
    void ListPlayerNames(int32_t species, std::vector<std::string>& out) const;
    void ListDesignNames(int32_t species, std::vector<std::string>& out) const;
    void ListDiplomacyTexts(int32_t species, int32_t eventId, std::vector<std::string>& out) const;

private:
    std::vector<AIStockName> m_PlayerNames;
    std::vector<AIStockMessage> m_DiplomacyMessages;
    std::vector<AIStockName> m_DesignNames;
};
