technique T { pass P { zfunc sometimes } }
