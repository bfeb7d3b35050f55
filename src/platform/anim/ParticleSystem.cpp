/*
 * Runs a particle simulation on the CPU: Step ages and moves the live particles, removes the
 * expired ones, emits new ones for the time covered, and then settles whether the system has
 * stopped. Two flags carry the state: emitting_ ends first, and playing_ follows in a Step that
 * finds no particles left. Play, Stop, Clear and IsAlive go through Family to reach child systems,
 * while Step and Emit act on one system. Changes to the particles bump DrawChanges.
 */
#include "platform/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/DrawChanges.h"
#include "platform/core/Transform.h"
#include "platform/loop/Time.h"

namespace engine {

// ---- Gradient ----

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    // A stable sort keeps keys with equal times in the order given, so two keys at one time make a
    // hard step from the first to the second.
    std::stable_sort(colorKeys.begin(), colorKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
}

namespace {
// The value between the keys around t; Get reads a key's value, Mix blends two.
template <class K, class V, class Get, class Mix>
V Blend(const std::vector<K>& keys, float t, V fallback, Get get, Mix mix) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const K& a = keys[i];
        const K& b = keys[i + 1];
        if (t > b.time) continue;
        float span = b.time - a.time;
        // With keys at 0.2 and 0.6, t = 0.3 gives f = 0.25; the span test avoids dividing by zero.
        float f = span > 0.0f ? (t - a.time) / span : 1.0f;
        return mix(get(a), get(b), f);
    }
    return get(keys.back());
}
}  // namespace

// Colour and alpha are blended from separate key lists, so their keys need not line up.
Color Gradient::Evaluate(float time) const {
    float t = Mathf::Clamp01(time);
    Color rgb = Blend(
        colorKeys_, t, Color::white(), [](const GradientColorKey& k) { return k.color; },
        [](const Color& a, const Color& b, float f) { return Color::LerpUnclamped(a, b, f); });
    float alpha = Blend(
        alphaKeys_, t, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
        [](float a, float b, float f) { return a + (b - a) * f; });
    return {rgb.r, rgb.g, rgb.b, alpha};
}

// ---- ParticleSystem ----

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) const {
    // The const_cast lets const callers such as IsAlive share this list with the methods that
    // change the systems.
    if (!withChildren || gameObject() == nullptr) return {const_cast<ParticleSystem*>(this)};
    auto all = gameObject()->GetComponentsInChildren<ParticleSystem>(true);
    // Systems below inactive objects sit the call out; this one always takes part.
    std::vector<ParticleSystem*> out{const_cast<ParticleSystem*>(this)};
    for (ParticleSystem* ps : all)
        if (ps != this && ps->gameObject()->ActiveInHierarchy()) out.push_back(ps);
    return out;
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren)) {
        if (ps->IsDestroyed() || ps->gameObject() == nullptr || !ps->gameObject()->ActiveInHierarchy()) continue;
        // A system whose emission has ended but whose particles still live gets past this test:
        // its cycle restarts and the old particles stay.
        if (ps->playing_ && ps->emitting_) continue;
        ps->time_ = 0.0f;
        ps->rateCarry_ = 0.0f;
        ps->playing_ = true;
        ps->emitting_ = true;
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* ps : Family(withChildren)) {
        // playing_ is left alone, so the stop is completed, with its hook and stop action, by a
        // later Step that finds no particles, even when they are cleared here.
        ps->emitting_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps->ClearParticles();
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren)) ps->ClearParticles();
}

void ParticleSystem::ClearParticles() {
    // Clearing an empty system changes nothing, so it does not bump DrawChanges.
    if (particles_.empty()) return;
    particles_.clear();
    DrawChanges::Bump(this);
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    for (ParticleSystem* ps : Family(withChildren))
        if (ps->playing_ || !ps->particles_.empty()) return true;
    return false;
}

void ParticleSystem::Emit(int count) { Emit(EmitParams{}, count); }

void ParticleSystem::Emit(const EmitParams& params, int count) {
    for (int i = 0; i < count; ++i) AddParticle(params);
}

void ParticleSystem::AddParticle(const EmitParams& params) {
    // Particles over the cap are dropped silently: with a cap of 10 and 8 alive, Emit(5) adds 2.
    if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
    Particle p;
    const Transform* t = transform();
    p.position = params.position ? *params.position : (t ? t->Position() : Vector3::zero());
    p.origin = p.position;
    // startSpeed scales just the default direction; a velocity given in params is used as it is.
    p.velocity = params.velocity ? *params.velocity : (t ? t->Up() : Vector3::up()) * main.startSpeed;
    p.startColor = params.startColor ? *params.startColor : main.startColor;
    p.startSize = params.startSize ? *params.startSize : main.startSize;
    p.lifetime = params.startLifetime ? *params.startLifetime : main.startLifetime;
    particles_.push_back(p);
    DrawChanges::Bump(this);
}

