/*
 * Turns a script of nested sky blocks into a flat list and spreads one chosen sky over the
 * simulation's light set, the star painter and the battle's environment. SelectSkyDef drives it:
 * it loads a list of its own, filters it with Fits, picks by remainder and hands the winner to
 * ApplySkyDef. Most sky values stay text until then, as fields separated by ";" that are parsed
 * only for the sky in use. ApplySkyDef must work out the lights before the stars, because the
 * local star's place comes from the first light's angles.
 */
#include "engine/fx/battle/SkyDefs.h"

#include "engine/core/LightSet.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/StringUtil.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/fx/CombatStarPainter.h"
#include "engine/render/RenderSettings.h"

#include <strings.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Bounds the count as the file gives it, before the render setting scales it.
constexpr int kMaxSkyStars = 100000;

// A sky model line: mesh, texture, effect, angles (radians).
struct SkyModelFields {
    std::string m_Mesh;
    std::string m_Texture;
    std::string m_Effect;
    Vec3 m_Angles = {0.0f, 0.0f, 0.0f};
};

// Fields count by position and missing ones keep their defaults: "a;b" gives a mesh and a texture,
// an empty effect and zero angles. Fields after the fourth are ignored.
SkyModelFields ParseSkyModel(const std::string& text)
{
    SkyModelFields model;
    std::vector<std::string> fields = SplitString(text, ";");
    if (fields.size() > 0)
        model.m_Mesh = fields[0];
    if (fields.size() > 1)
        model.m_Texture = fields[1];
    if (fields.size() > 2)
        model.m_Effect = fields[2];
    if (fields.size() > 3)
        ParseAnglesDegrees(fields[3].c_str(), model.m_Angles);
    return model;
}

// Sky models and star points into the battle's star painter, which exists only
// where the battle is drawn.
void ApplySkyLooks(CombatStarPainter* painter, const std::vector<SkyModelFields>& models,
                   const std::vector<float>& attractors, const float* localStar, int starCount)
{
    // Nothing below touches the simulation, so leaving early without a painter does not disturb
    // the battle's generator.
    if (!painter)
        return;
    for (const SkyModelFields& model : models)
        painter->AddSkyModel(model.m_Mesh.c_str(), model.m_Texture.c_str(), model.m_Effect.c_str(),
                             model.m_Angles.x, model.m_Angles.y, model.m_Angles.z);
    std::vector<SkyAngles> pairs;
    // The list is flat, yaw then pitch, so four floats make two pairs. Testing i + 1 drops an
    // unpaired last value and also holds for an empty list, where size() - 1 would wrap round.
    for (size_t i = 0; i + 1 < attractors.size(); i += 2)
        pairs.push_back(SkyAngles{attractors[i], attractors[i + 1]});
    SkyAngles local;
    if (localStar)
        local = SkyAngles{localStar[0], localStar[1]};
    // The seed comes from the clock and not from sim.StepSeed(): a step taken only where a painter
    // exists would put the machines' generators out of step.
    uint32_t seed = RandomSeedFromTime();
    painter->SetStars(seed, starCount, pairs.empty() ? nullptr : pairs.data(), int(pairs.size()),
                      localStar ? &local : nullptr);
}

void CopyColor(float out[4], const float in[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = in[i];
}

} // namespace

