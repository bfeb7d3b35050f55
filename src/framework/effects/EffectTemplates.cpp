/*
 * Turns the JSON effect table into engine templates. Member tables map JSON keys to struct fields,
 * Read decodes the text and checks the colours, and Register hands the engine a builder for each
 * effect. The builder holds its own copy of the description and, when run, creates the particle
 * systems through ApplyTo. Reading finishes before the first registration, so a table that fails
 * to decode registers nothing.
 */
#include "framework/effects/EffectTemplates.h"

#include "framework/effects/ParticleEmitter.h"
#include "platform/assets/DataAssets.h"
#include "platform/core/Color.h"
#include "platform/scene/Resources.h"

namespace Kestro::Services {

// The quoted names are the keys used in the content, so renaming one here means changing the table
// too. The function-local static is built on the first call and shared by later ones.
const Json::MemberTable<EffectBurstData>& EffectBurstData::JsonMembers() {
    static const auto table = Json::MemberTable<EffectBurstData>()
                                  .Field("time", &EffectBurstData::time)
                                  .Field("count", &EffectBurstData::count);
    return table;
}

const Json::MemberTable<EffectSystemData>& EffectSystemData::JsonMembers() {
    static const auto table = Json::MemberTable<EffectSystemData>()
                                  .Field("name", &EffectSystemData::name)
                                  .Field("duration", &EffectSystemData::duration)
                                  .Field("looping", &EffectSystemData::looping)
                                  .Field("startLifetime", &EffectSystemData::startLifetime)
                                  .Field("startSpeed", &EffectSystemData::startSpeed)
                                  .Field("startSize", &EffectSystemData::startSize)
                                  .Field("startColor", &EffectSystemData::startColor)
                                  .Field("playOnAwake", &EffectSystemData::playOnAwake)
                                  .Field("maxParticles", &EffectSystemData::maxParticles)
                                  .Field("rateOverTime", &EffectSystemData::rateOverTime)
                                  .ArrayField("bursts", &EffectSystemData::bursts)
                                  .Field("colorOverLifetime", &EffectSystemData::colorOverLifetime);
    return table;
}

const Json::MemberTable<EffectTemplateData>& EffectTemplateData::JsonMembers() {
    static const auto table = Json::MemberTable<EffectTemplateData>()
                                  .Field("path", &EffectTemplateData::path)
                                  .Field("system", &EffectTemplateData::system)
                                  .ArrayField("children", &EffectTemplateData::children)
                                  .Field("emitter", &EffectTemplateData::emitter);
    return table;
}

// The colour is parsed before anything is written, so a failure leaves the system exactly as it
// was.
void EffectSystemData::ApplyTo(engine::ParticleSystem& system) const {
    auto colour = engine::ColorUtility::TryParseHtmlString(startColor);
    if (!colour) throw Json::DecodeError("start colour '" + startColor + "' is not a colour", "startColor");
    system.main.duration = duration;
    system.main.loop = looping;
    system.main.startLifetime = startLifetime;
    system.main.startSpeed = startSpeed;
    system.main.startSize = startSize;
    system.main.startColor = *colour;
    system.main.playOnAwake = playOnAwake;
    system.main.maxParticles = maxParticles;
    system.emission.rateOverTime = rateOverTime;
    // Clearing first makes the described bursts the complete list; applying the same data twice
    // does not double them.
    system.emission.bursts.clear();
    for (const auto& burst : bursts) system.emission.bursts.push_back({burst.time, burst.count});
    // Only the switch is set here, not the gradient. ParticleEmitter::SetupColor later reads this
    // switch to decide whether to recolour the gradient or the start colour.
    system.colorOverLifetime.enabled = colorOverLifetime;
}

std::vector<EffectTemplateData> EffectTemplates::Read(const std::string& tablePath) {
    auto text = engine::DataAssets::LoadText(tablePath);
    // Thrown outside the try block below because it already carries the table's path as its
    // location.
    if (!text) throw Json::DecodeError("the effect table is missing", tablePath);
    // Stands for the root object of the JSON, whose "templates" array holds the effects. It is
    // local because nothing else needs the wrapper.
    struct Table {
        std::vector<EffectTemplateData> templates;
        static const Json::MemberTable<Table>& JsonMembers() {
            static const auto table = Json::MemberTable<Table>().ArrayField("templates", &Table::templates);
            return table;
        }
    };
    // Repeats the parse that ApplyTo does, but discards the result; its purpose is to fail early
    // with the exact place in the table.
    auto checkColour = [](const EffectSystemData& system, const std::string& where) {
        if (!engine::ColorUtility::TryParseHtmlString(system.startColor))
            throw Json::DecodeError("'" + system.startColor + "' is not a colour", where + ".startColor");
    };
    try {
        Table table = Json::Decode<Table>(Json::Parse(*text));
        // Colours are checked here, not when an effect is first made in play.
        for (size_t i = 0; i < table.templates.size(); ++i) {
            const auto& effect = table.templates[i];
            // Indices count from 0, so a bad colour in the second child of the third effect is
            // reported at templates[2].children[1].startColor.
            const std::string at = "templates[" + std::to_string(i) + "]";
            checkColour(effect.system, at + ".system");
            for (size_t c = 0; c < effect.children.size(); ++c)
                checkColour(effect.children[c], at + ".children[" + std::to_string(c) + "]");
        }
        return table.templates;
    } catch (const Json::DecodeError& e) {
        // Errors from parsing, decoding and the colour check know only their place inside the
        // document; this adds which table it was.
        throw e.In(tablePath);
    }
}

void EffectTemplates::Register(const std::string& tablePath) {
    // The vector returned by Read lives until the loop ends, and each builder copies its element,
    // so no template refers to the vector afterwards.
    for (const auto& effect : Read(tablePath)) Register(effect);
}

void EffectTemplates::Register(const EffectTemplateData& effect) {
    // The description is captured by value because the builder can run after the caller's object
    // is gone. Capturing by reference would leave it dangling.
    engine::Resources::RegisterTemplate(effect.path, [effect](engine::GameObject& root) {
        effect.system.ApplyTo(*root.AddComponent<engine::ParticleSystem>());
        // Each child system gets an object of its own directly under the root; children are not
        // nested in one another.
        for (const auto& child : effect.children) {
            engine::GameObject* object = engine::GameObject::Create(child.name);
            object->SetParent(&root);
            child.ApplyTo(*object->AddComponent<engine::ParticleSystem>());
        }
        // Added after all the systems exist, since ParticleEmitter::Awake lists only those it
        // finds at that moment.
        if (effect.emitter) root.AddComponent<Utilities::ParticleEmitter>();
    });
}

}  // namespace Kestro::Services
