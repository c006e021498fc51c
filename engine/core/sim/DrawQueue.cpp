/*
 * Turns the objects queued for a frame into part lists and issues their draw calls. The calls run
 * Clear, Add, Prepare, Draw: Prepare sets each object's level of detail and fade and files its
 * enabled parts, and Draw walks those lists, opaque before transparent. Prepare appends without
 * emptying, so running it twice without Clear would queue parts twice. The queue holds plain
 * pointers, so objects and their models must stay alive until Draw is done.
 */
#include "engine/core/sim/DrawQueue.h"

#include "engine/core/MathOps.h"
#include "engine/core/sim/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace {

// Shared by all queues and read during Draw, so a change also affects queues already prepared.
DrawQueue::RenderMethod g_RenderMethod = DrawQueue::RENDER_BY_PASSES;

} // namespace

void DrawQueue::SetRenderMethod(RenderMethod method)
{
    g_RenderMethod = method;
}

DrawQueue::RenderMethod DrawQueue::GetRenderMethod()
{
    return g_RenderMethod;
}

void DrawQueue::Clear()
{
    m_Objects.clear();
    m_Opaque.clear();
    m_Transparent.clear();
}

void DrawQueue::Add(SceneObject* object)
{
    if (object)
        m_Objects.push_back(object);
}

// With a draw distance of 100 the fade starts at 80: 90 gives 0.5, and 100 or more gives 0. The
// early return also keeps a distance and draw distance of 0 from dividing zero by zero.
float DrawQueue::ComputeFade(float distance, float drawDistance)
{
    const double D = drawDistance;
    const double near = D - 0.2 * D;
    if (distance <= near)
        return 1.0f;
    return ClampFloat(static_cast<float>(1.0 - (distance - near) / (0.2 * D)), 0.0f, 1.0f);
}

void DrawQueue::Prepare(const SceneRenderContext& context)
{
    for (size_t i = 0; i < m_Objects.size(); ++i) {
        SceneObject* object = m_Objects[i];
        const Vec3& c = object->m_WorldSphere.center;
        const Vec3& cam = context.m_CameraPos;
        const double dx = static_cast<double>(c.x) - cam.x;
        const double dy = static_cast<double>(c.y) - cam.y;
        const double dz = static_cast<double>(c.z) - cam.z;
        const double dsq = dx * dx + dy * dy + dz * dz;
        const float d = static_cast<float>(std::sqrt(dsq));
        // The model takes the squared distance, while the fade and the sort take the plain one.
        // The level is selected before AddParts reads the model's parts.
        if (object->m_Model.m_pModel)
            object->m_Model.m_pModel->SelectLod(static_cast<float>(dsq));
        object->m_Fade = ComputeFade(d, object->m_DrawDistance);
        AddParts(object, static_cast<int>(i), d);
    }
    // Farthest first; equal distances keep the order they were queued in.
    std::stable_sort(m_Transparent.begin(), m_Transparent.end(),
                     [](const Item& a, const Item& b) { return a.distance > b.distance; });
}

void DrawQueue::AddParts(SceneObject* object, int order, float distance)
{
    ISceneModel* model = object->m_Model.m_pModel;
    if (!model)
        return;
    const int parts = model->GetPartCount();
    for (int part = 0; part < parts; ++part) {
        if (!model->IsPartEnabled(part))
            continue;
        const Item item{object, part, order, distance};
        if (model->IsPartBlended(part)) {
            m_Transparent.push_back(item);
            continue;
        }
        ISceneEffect* effect = model->GetPartEffect(part);
        auto list = std::find_if(m_Opaque.begin(), m_Opaque.end(),
                                 [&](const EffectList& l) { return l.effect == effect; });
        if (list == m_Opaque.end()) {
            m_Opaque.push_back(EffectList{effect, {}});
            // push_back may move the storage, so the iterator is taken afresh.
            list = m_Opaque.end() - 1;
        }
        list->items.push_back(item);
    }
}

void DrawQueue::Draw(const SceneRenderContext& context, EffectParams* params)
{
    if (!context.m_pDevice)
        return;
    for (SceneObject* object : m_Objects)
        if (object->m_Model.m_pModel)
            object->m_Model.m_pModel->PrepareDraw(params);
    for (EffectList& list : m_Opaque) {
        // Parts without an effect were gathered under null and are not drawn.
        if (!list.effect)
            continue;
        // An object added twice has two order values, so no two items from one Prepare tie and an
        // unstable sort is enough.
        std::sort(list.items.begin(), list.items.end(), [](const Item& a, const Item& b) {
            return a.order != b.order ? a.order < b.order : a.part < b.part;
        });
        if (g_RenderMethod == RENDER_BY_PASSES) {
            DrawByPasses(*list.effect, list.items);
        } else {
            for (const Item& item : list.items)
                DrawByMeshes(*list.effect, item);
        }
    }
    // Drawn one by one whatever the render method, since grouping by effect would break the
    // far-to-near order.
    for (const Item& item : m_Transparent) {
        ISceneEffect* effect = item.object->m_Model.m_pModel->GetPartEffect(item.part);
        if (effect)
            DrawByMeshes(*effect, item);
    }
}

// Two passes over three parts make one Begin, two BeginPass and six draws. Parameters are bound
// again for each draw because the part changes inside an open pass.
void DrawQueue::DrawByPasses(ISceneEffect& effect, const std::vector<Item>& items)
{
    const int passes = effect.Begin();
    for (int pass = 0; pass < passes; ++pass) {
        effect.BeginPass(pass);
        for (const Item& item : items) {
            ISceneModel* model = item.object->m_Model.m_pModel;
            model->BindPartParams(item.part);
            effect.ApplyParams();
            model->DrawPart(item.part);
        }
        effect.EndPass();
    }
    effect.End();
}

// The part stays the same throughout, so one bind before Begin serves every pass.
void DrawQueue::DrawByMeshes(ISceneEffect& effect, const Item& item)
{
    ISceneModel* model = item.object->m_Model.m_pModel;
    model->BindPartParams(item.part);
    const int passes = effect.Begin();
    for (int pass = 0; pass < passes; ++pass) {
        effect.BeginPass(pass);
        effect.ApplyParams();
        model->DrawPart(item.part);
        effect.EndPass();
    }
    effect.End();
}
