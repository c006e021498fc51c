#pragma once
// Where the technology catalogue gets its display texts: the string table.
// Everything in the catalogue goes through these two functions, so the lookup
// lives in one place.
#include <string>

// A text that begins with "@" becomes the text of the label after it when the
// table has one (a miss is logged and returns the text unchanged); any other
// text comes back as it is.
std::string LocalizeTechText(const std::string& text);
// The text of a label; false when the table lacks it.
bool FindTechString(std::string& out, const std::string& label);

// Loads label and text rows (two columns) into the table the functions above
// read; later rows overwrite earlier ones. False when the file does not load.
bool LoadTechStrings(const char* path);
// Forgets every text loaded by LoadTechStrings.
void ClearTechStrings();
