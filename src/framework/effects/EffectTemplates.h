#pragma once
// The effects' templates, built from content: the table "Effects/EffectTemplates" describes
// each effect (its resource path, the particle system on its root, the systems of its child
// objects, whether it carries a ParticleEmitter), and Register makes one template of each
// under its path. Start-up registers them before anything warms the effects.
#include <string>
#include <vector>

#include "framework/serialization/MemberTable.h"
#include "platform/anim/ParticleSystem.h"

namespace Kestro::Services {

struct EffectBurstData {
    float time = 0.0f;
    int count = 0;

    static const Json::MemberTable<EffectBurstData>& JsonMembers();
};

struct EffectSystemData {
    std::string name;  // the child object's name; unused for the root
    float duration = 1.0f;
    bool looping = false;
    float startLifetime = 1.0f;
    float startSpeed = 1.0f;
    float startSize = 1.0f;
    std::string startColor = "#FFFFFFFF";
    bool playOnAwake = true;
    int maxParticles = 100;
    float rateOverTime = 0.0f;
    std::vector<EffectBurstData> bursts;
    bool colorOverLifetime = false;

    // Sets a particle system up as described; a colour that does not parse is a DecodeError.
    void ApplyTo(engine::ParticleSystem& system) const;
    static const Json::MemberTable<EffectSystemData>& JsonMembers();
};

struct EffectTemplateData {
    std::string path;
    EffectSystemData system;
    std::vector<EffectSystemData> children;
    bool emitter = false;

    static const Json::MemberTable<EffectTemplateData>& JsonMembers();
};

struct EffectTemplates {
    static constexpr const char* TablePath = "Effects/EffectTemplates";

    // Reads the table; a missing or malformed table is a Json::DecodeError naming it.
    static std::vector<EffectTemplateData> Read(const std::string& tablePath = TablePath);
    // Registers every effect of the table as a template under its path; a path registered before is
    // replaced. The templates copy what they are given; the table is read once per call.
    static void Register(const std::string& tablePath = TablePath);
    static void Register(const EffectTemplateData& effect);
};

}  // namespace Kestro::Services
