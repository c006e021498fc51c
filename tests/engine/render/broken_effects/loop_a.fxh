include "loop_b.fxh"
