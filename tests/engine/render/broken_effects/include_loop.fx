include "loop_a.fxh"
technique T { pass P { } }
