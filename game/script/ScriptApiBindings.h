#pragma once
// What the generated bindings (ScriptApi.pkg, made into C++ by tolua++ at
// build time) see: the user types and every function the package declares.
#include "game/script/ScriptApi.h"
#include "game/script/ScriptClientRead.h"
#include "game/script/ScriptHandles.h"
