sampler S { address sideways }
technique T { pass P { } }
