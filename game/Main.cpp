// The program's entry point.
#include "engine/core/Log.h"

int main(int argc, char** argv)
{
    if (!OpenSessionLog()) {
        LogWarning("main: could not open session.log\n");
        return -1;
    }
    LogPrint(0, "Quorvane starting.\n");
    CloseSessionLog();
    return 0;
}
