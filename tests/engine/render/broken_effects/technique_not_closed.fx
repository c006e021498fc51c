technique T { pass P { vertex V fragment F }
