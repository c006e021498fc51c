technique T { pass P { depthbias 1e } }
