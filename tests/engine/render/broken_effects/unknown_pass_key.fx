technique T { pass P { wobble true } }
