sampler S { filter }
technique T { pass P { } }
