#pragma once
// Selection of the section rules an AI ship role offers the AI's species:
// filtered by section type, availability and ship class, following the
// role's fallback chain. Fixed work arrays of kAIMaxRules; nothing is
// allocated and the rule store is only read.
#include "game/ai/AIRulesDB.h"

#include <cstdint>

class AIPlayerContext;

constexpr int32_t kAIMaxRules = 50;
// A ship class or section type filter that lets everything through.
constexpr int32_t kAIAnyClass = -1;

// The role's rules of the own species that pass the filters (section type;
// an available section when onlyAvailable; the class unless kAIAnyClass),
// at most capacity ("AISelectSectionClassRules: maxout" when more pass).
int32_t AISelectSectionClassRules(const AIPlayerContext* context, bool onlyAvailable, int32_t role,
                                  int32_t shipClass, int32_t sectionType, const AISectionRule** out,
                                  int32_t capacity);
// The rules of the first role of the fallback chain that has any.
int32_t AISelectSectionClassRulesFirst(int32_t role, const AIPlayerContext* context, bool onlyAvailable,
                                       int32_t shipClass, int32_t sectionType, const AISectionRule** out,
                                       int32_t capacity);
// The rules of every role of the chain, concatenated.
int32_t AISelectSectionClassRulesMergeFallback(int32_t role, const AIPlayerContext* context,
                                               bool onlyAvailable, int32_t shipClass, int32_t sectionType,
                                               const AISectionRule** out, int32_t capacity);
// As First, for the class, then (class flag 0x1) the next smaller and (0x2)
// the next larger class, until one finds rules.
int32_t AISelectSectionClassRulesForClasses(const AIPlayerContext* context, bool onlyAvailable, int32_t role,
                                            int32_t shipClass, uint32_t classFlags, int32_t sectionType,
                                            const AISectionRule** out, int32_t capacity);

// The class list of a request: the class, with flag 0x1 the smaller (the
// class itself for 0), with 0x2 the larger (itself for 2); returns the count.
int32_t AIRequestClassList(int32_t shipClass, uint32_t classFlags, int32_t out[3]);
