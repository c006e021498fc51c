# Makes the script API's bindings: tolua++ turns the package file into C++,
# then every conversion of a script number to an int or a float goes through
# the API's checked conversions (game/script/ScriptApiBindings.h), because a
# plain cast of a number out of range (1e300, NaN) is undefined in C++.
# Run with -DTOLUA=<program> -DPACKAGE=<.pkg> -DOUTPUT=<.cpp>.
execute_process(COMMAND ${TOLUA} -n ScriptApi -o ${OUTPUT}.tmp ${PACKAGE} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "tolua++ failed on ${PACKAGE}")
endif()
file(READ ${OUTPUT}.tmp text)
string(REGEX REPLACE "\\(\\(int\\)  tolua_tonumber\\(([^)]*)\\)\\)" "(ScriptNumberToInt(tolua_tonumber(\\1)))" text "${text}")
string(REGEX REPLACE "\\(\\(float\\)  tolua_tonumber\\(([^)]*)\\)\\)" "(ScriptNumberToFloat(tolua_tonumber(\\1)))" text "${text}")
file(WRITE ${OUTPUT} "${text}")
file(REMOVE ${OUTPUT}.tmp)
