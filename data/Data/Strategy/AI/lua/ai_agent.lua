-- The AI agent script: the three functions every computer player's turn
-- calls. Each runs with the AI's client on top of the script client stack,
-- so the cl_ functions act for that player. Kept cheap: the AI's own steps
-- do the work; these are the places scripted behaviour hooks in.
--
-- Lockstep rules: walk tables with ipairs or a numeric for, draw random
-- numbers only with cl_Random or cl_CoinToss (math.random draws from the
-- same source), never use a handle as a table key.

function ai_doFleetMaintenance()
end

function ai_doResearch()
end

function ai_doColonyMaintenance()
end
