vertex V { void main() { gl_Position = vec4(0); }
technique T { pass P { } }
