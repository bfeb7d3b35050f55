#pragma once
// Particle systems without drawing: particles are counted, aged, moved and coloured on scaled
// game time, once per frame (the component's Update), and the system tells its object when
// the last particle of a played system has died.
//
//   auto* ps = object->AddComponent<ParticleSystem>();
//   ps->main.duration = 0.5f; ps->main.loop = false; ps->main.startLifetime = 0.3f;
//   ps->emission.bursts = {{0.0f, 12}};
//   ps->main.stopAction = ParticleSystemStopAction::Callback;  // listeners on the object are told
//   ps->Play();
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector.h"

namespace engine {

struct GradientColorKey {
    Color color;  // its alpha is not used
    float time = 0.0f;
};
struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
};

// Colour and alpha blended linearly between keys; before the first key and after the last the
// end keys hold. Without keys it reads white.
class Gradient {
public:
    // Keys are kept sorted by time.
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& ColorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphaKeys_; }
    Color Evaluate(float time) const;

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
};

// What a system does once it has stopped (emission over, last particle gone).
enum class ParticleSystemStopAction { None, Disable, Destroy, Callback };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

// Components on a system's object that want the stop notification of the Callback action.
class ParticleSystemStopListener {
public:
    virtual ~ParticleSystemStopListener() = default;
    virtual void OnParticleSystemStopped() = 0;
};

class ParticleSystem : public Behaviour {
public:
    struct MainModule {
        float duration = 5.0f;  // seconds of one emission cycle
        bool loop = true;
        float startLifetime = 5.0f;
        float startSpeed = 5.0f;  // along the object's up axis
        float startSize = 1.0f;
        Color startColor = Color::white();
        int maxParticles = 1000;
        // Plays each time the object becomes active.
        bool playOnAwake = true;
        bool useUnscaledTime = false;
        ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
    };
    struct Burst {
        float time = 0.0f;  // seconds into each cycle
        int count = 0;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;  // particles per second while emitting
        std::vector<Burst> bursts;
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        Gradient color;  // multiplies the start colour over the particle's life
    };
    // Per-emission overrides; what is left empty comes from the modules.
    struct EmitParams {
        std::optional<Vector3> position;  // world
        std::optional<Vector3> velocity;
        std::optional<Color> startColor;
        std::optional<float> startSize;
        std::optional<float> startLifetime;
    };
    // With a live target, each particle glides from where it was born to the target's position
    // over its lifetime (eased out), so it ends its life on the target; without one particles
    // move by their velocity.
    struct AttractorModule {
        Ref<Transform> target;
    };
    struct Particle {
        Vector3 origin;  // where it was born
        Vector3 position;
        Vector3 velocity;
        Color startColor;
        float startSize = 1.0f;
        float lifetime = 1.0f;
        float age = 0.0f;
    };

    MainModule main;
    EmissionModule emission;
    ColorOverLifetimeModule colorOverLifetime;
    AttractorModule attractor;
    // Told after a step in which particles ended their lives (not those cleared), with how many,
    // or in which the system stopped (then perhaps with 0); the system already reads stopped
    // when that was its last particle.
    std::function<void(int finished)> onParticlesFinished;

    // Starts emitting from the start of a cycle; a system that is emitting already goes on.
    // Systems on inactive objects do not play.
    void Play(bool withChildren = true);
    // Ends emission; the particles live out their lives unless cleared too.
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Particles at once, whether or not the system plays; they age like the others.
    void Emit(int count);
    void Emit(const EmitParams& params, int count);
    // Advances this system alone by seconds of its own time (the frame does this by itself).
    void Step(float seconds);

    // From Play until emission has ended and the last particle died.
    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return emitting_; }
    bool IsStopped() const { return !playing_; }
    // Playing or holding particles, with the systems below it when asked.
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // A particle's colour now: its start colour times the colour over lifetime.
    Color CurrentColor(const Particle& particle) const;
    // Seconds into the current cycle.
    float Time() const { return time_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    using Behaviour::Update;

private:
    std::vector<ParticleSystem*> Family(bool withChildren) const;
    void AddParticle(const EmitParams& params);
    void ClearParticles();
    void EmitOver(float from, float to);
    void OnStopped();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0.0f;
    float rateCarry_ = 0.0f;
};

}  // namespace engine
