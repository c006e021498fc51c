#pragma once
// The text entry that screens add to plain text lists: a line of text with a
// value the caller chooses (an index or an id) and an optional colour.
#include "engine/ui/StaticControl.h"

#include <cstdint>
#include <string>

class List;

class TextListItem : public Label {
public:
    TextListItem(const std::string& text, int32_t value) : Label(text), m_Value(value) {}
    ~TextListItem() override = default;

    int32_t GetValue() const { return m_Value; }

private:
    int32_t m_Value;
};

// Appends a new item to the list (which owns it); without a colour the item
// keeps the label's default.
TextListItem* AddTextListItem(List& list, const std::string& text, int32_t value,
                              const float* colour = nullptr);
