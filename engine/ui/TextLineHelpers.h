#pragma once
// Word and line helpers of the chat log: a new chat line is stored without
// its surrounding white space, and stored lines are broken into display lines
// that fit a width. Characters are bytes; white space and punctuation are
// those of the classic C locale, and bytes 128 to 255 are neither. A line
// break is a line feed.
#include <cstddef>

class Font;

// Leading white space, stopping at the end and at a line feed (not counted).
int SkipBlanksInLine(const char* text);
// Leading white space, line feeds included.
int SkipWhiteSpace(const char* text);
// The next word with its leading blanks: a run of characters that are neither
// white space nor punctuation, then any punctuation directly after it (a run
// of punctuation alone is a word too). 0 only for an empty text or one that
// begins with a line feed.
int NextWordLength(const char* text);
// How many bytes of the text go on one line of the given width, whole words
// only; the first word always goes. Without a font there is no width limit and
// the result is the length of the first line. The line feed is never included.
int FitTextLine(const char* text, const Font* font, int width);
// Copies the text without its leading white space into buffer (capacity + 1
// bytes) and terminates it; with trimEnd up to the last character that is not
// a line feed, else the first line. At most capacity bytes; returns the count.
int CopyTrimmedText(const char* text, char* buffer, int capacity, bool trimEnd);
