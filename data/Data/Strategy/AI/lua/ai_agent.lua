-- The AI agent script: the three functions every computer player's turn
-- calls, each after the AI's own step of the same name. Each runs with the
-- AI's client on top of the script client stack, so the cl_ functions act
-- for that player and the ai_ functions for its AI. Kept cheap: bounded
-- walks over the player's own fleets and colonies, a few orders at most.
--
-- Lockstep rules: walk tables with ipairs or a numeric for, draw random
-- numbers only with cl_Random or cl_CoinToss (math.random draws from the
-- same source), never use a handle as a table key.

-- A ship with less than this share of its range left is stranded.
local STRANDED_RANGE_SHARE = 0.2
-- Fleets given supply orders per turn at most.
local MAX_SUPPLY_ORDERS = 4
-- The overharvest a threatened colony and a goal colony run at, at least.
local PANIC_OVERHARVEST = 1.0
local GOAL_OVERHARVEST = 0.5

local function is_own(player, me)
    return player == me
end

-- A fleet is stranded when one of its ships has almost no range left.
local function is_stranded(fleet)
    for s = 1, cl_GetNumShips(fleet) do
        local ship = cl_GetShip(fleet, s)
        local range = cl_GetShipRange(ship)
        if range > 0 and cl_GetShipRangeRemaining(ship) < range * STRANDED_RANGE_SHARE then
            return true
        end
    end
    return false
end

-- A hostile fleet stands at the system.
local function is_threatened(system, me)
    for f = 1, cl_GetNumFleetsAt(system) do
        local owner = cl_GetFleetOwner(cl_GetFleetAt(system, f))
        if cl_GetPlayerName(owner) ~= nil and not is_own(owner, me)
            and cl_GetAllianceLevel(owner) == Game.AL_ENEMY then
            return true
        end
    end
    return false
end

-- Stranded fleets get the AI's refuelling step, and its repair step where
-- they stand at one of the player's colonies. Colonies with a hostile fleet
-- become panic systems until the fleet is gone.
function ai_doFleetMaintenance()
    local me = cl_GetCurrentPlayer()
    local orders = 0
    for f = 1, cl_GetNumFleets() do
        if orders >= MAX_SUPPLY_ORDERS then
            break
        end
        local fleet = cl_GetFleet(f)
        if is_own(cl_GetFleetOwner(fleet), me) and is_stranded(fleet) then
            ai_RefuelFleet(fleet)
            if is_own(cl_GetSystemOwner(cl_GetFleetSystem(fleet)), me) then
                ai_RepairFleet(fleet)
            end
            orders = orders + 1
        end
    end
    for c = 1, cl_GetNumColonies() do
        local colony = cl_GetColony(c)
        if is_threatened(colony, me) then
            ai_SetPanicSystem(colony)
        else
            ai_ClearPanicSystem(colony)
        end
    end
end

-- The AI's own step chose the research; the script keeps that choice, and
-- only when nothing is being researched asks for the next tech again. The
-- tech last chosen is kept in the AI's attributes (saved with the AI).
function ai_doResearch()
    local current = cl_GetResearchingTech()
    if current == nil then
        current = ai_SelectNextTech()
        if current ~= nil then
            cl_Research(current)
        end
    end
    if current ~= nil and ai_GetAttrib("research") ~= current then
        ai_SetAttrib("research", current)
    end
end

-- The AI's own step set every colony's shares and overharvest; colonies the
-- script's goals single out harvest harder: panic systems at the most, goal
-- systems (a goal factor above 1) at least half.
function ai_doColonyMaintenance()
    for c = 1, cl_GetNumColonies() do
        local colony = cl_GetColony(c)
        local wanted = 0
        if ai_IsPanicSystem(colony) then
            wanted = PANIC_OVERHARVEST
        elseif ai_GetSystemGoalFactor(colony) > 1 then
            wanted = GOAL_OVERHARVEST
        end
        if wanted > cl_GetOverharvest(colony) + 0.001 then
            cl_SetOverharvest(colony, wanted)
        end
    end
end
