semantic WORLD