// A repeated key overwrites the earlier value, except "model", which appends. Numbers go through
// atof and atoi, so text that is no number gives 0 and not the field's default.
void SkyDef::SetKey(const char* key, const char* value)
{
    struct StringKey {
        const char* m_Key;
        std::string SkyDef::*m_Field;
    };
    // Pointers to members let one static table serve every SkyDef; a new text key needs only a row
    // here.
    static const StringKey kStrings[] = {
        {"name", &SkyDef::m_Name},
        {"bgmodel", &SkyDef::m_BgModel},
        {"bgtexture", &SkyDef::m_BgTexture},
        {"shader", &SkyDef::m_Shader},
        {"numstars", &SkyDef::m_StarCount},
        {"star_attractors", &SkyDef::m_StarAttractors},
        {"light1", &SkyDef::m_Light1},
        {"light2", &SkyDef::m_Light2},
        {"light1spin", &SkyDef::m_Light1Spin},
        {"light2spin", &SkyDef::m_Light2Spin},
        {"nodesmoke", &SkyDef::m_NodeSmoke},
        {"spacedust_texture", &SkyDef::m_SpaceDustTexture},
    };
    for (const StringKey& k : kStrings) {
        if (strcasecmp(key, k.m_Key) == 0) {
            this->*k.m_Field = value;
            return;
        }
    }
    // A nested sky starts as a copy of the outer one, so it keeps the models listed before it and
    // adds its own; no key empties the list.
    if (strcasecmp(key, "model") == 0)
        m_Models.push_back(value);
    else if (strcasecmp(key, "nodesmoke_addperiod") == 0)
        m_NodeSmokeAddPeriod = static_cast<float>(atof(value));
    else if (strcasecmp(key, "nodesmoke_addcount") == 0)
        m_NodeSmokeAddCount = atoi(value);
    else if (strcasecmp(key, "spacedust_numparticles") == 0)
        m_SpaceDustNumParticles = atoi(value);
    else if (strcasecmp(key, "spacedust_particlesize") == 0)
        ParseVec2(value, m_SpaceDustParticleSize);
    else if (strcasecmp(key, "spacedust_fieldsize") == 0)
        m_SpaceDustFieldSize = static_cast<float>(atof(value));
    else if (strcasecmp(key, "spacedust_endfadein") == 0)
        m_SpaceDustEndFadeIn = static_cast<float>(atof(value));
    else if (strcasecmp(key, "spacedust_beginfadeout") == 0)
        m_SpaceDustBeginFadeOut = static_cast<float>(atof(value));
}

void SkyDefs::Load(const std::string& path)
{
    m_Skies.clear();
    // The root is never listed itself. It carries the defaults and any values set at the top of
    // the file to the skies opened after them.
    SkyDef root;
    ScriptReader reader;
    if (!reader.Open(path))
        return;
    // The status is dropped on purpose of the list: skies closed before an error or the end of the
    // data stay in it.
    ParseSkyDef(root, reader, true);
    reader.Close();
}

// Recursion gives inheritance: with "numstars" 100 at the top and sky B inside sky A, both start
// with 100, and B is listed before A because its brace closes first.
int SkyDefs::ParseSkyDef(SkyDef& def, ScriptReader& reader, bool isRoot)
{
    ScriptEntry entry;
    for (;;) {
        int status = reader.ReadEntry(entry);
        // A sky still open when the data ends is not appended, and neither are those around it,
        // since each level passes the status up.
        if (status != SCRIPT_OK)
            return status;
        if (entry.m_Kind == SCRIPT_ENTRY_VALUE) {
            def.SetKey(entry.m_Key, entry.m_Value);
        } else if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_OPEN) {
            if (strcasecmp(entry.m_Key, "sky") == 0) {
                // Each level holds a copy of its sky on the stack: a file of
                // skies nested without end must not exhaust it.
                if (m_ParseDepth >= kMaxSkyNesting) {
                    LogWarning("SkyDefs::ParseSkyDef: skies nested deeper than %d; the rest of the file is "
                               "not read\n",
                               kMaxSkyNesting);
                    // The depth is 0 at the root, so 64 nested skies are read and the 65th stops
                    // here.
                    return SCRIPT_ERROR;
                }
                // The inner sky starts from the values as they stand here.
                SkyDef inner = def;
                // Raised only for the length of the recursive call, so skies side by side do not
                // add up; only real nesting counts.
                ++m_ParseDepth;
                status = ParseSkyDef(inner, reader, false);
                --m_ParseDepth;
            } else {
                // A block of another name is passed over, so that its keys do not land in this
                // sky.
                status = reader.SkipBlock(1);
            }
            if (status != SCRIPT_OK)
                return status;
        } else if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE) {
            // A stray "}" at the top ends the reading of the file.
            if (!isRoot)
                m_Skies.push_back(def);
            return SCRIPT_OK;
        }
    }
}

