technique T { pass P { srcblend sideways } }
