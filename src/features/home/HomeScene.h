#pragma once
// The "Home" scene built in code: its camera, the sky, the building container, the controller
// with its building view; and the templates of the buildings, the placeholder and the flower.
namespace Kestro::Home {

struct HomeScene {
    // The flower's spin and throw, authored on its template.
    static constexpr float SpinStrength = 40.0f;
    static constexpr float SpinFrequency = 10.0f;
    static constexpr float LeanSeconds = 0.1f;
    static constexpr float ThrowCycle = 0.12f;
    static constexpr float PetalOnLength = 0.3f;
    static constexpr float PetalOffLength = 0.5f;
    // Petals each building part takes.
    static constexpr int PetalsPerPart = 10;

    static void RegisterTemplates();
    static void Build();
};

}  // namespace Kestro::Home
