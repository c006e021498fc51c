#pragma once
// The AI's colony and project maintenance. Twice each Process Turn the AI
// sets every colony's output shares and overharvest rate before its script
// may change them: trade only for a safe, developed colony with freighters,
// else construction, infrastructure and terraforming by simple needs. At the
// end of the task pass it starts every special project not yet started.
//
// Lockstep: colonies in the client's colony list order; orders go through
// the client script operations.
#include <cstdint>

class AIPlayerContext;
class StarSystem;

// One colony's shares as ordered (trade, construction, infrastructure,
// terraforming; the system model normalises them) and its overharvest rate.
struct AIColonyOutput {
    float m_Trade = 0.0f;
    float m_Construction = 0.0f;
    float m_Infrastructure = 0.0f;
    float m_Terraforming = 0.0f;
    float m_Overharvest = 0.0f;
};

// What the rules read of a colony.
struct AIColonyFigures {
    float m_Hazard = 0.0f;
    float m_Infrastructure = 0.0f; // percent
    int32_t m_Resources = 0;
    int32_t m_BuildOrders = 0;
    int32_t m_Freighters = 0;
    int32_t m_Production = 0;
};

// The largest fraction below 1 that whole freighters of 1500 each carry of
// the production; 0 without freighters or production.
float AITradeShareFor(int32_t freighters, int32_t production);
// The shares and overharvest of a colony from its figures; tradeShare is
// used when tradeReady holds.
AIColonyOutput AIColonyOutputFor(const AIColonyFigures& figures, bool buildPass, bool tradeReady,
                                 float tradeShare);

AIColonyFigures AIReadColonyFigures(AIPlayerContext& context, StarSystem& colony);
// The player's freighters in the fleets of the colony's trade sector.
int32_t AIColonyFreighters(const AIPlayerContext& context, const StarSystem& colony);
bool AIColonyTradeReady(AIPlayerContext& context, StarSystem& colony);
float AIColonyTradeShare(AIPlayerContext& context, StarSystem& colony);
void AIStartProjects(AIPlayerContext& context);
