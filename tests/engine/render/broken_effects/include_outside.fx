include "../../outside.fxh"
technique T { pass P { } }
