include "no_such_file.fxh"
technique T { pass P { } }
