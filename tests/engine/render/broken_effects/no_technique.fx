opaque false
shared LightAmbient