// The name is read as place, then star colour, split at "-"; later parts are free.
// "InSystem-Red-2" fits a battle in a system whose colour is "red", while plain "DeepSpace" fits
// any colour outside one.
bool SkyDefs::Fits(const SkyDef& sky, bool inSystem, const std::string& starColorName)
{
    std::vector<std::string> parts = SplitString(sky.m_Name, "-");
    if (parts.size() >= 1) {
        if (inSystem && strcasecmp(parts[0].c_str(), "InSystem") != 0)
            return false;
        if (!inSystem && strcasecmp(parts[0].c_str(), "DeepSpace") != 0)
            return false;
    }
    if (parts.size() >= 2) {
        if (strcasecmp(parts[1].c_str(), "AnyColor") != 0 &&
            strcasecmp(parts[1].c_str(), starColorName.c_str()) != 0)
            return false;
    }
    return true;
}

void SkyDefs::SelectSkyDef(CombatSim& sim, SkyEnvironment& environment)
{
    // The file is read again for every battle: the list lives only here.
    SkyDefs defs;
    defs.Load(environment.m_SkyboxSource);
    // These point into defs.m_Skies, so defs must not be loaded again or changed until ApplySkyDef
    // returns.
    std::vector<const SkyDef*> candidates;
    for (const SkyDef& sky : defs.m_Skies) {
        if (Fits(sky, environment.m_bInSystem, environment.m_StarColorName))
            candidates.push_back(&sky);
    }
    if (candidates.empty())
        return;
    // Candidates keep the list's order, and the remainder indexes them: a state of 10 with three
    // candidates takes index 1. Machines agree only if they hold the same candidates in the same
    // order.
    uint32_t state = sim.StepSeed();
    ApplySkyDef(sim, environment, *candidates[state % candidates.size()]);
}

