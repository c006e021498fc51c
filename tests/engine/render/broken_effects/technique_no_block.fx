technique T level "High" pass P { }
