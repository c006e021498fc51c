#include "engine/render/Model.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/XFile.h"

#include <epoxy/gl.h>
#include <strings.h>

#include <cmath>

namespace {

// The row's length, and the row made unit length (left alone when zero).
double NormalizeRow(float* row)
{
    double length = std::sqrt(double(row[0]) * row[0] + double(row[1]) * row[1] + double(row[2]) * row[2]);
    if (length > 0.0)
        for (int i = 0; i < 3; ++i)
            row[i] = float(row[i] / length);
    return length;
}

void CrossRows(float* out, const float* a, const float* b)
{
    float x = float(double(a[1]) * b[2] - double(a[2]) * b[1]);
    float y = float(double(a[2]) * b[0] - double(a[0]) * b[2]);
    float z = float(double(a[0]) * b[1] - double(a[1]) * b[0]);
    out[0] = x, out[1] = y, out[2] = z;
}

// The frame matrix with its scale removed: rows 0 and 1 made unit length, row 2
// their cross product, row 1 made square to both.
void ReadFrameMatrix(const XObject& object, NamedFrame& frame, const std::string& fileName)
{
    Mat4 m;
    if (object.m_Numbers.size() < 16) {
        frame.GetToParentMatrix() = m;
        return;
    }
    for (int i = 0; i < 16; ++i)
        m.m[i] = float(object.m_Numbers[size_t(i)]);
    double length0 = NormalizeRow(&m.m[0]);
    double length1 = NormalizeRow(&m.m[4]);
    double length2 = std::sqrt(double(m.m[8]) * m.m[8] + double(m.m[9]) * m.m[9] + double(m.m[10]) * m.m[10]);
    CrossRows(&m.m[8], &m.m[0], &m.m[4]);
    NormalizeRow(&m.m[8]);
    CrossRows(&m.m[4], &m.m[8], &m.m[0]);
    if (std::fabs(length0 - 1.0) > Model::kScaleTolerance ||
        std::fabs(length1 - 1.0) > Model::kScaleTolerance ||
        std::fabs(length2 - 1.0) > Model::kScaleTolerance)
        LogWarning("REMOVED scaling <%.1f,%.1f,%.1f> @ %s:%s\n", length0, length1, length2, fileName.c_str(),
                   frame.m_Name.c_str());
    frame.GetToParentMatrix() = m;
}

} // namespace

ModelMeshList::~ModelMeshList()
{
    SetEffect(nullptr);
}

Mesh* ModelMeshList::GetMesh(int slot) const
{
    if (slot >= 0 && size_t(slot) < m_Lods.size() && m_Lods[size_t(slot)])
        return m_Lods[size_t(slot)].get();
    return m_Lods.size() > 1 ? m_Lods[1].get() : nullptr;
}

void ModelMeshList::SetEffect(ShaderEffect* effect)
{
    if (effect)
        effect->AddRef();
    SafeRelease(m_pEffect);
    m_pEffect = effect;
}

Model::Model() = default;

Model::~Model()
{
    Unload();
}

void Model::Unload()
{
    m_MeshLists.clear();
    m_Frames.clear();
    m_Root.GetToParentMatrix() = Mat4();
    m_FileName.clear();
    m_bLoaded = false;
}

bool Model::Load(const char* fileName, bool loadLODs)
{
    Unload();
    if (!fileName) {
        LogWarning("Model::Load: no file name\n");
        return false;
    }
    MemoryFile* file = nullptr;
    if (!LoadDataFile(fileName, file)) {
        LogWarning("[%s] Model load failed.\n", fileName);
        return false;
    }
    bool ok = LoadFromMemory(fileName, reinterpret_cast<const char*>(file->GetData()), file->GetSize());
    file->Release();
    return ok;
}

bool Model::LoadFromMemory(const char* name, const char* data, size_t size)
{
    Unload();
    m_FileName = name ? name : "";
    std::vector<XObject> objects;
    std::string error;
    bool ok = ReadXFile(data, size, objects, error);
    for (size_t i = 0; ok && i < objects.size(); ++i)
        ok = ReadObject(objects[i], objects, &m_Root, error);
    if (!ok) {
        LogWarning("Model: %s: %s\n", m_FileName.c_str(), error.c_str());
        LogWarning("[%s] Model load failed.\n", m_FileName.c_str());
        Unload();
        return false;
    }
    m_Root.UpdateWorld();
    m_bLoaded = true;
    return true;
}

bool Model::ReadObject(const XObject& object, const std::vector<XObject>& file, NamedFrame* parent,
                       std::string& error)
{
    if (object.m_Template == "Frame") {
        auto frame = std::make_unique<NamedFrame>();
        frame->m_Name = object.m_Name;
        frame->SetParent(parent);
        NamedFrame* current = frame.get();
        m_Frames.push_back(std::move(frame));
        for (const XObject& child : object.m_Children)
            if (!ReadObject(child, file, current, error))
                return false;
        return true;
    }
    if (object.m_Template == "FrameTransformMatrix") {
        ReadFrameMatrix(object, *parent, m_FileName);
        return true;
    }
    if (object.m_Template == "Mesh") {
        auto mesh = std::make_unique<Mesh>();
        if (!mesh->LoadFromXof(m_FileName.c_str(), int(m_MeshLists.size()), XFileObject{&object, &file},
                               false)) {
            error = "mesh " + object.m_Name + " does not load";
            return false;
        }
        mesh->SetFrame(parent);
        auto list = std::make_unique<ModelMeshList>();
        list->m_Lods.push_back(std::move(mesh));
        list->m_pFrame = parent;
        m_MeshLists.push_back(std::move(list));
        return true;
    }
    return true; // other templates carry nothing a model uses yet
}

NamedFrame* Model::FindFrame(const char* name, unsigned logLevel)
{
    if (name) {
        for (const auto& frame : m_Frames)
            if (strcasecmp(frame->m_Name.c_str(), name) == 0)
                return frame.get();
    }
    LogWarningLevel(logLevel, "[%s] Requested frame does not exist (%s).\n", m_FileName.c_str(),
                    name ? name : "");
    return nullptr;
}