void SkyDefs::ApplySkyDef(CombatSim& sim, SkyEnvironment& environment, const SkyDef& sky)
{
    CombatStarPainter* painter = sim.GetStarPainter();
    std::vector<SkyModelFields> models;
    // The background model goes first and without rotation; the "model" lines follow in file
    // order.
    models.push_back({sky.m_BgModel, sky.m_BgTexture, sky.m_Shader, {0.0f, 0.0f, 0.0f}});
    for (const std::string& line : sky.m_Models)
        models.push_back(ParseSkyModel(line));

    // Lights: a colour field that is absent keeps the previous light's value.
    LightSet lights = *GetDefaultLightSet();
    // Ambient is cleared because both lights add to it below; whatever is not set here keeps the
    // default set's value.
    lights.m_Ambient[0] = lights.m_Ambient[1] = lights.m_Ambient[2] = 0.0f;
    lights.m_Ambient[3] = 1.0f;
    // Declared outside the loop so that the second light can inherit the first one's colours. A
    // first light without colours is black with alpha 1.
    float diffuse[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float light1Yaw = 0.0f;
    float light1Pitch = 0.0f;
    for (int light = 0; light < 2; ++light) {
        std::vector<std::string> fields = SplitString(light == 0 ? sky.m_Light1 : sky.m_Light2, ";");
        Vec3 angles = {0.0f, 0.0f, 0.0f};
        if (fields.size() > 0)
            ParseAnglesDegrees(fields[0].c_str(), angles);
        if (fields.size() > 1)
            ParseColor255(fields[1].c_str(), diffuse);
        if (fields.size() > 2)
            ParseColor255(fields[2].c_str(), specular);
        // Unlike diffuse and specular, this starts again at zero for each light, so an absent
        // field adds nothing.
        float ambient[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (fields.size() > 3)
            ParseColor255(fields[3].c_str(), ambient);
        if (light == 0) {
            lights.m_Light1Yaw = light1Yaw = angles.x;
            lights.m_Light1Pitch = light1Pitch = angles.y;
            CopyColor(lights.m_Light1Diffuse, diffuse);
            CopyColor(lights.m_Light1Specular, specular);
        } else {
            lights.m_Light2Yaw = angles.x;
            lights.m_Light2Pitch = angles.y;
            CopyColor(lights.m_Light2Diffuse, diffuse);
            CopyColor(lights.m_Light2Specular, specular);
        }
        // Only alpha, which starts at 1, is held to 1. The other channels keep their sum: 0.6 and
        // 0.7 give 1.3.
        for (int i = 0; i < 4; ++i)
            lights.m_Ambient[i] += ambient[i];
        if (lights.m_Ambient[3] > 1.0f)
            lights.m_Ambient[3] = 1.0f;
    }
    lights.m_NumLights = 2;
    lights.m_UseSpecular = 1;
    sim.SetLightSet(lights);

    // Spins replace the environment's defaults.
    for (int light = 0; light < 2; ++light) {
        std::vector<std::string> fields = SplitString(light == 0 ? sky.m_Light1Spin : sky.m_Light2Spin, ";");
        // A fresh spin each time, so an absent field means a zero axis or rate and not the other
        // light's.
        SkyLightSpin spin;
        if (fields.size() > 0)
            ParseDirection(fields[0].c_str(), spin.m_Axis);
        // The file gives degrees per second; the factor is pi / 180, so 90 becomes about 1.571.
        if (fields.size() > 1)
            spin.m_Rate = static_cast<float>(atof(fields[1].c_str()) * 0.017453292519943295);
        environment.m_LightSpin[light] = spin;
    }

    std::vector<float> attractors;
    for (const std::string& field : SplitString(sky.m_StarAttractors, ";")) {
        Vec3 angles = {0.0f, 0.0f, 0.0f};
        ParseAnglesDegrees(field.c_str(), angles);
        attractors.push_back(angles.x);
        attractors.push_back(angles.y);
    }
    bool hasLocalStar = environment.m_bLocalStar || environment.m_bInSystem;
    // The direction opposite to the first light's angles: yaw 0.5 and pitch 0.2 give about 3.642
    // and -0.2. The yaw is not wrapped.
    float localStar[2] = {light1Yaw + kPi, -light1Pitch};
    int starCount = atoi(sky.m_StarCount.c_str());
    if (starCount < 0)
        starCount = 0;
    // The count comes from a data file anyone may edit: bound what it allocates.
    if (starCount > kMaxSkyStars) {
        LogWarning("SkyDefs::ApplySkyDef: %d stars in sky \"%s\", keeping %d\n", starCount,
                   sky.m_Name.c_str(), kMaxSkyStars);
        starCount = kMaxSkyStars;
    }
    // The cast drops the fraction: 333 stars at a modifier of 0.5 give 166.
    starCount =
        static_cast<int>(GetRenderSettings().m_NumBackgroundStarsModifier * static_cast<float>(starCount));

    // The looks go into the painter only where the battle is drawn. Star points
    // take a seed of their own so the pattern differs from battle to battle.
    ApplySkyLooks(painter, models, attractors, hasLocalStar ? localStar : nullptr, starCount);

    // Recorded with or without a painter, after scaling. The sky's texts are copied too, so the
    // environment does not depend on the list that SelectSkyDef discards.
    environment.m_StarPointCount = starCount;
    environment.m_bHasLocalStar = hasLocalStar;
    environment.m_LocalStar[0] = hasLocalStar ? localStar[0] : 0.0f;
    environment.m_LocalStar[1] = hasLocalStar ? localStar[1] : 0.0f;
    environment.m_NodeSmoke = sky.m_NodeSmoke;
    environment.m_NodeSmokeAddPeriod = sky.m_NodeSmokeAddPeriod;
    environment.m_NodeSmokeAddCount = sky.m_NodeSmokeAddCount;
    environment.m_SpaceDustTexture = sky.m_SpaceDustTexture;
    environment.m_SpaceDustNumParticles = sky.m_SpaceDustNumParticles;
    environment.m_SpaceDustParticleSize[0] = sky.m_SpaceDustParticleSize[0];
    environment.m_SpaceDustParticleSize[1] = sky.m_SpaceDustParticleSize[1];
    environment.m_SpaceDustFieldSize = sky.m_SpaceDustFieldSize;
    environment.m_SpaceDustEndFadeIn = sky.m_SpaceDustEndFadeIn;
    environment.m_SpaceDustBeginFadeOut = sky.m_SpaceDustBeginFadeOut;
    environment.m_bSkyApplied = true;
    environment.m_SkyName = sky.m_Name;
}
