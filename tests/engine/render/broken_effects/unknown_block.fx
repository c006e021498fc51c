sprinkle glitter
