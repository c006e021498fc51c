"unclosed quote technique T { pass P { } }
