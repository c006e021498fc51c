#pragma once
// Free helpers the server's set-up and battle preparation share with the
// script services.
#include <span>
#include <string>

class StrategyPlayer;
class Tech;
class TripleSum;

// Caps each of the three weights at 50, keeping the sum consistent.
void ClampTripleTo50(TripleSum& weights);
// True when the technology's name equals one of the names, case ignored.
bool TechNameInList(std::span<const std::string> names, const Tech* tech);
// The player acquires each technology in order, with its prerequisites.
void GrantTechList(StrategyPlayer* player, std::span<Tech* const> techs);
