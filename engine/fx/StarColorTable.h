#pragma once
// The seven star colours (red, green, blue, alpha), blue-white to orange; the
// star painter picks one for each star.
constexpr int kStarColorCount = 7;
extern const float StarColorTable[kStarColorCount][4];
