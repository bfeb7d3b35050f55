#pragma once
// Materials, per-renderer property blocks and the renderers that show meshes. Nothing is drawn
// headless: these hold what a draw would use, so the game's settings can be read back.
//
//   MaterialPropertyBlock block;
//   renderer->GetPropertyBlock(block);
//   block.SetVector(Shader::PropertyToID("_BaseMap_ST"), {1, 1, 0.2f, 0});
//   renderer->SetPropertyBlock(block);
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/DrawChanges.h"
#include "platform/core/Object.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Vector.h"

namespace engine {

struct Shader {
    // A stable id of a shader property name (the same hash as animator state names).
    static int PropertyToID(std::string_view name);
};

// Named shader values: floats, vectors and colours, each property holding one kind.
class MaterialProperties {
public:
    using Value = std::variant<float, Vector4, Color>;

    void SetFloat(int id, float value) { Set(id, value); }
    void SetVector(int id, Vector4 value) { Set(id, value); }
    void SetColor(int id, const Color& value) { Set(id, value); }
    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    void SetVector(std::string_view name, Vector4 value) { SetVector(Shader::PropertyToID(name), value); }
    void SetColor(std::string_view name, const Color& value) { SetColor(Shader::PropertyToID(name), value); }

    bool HasProperty(int id) const { return Find(id) != nullptr; }
    // The value when the property is set and of that kind.
    std::optional<float> GetFloat(int id) const { return Get<float>(id); }
    std::optional<Vector4> GetVector(int id) const { return Get<Vector4>(id); }
    std::optional<Color> GetColor(int id) const { return Get<Color>(id); }
    bool IsEmpty() const { return count_ == 0; }
    void Clear() {
        if (count_ == 0) return;
        count_ = 0;
        more_.clear();
        Changed();
    }
    bool SameValues(const MaterialProperties& other) const {
        if (count_ != other.count_) return false;
        for (size_t i = 0; i < count_; ++i)
            if (At(i) != other.At(i)) return false;
        return true;
    }

private:
    using Entry = std::pair<int, Value>;
    // A handful of properties at most: a flat list is cheaper to search and, above all, to copy
    // in and out of a renderer than a hashed map. The first few lie inline, so a block copied out
    // of a renderer, changed and copied into others allocates nothing.
    static constexpr size_t InlineCount = 4;
    const Entry& At(size_t i) const { return i < InlineCount ? inline_[i] : more_[i - InlineCount]; }
    Entry& At(size_t i) { return i < InlineCount ? inline_[i] : more_[i - InlineCount]; }
    const Value* Find(int id) const {
        for (size_t i = 0; i < count_; ++i)
            if (const Entry& e = At(i); e.first == id) return &e.second;
        return nullptr;
    }
    void Set(int id, Value value) {
        for (size_t i = 0; i < count_; ++i)
            if (Entry& e = At(i); e.first == id) {
                if (e.second == value) return;
                e.second = value;
                Changed();
                return;
            }
        if (count_ < InlineCount)
            inline_[count_] = {id, value};
        else
            more_.emplace_back(id, value);
        ++count_;
        Changed();
    }
    // A material's values show in every renderer that has it, whatever tree; a block's only once
    // a renderer takes it, which tells its own tree.
    void Changed() const { shared_ ? DrawChanges::BumpShared() : DrawChanges::Bump(); }
    template <class T>
    std::optional<T> Get(int id) const {
        const Value* v = Find(id);
        if (v == nullptr) return std::nullopt;
        if (const T* t = std::get_if<T>(v)) return *t;
        return std::nullopt;
    }
    std::array<Entry, InlineCount> inline_{};
    std::vector<Entry> more_;
    size_t count_ = 0;

protected:
    bool shared_ = false;
};

// A shared material: what every renderer using it shows unless its property block overrides it.
class Material : public MaterialProperties {
public:
    explicit Material(std::string name = {}) : name_(std::move(name)) { shared_ = true; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // "_Color", the material's main colour; white until set.
    Color GetMainColor() const;
    void SetMainColor(const Color& color);

private:
    std::string name_;
};

// Per-renderer overrides of the material's values, copied in and out of a renderer.
class MaterialPropertyBlock : public MaterialProperties {};

class Renderer : public Behaviour {
public:
    // The material shared with every renderer that has it.
    const std::shared_ptr<Material>& SharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(std::shared_ptr<Material> material) {
        if (sharedMaterial_ != material) DrawChanges::Bump(this);
        sharedMaterial_ = std::move(material);
        ownMaterial_.reset();
    }
    // The renderer's own material: a copy of the shared one, made on first use.
    Material& GetMaterial();

    // Copies the renderer's block into `block` (empty when it has none).
    void GetPropertyBlock(MaterialPropertyBlock& block) const { block = block_; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) {
        if (block_.SameValues(block)) return;
        block_ = block;
        DrawChanges::Bump(this);
    }
    bool HasPropertyBlock() const { return !block_.IsEmpty(); }
    // What a draw would use for a vector: the block's value, else the material's.
    std::optional<Vector4> ResolvedVector(int id) const;
    // What a draw would use for a colour: the block's value, else the material's; none when neither has it.
    std::optional<Color> ResolvedColor(int id) const;

private:
    std::shared_ptr<Material> sharedMaterial_;
    std::shared_ptr<Material> ownMaterial_;
    MaterialPropertyBlock block_;
};

class MeshRenderer : public Renderer {};

// Names the mesh its object's renderer shows; meshes are made in code, looked up by this path.
class MeshFilter : public Component {
public:
    const std::string& Mesh() const { return mesh_; }
    void SetMesh(std::string path) { DrawChanges::Set(mesh_, std::move(path), this); }

private:
    std::string mesh_;
};

// A mesh deformed by bones; drawn like a mesh here.
class SkinnedMeshRenderer : public Renderer {};

}  // namespace engine
