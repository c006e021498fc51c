include "loop_a.fxh"
