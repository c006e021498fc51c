include "include_self.fx"
technique T { pass P { } }
