#!/usr/bin/env python3
"""Makes the particle effects of ships: hull damage, lights, thrusters,
explosions, crews, EMP sparks and arrivals.

    python3 tools/make_damage_effects.py [data-dir]

Writes, from Effects/temp.effect, every effect file the ship code and the
combat constants (Data/Combat/ship.txt, assaultshuttle.txt) name:

- the looping effects of the damage effect tables (Data/Combat/damfx_levels.txt):
  light, medium and heavy smoke, small and large fires, sparks, and the smoke
  of a blown-off turret (Effects/DestroyedTurret.effect);
- the blinking light's flash (Effects/ShipLight.effect) and the species'
  thruster and idle glows (Effects/thruster_*.effect), looping while a
  thruster holds them;
- one-shot effects, fired and forgotten, each long enough for its particles
  to live out: a blown turret's blast and its wreck's steam trail
  (Effects/explosion.effect, VentIngSteam3.effect), debris sparks and rock dust, section explosions and
  fireballs by class, escaping crews by species, EMP sparks, arrivals,
  cloak and intangibility shimmers, collision sparks and a shuttle's strafe
  (Effects/Combat/*.psys: effect files under the names the constants give).

Each gets its own name, colour, texture, shader, particle count, emission
rate, lifetime and size; textures and shaders are those
tools/make_particle_art.py makes. The same run gives the same bytes. Python 3
standard library only.
"""

import os
import re
import sys

SMOKE = ('"Textures/particle_smoke.tga"', '"Particles/ParticleAlphaBlend.fx"')
GLOW = ('"Textures/particle_glow.tga"', '"Particles/ParticleAdditive.fx"')
SPARK = ('"Textures/particle_spark.tga"', '"Particles/ParticleAdditive.fx"')

LOOP = (2.0, -1)

# file (under data/Effects): (effect name, (length, loops), look, rgb,
#                             initial particles, rate per second, lifetime, size, seed)
EFFECTS = {
    "DamageSmokeLight.effect": ("SmokeLight", LOOP, SMOKE, (0.55, 0.55, 0.58), 2, 4.0, 2.0, 1.5, 61),
    "DamageSmokeMedium.effect": ("SmokeMedium", LOOP, SMOKE, (0.42, 0.42, 0.45), 4, 8.0, 2.5, 2.5, 67),
    "DamageSmokeHeavy.effect": ("SmokeHeavy", LOOP, SMOKE, (0.25, 0.24, 0.24), 6, 14.0, 3.0, 4.0, 71),
    "DamageFireSmall.effect": ("FireSmall", LOOP, GLOW, (1.0, 0.55, 0.15), 3, 12.0, 0.8, 1.5, 73),
    "DamageFireLarge.effect": ("FireLarge", LOOP, GLOW, (1.0, 0.45, 0.1), 6, 24.0, 1.0, 3.0, 79),
    "DamageSparks.effect": ("Sparks", LOOP, SPARK, (1.0, 0.85, 0.5), 0, 10.0, 0.4, 0.8, 83),
    "DestroyedTurret.effect": ("DestroyedTurret", LOOP, SMOKE, (0.3, 0.3, 0.32), 3, 6.0, 2.5, 2.0, 89),
    # A light restarts its flash whenever the flash has ended.
    "ShipLight.effect": ("ShipLight", (0.6, 0), GLOW, (1.0, 0.8, 0.45), 12, 20.0, 1.0, 6.0, 31),
    "thruster_human.effect": ("ThrusterHuman", (3.0, -1), GLOW, (0.45, 0.65, 1.0), 6, 20.0, 1.0, 2.0, 53),
    "thruster_idle.effect": ("ThrusterIdle", (3.0, -1), GLOW, (0.3, 0.35, 0.45), 6, 20.0, 1.0, 2.0, 53),
    "thruster_npc.effect": ("ThrusterNpc", (3.0, -1), GLOW, (0.9, 0.5, 0.3), 6, 20.0, 1.0, 2.0, 53),
    "thruster_rededo.effect": ("ThrusterRededo", (3.0, -1), GLOW, (0.5, 1.0, 0.45), 6, 20.0, 1.0, 2.0, 53),
    "thruster_rezid.effect": ("ThrusterRezid", (3.0, -1), GLOW, (1.0, 0.55, 0.25), 6, 20.0, 1.0, 2.0, 53),
    "thruster_roru.effect": ("ThrusterRoru", (3.0, -1), GLOW, (0.8, 0.4, 1.0), 6, 20.0, 1.0, 2.0, 53),
    "thruster_varu.effect": ("ThrusterVaru", (3.0, -1), GLOW, (1.0, 0.9, 0.4), 6, 20.0, 1.0, 2.0, 53),
    # A blown turret: its blast, and the steam its wreck trails.
    "explosion.effect": ("Explosion", (1.6, 0), GLOW, (1.0, 0.6, 0.2), 30, 5.0, 1.2, 6.0, 101),
    "VentIngSteam3.effect": ("VentingSteam", (6.0, 0), SMOKE, (0.8, 0.82, 0.85), 2, 10.0, 1.5, 1.5, 103),
    # Debris: a chunk's sparks (a collision's rock dust is make_collision_content.py's).
    "Missile_impact.effect": ("ImpactSparks", (0.8, 0), SPARK, (1.0, 0.75, 0.4), 10, 0.0, 0.5, 1.2, 139),
    "Combat/ship_emp_surface_effect.psys": ("EmpSparks", (0.6, 0), SPARK, (0.6, 0.8, 1.0), 8, 20.0, 0.4, 1.0, 107),
    "Combat/ship_coll_particles.psys": ("CollisionSparks", (0.8, 0), SPARK, (1.0, 0.8, 0.5), 12, 0.0, 0.6, 1.0, 109),
    "Combat/assaultshuttle_strafe_explosion_psys_name.psys":
        ("StrafeBlast", (1.0, 0), GLOW, (1.0, 0.65, 0.3), 10, 4.0, 0.8, 2.5, 113),
    "Combat/ship_ally_cloak_effect.psys": ("CloakShimmer", (2.0, 0), GLOW, (0.4, 0.9, 0.5), 10, 8.0, 1.2, 4.0, 127),
    "Combat/ship_intang_effect.psys": ("IntangShimmer", (2.0, 0), GLOW, (0.6, 0.5, 1.0), 10, 8.0, 1.2, 4.0, 131),
}

