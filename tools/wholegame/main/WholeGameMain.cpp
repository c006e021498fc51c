// quorvane-whole-game: computer players play a whole networked game headless,
// host and observer as two processes over ENet on 127.0.0.1; see
// tools/wholegame/WholeGameRunner.h and the README.
#include "tools/wholegame/WholeGameRunner.h"

int main(int argc, char** argv)
{
    WholeGameOptions options;
    if (!ParseWholeGameOptions(argc, argv, options))
        return 2;
    return RunWholeGame(options);
}
