shared { uniform vec4 X;