# Section explosions and the fireball of a ship's end, by class: more and
# larger particles the larger the ship.
for cls, scale, seed in (("de", 1.0, 137), ("cr", 1.7, 149), ("dn", 2.6, 157)):
    for sec, rgb, offset in (("cmd", (1.0, 0.7, 0.3), 0), ("mis", (1.0, 0.6, 0.25), 2),
                             ("eng", (0.9, 0.75, 0.5), 4)):
        EFFECTS["Combat/ship_%s_%s_explode_psys.psys" % (cls, sec)] = (
            "%s%sExplosion" % (cls.upper(), sec.capitalize()), (2.0, 0), GLOW, rgb,
            int(20 * scale), 6.0, 1.6, round(8.0 * scale, 1), seed + offset)
    EFFECTS["Combat/ship_%s_explode_fireball_psys.psys" % cls] = (
        "%sFireball" % cls.upper(), (2.5, 0), GLOW, (1.0, 0.5, 0.15), int(30 * scale), 10.0, 2.0,
        round(15.0 * scale, 1), seed + 6)

# Escape pods leaving a lost section, in the species' colour.
for species, rgb, seed in (("human", (0.7, 0.85, 1.0), 163), ("rezid", (1.0, 0.6, 0.3), 167),
                           ("rededo", (0.55, 1.0, 0.5), 173), ("roru", (0.85, 0.5, 1.0), 179),
                           ("varu", (1.0, 0.95, 0.5), 181)):
    EFFECTS["Combat/ship_%s_crew_psys.psys" % species] = (
        "%sCrew" % species.capitalize(), (3.0, 0), GLOW, rgb, 6, 4.0, 3.0, 0.8, seed)

# Arrivals: gates, farcasts, node tubes and the Rededo's coming by class.
for kind, rgb, seed in (("rezid_spawn_%s_effectname", (1.0, 0.55, 0.25), 191),
                        ("rezid_farcast_spawn_%s_effectname", (1.0, 0.7, 0.4), 193),
                        ("human_spawn_%s_entryeffectname", (0.5, 0.7, 1.0), 197),
                        ("rededo_spawn_%s_effectname", (0.5, 1.0, 0.45), 199)):
    for cls, scale in (("dest", 1.0), ("crus", 1.6), ("dred", 2.4)):
        name = kind % cls
        EFFECTS["Combat/%s.psys" % name] = (
            "".join(part.capitalize() for part in name.split("_")), (3.0, 0), GLOW, rgb,
            int(16 * scale), 8.0, 2.0, round(10.0 * scale, 1), seed)


def set_key(text, key, value):
    """Sets every line 'KEY ...' to the value."""
    return re.sub(r"(?m)^(\s*)%s .*$" % key, lambda m: "%s%s %s" % (m.group(1), key, value), text)


def set_first_value_after(text, marker, value):
    """Sets the first 'VALUE ...' line after the first line holding marker."""
    start = text.index(marker)
    match = re.compile(r"(?m)^(\s*)VALUE .*$").search(text, start)
    return text[: match.start()] + "%sVALUE %.6f" % (match.group(1), value) + text[match.end():]


def make(template, fields):
    name, (length, loops), (texture, shader), rgb, initial, rate, life, size, seed = fields
    text = template
    for key, value in (
        ("EFFECTLENGTH", "%.6f" % length), ("EFFECTLOOPS", str(loops)), ("NAME", '"%s"' % name),
        ("TEXTUREFILENAME", texture), ("SHADERFILENAME", shader),
        ("COLOR_R", "%.6f" % rgb[0]), ("COLOR_G", "%.6f" % rgb[1]), ("COLOR_B", "%.6f" % rgb[2]),
        ("NUMINITIALPARTICLES", str(initial)), ("SEED", str(seed)),
    ):
        text = set_key(text, key, value)
    text = set_first_value_after(text, "CREATIONRATE", rate)
    text = set_first_value_after(text, "PARTICLEDATATYPE 0\n", life)
    text = set_first_value_after(text, "PARTICLEDATATYPE 1\n", size)
    return text


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    effects = os.path.join(data, "Effects")
    with open(os.path.join(effects, "temp.effect")) as f:
        template = f.read()
    for file_name, fields in EFFECTS.items():
        path = os.path.join(effects, file_name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", newline="\n") as f:
            f.write(make(template, fields))


if __name__ == "__main__":
    main()
