#pragma once
// A text list entry that also carries an integer value (drop-list entries and
// other pick lists read the value back), and AddTextItem, which makes one and
// appends it to a list.
#include "engine/ui/StaticControl.h"

#include <cstdint>
#include <string>

class List;

class TextItem : public Label {
public:
    TextItem(const std::string& text, int32_t value) : Label(text), m_Value(value) {}

    int32_t GetValue() const { return m_Value; }
    void SetValue(int32_t value) { m_Value = value; }

private:
    int32_t m_Value = 0;
};

// Appends a text item with the text, the value and, when given, the colour (else
// white) to the list, which owns it; the item, or null for a null list.
TextItem* AddTextItem(List* list, const std::string& text, int32_t value, const float* colour = nullptr);