Color ParticleSystem::CurrentColor(const Particle& particle) const {
    if (!colorOverLifetime.enabled) return particle.startColor;
    // A particle without a positive lifetime reads the end of the gradient.
    float f = particle.lifetime > 0.0f ? particle.age / particle.lifetime : 1.0f;
    Color over = colorOverLifetime.color.Evaluate(f);
    const Color& s = particle.startColor;
    return {s.r * over.r, s.g * over.g, s.b * over.b, s.a * over.a};
}

void ParticleSystem::EmitOver(float from, float to) {
    if (!emission.enabled) return;
    for (const Burst& burst : emission.bursts) {
        // The range includes from but not to, so a burst at 0.1 fires once across steps 0 to 0.1
        // and 0.1 to 0.2, in the second. A burst set exactly at the cycle's duration does not
        // fire, as the range ends there at the latest.
        bool crossed = burst.time >= from && burst.time < to;
        if (crossed)
            for (int i = 0; i < burst.count; ++i) AddParticle({});
    }
    if (emission.rateOverTime > 0.0f) {
        // The fraction is carried over so that short steps keep the rate: at 10 per second, two
        // steps of 0.25 give 2 and then 3 particles.
        rateCarry_ += emission.rateOverTime * (to - from);
        auto whole = static_cast<int>(std::floor(rateCarry_));
        rateCarry_ -= static_cast<float>(whole);
        for (int i = 0; i < whole; ++i) AddParticle({});
    }
}

void ParticleSystem::Step(float seconds) {
    // Written as a negated test so that NaN becomes 0 as well as negative values. A step of 0 can
    // still complete a stop.
    if (!(seconds > 0.0f)) seconds = 0.0f;
    // Live particles move and fade every step, and their look reads the public modules.
    if (!particles_.empty()) DrawChanges::Bump(this);
    const Transform* target = attractor.target.Get();
    for (Particle& p : particles_) {
        p.age += seconds;
        if (target != nullptr) {
            float f = p.lifetime > 0.0f ? Mathf::Clamp01(p.age / p.lifetime) : 1.0f;
            // Ease-out: half-way through its life (f = 0.5) a particle has covered 0.75 of the
            // way. The position is worked out afresh from origin, so it follows a moving target.
            float eased = 1.0f - (1.0f - f) * (1.0f - f);
            p.position = p.origin + (target->Position() - p.origin) * eased;
        } else {
            p.position += p.velocity * seconds;
        }
    }
    // Expired particles go before emission, which frees room under maxParticles and lets new ones
    // start at age 0.
    const auto finished =
        static_cast<int>(std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; }));

    if (emitting_) {
        float from = time_;
        float to = time_ + seconds;
        // A long step may run through several cycles of a looping system.
        for (int guard = 0; guard < 1000; ++guard) {
            float end = std::min(to, main.duration);
            if (end > from) EmitOver(from, end);
            if (to < main.duration) {
                time_ = to;
                break;
            }
            if (main.loop && main.duration > 0.0f) {
                to -= main.duration;
                from = 0.0f;
                time_ = 0.0f;
                // The step ended exactly on the cycle's end, so bursts at time 0 wait for the next
                // step.
                if (to <= 0.0f) break;
                continue;
            }
            time_ = main.duration;
            emitting_ = false;
            break;
        }
    }

    // Requiring playing_ makes this true once per play, and particles from Emit on an idle system
    // do not trigger the stop action.
    const bool stopped = playing_ && !emitting_ && particles_.empty();
    if (stopped) playing_ = false;
    if ((finished > 0 || stopped) && onParticlesFinished) {
        // A copy: the listener may replace the hook.
        auto told = onParticlesFinished;
        told(finished);
    }
    // The stop action runs after the hook, since it may disable or destroy the owner.
    if (stopped) OnStopped();
}

void ParticleSystem::OnStopped() {
    GameObject* owner = gameObject();
    if (owner == nullptr) return;
    switch (main.stopAction) {
        case ParticleSystemStopAction::None: break;
        case ParticleSystemStopAction::Disable: owner->SetActive(false); break;
        case ParticleSystemStopAction::Destroy: Object::Destroy(owner); break;
        case ParticleSystemStopAction::Callback: {
            // Listeners may add or remove components while they are told.
            std::vector<Ref<Component>> listeners;
            for (const auto& c : owner->Components())
                if (!c->IsDestroyed() && dynamic_cast<ParticleSystemStopListener*>(c.get()) != nullptr)
                    listeners.emplace_back(c.get());
            for (const auto& ref : listeners)
                if (Component* c = ref.Get()) dynamic_cast<ParticleSystemStopListener*>(c)->OnParticleSystemStopped();
            break;
        }
    }
}

void ParticleSystem::OnEnable() {
    // Children are left out because a child system's own OnEnable reads its own playOnAwake.
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    // An inactive system holds nothing and plays nothing; no notification is sent.
    ClearParticles();
    // Clearing playing_ here keeps a later Step from seeing a stop, so the stop action does not
    // run.
    playing_ = false;
    emitting_ = false;
    time_ = 0.0f;
    rateCarry_ = 0.0f;
}

void ParticleSystem::Update() { Step(main.useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()); }

}  // namespace engine
