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

    // Registers the buildings', placeholder's, petal's and flower's templates, the lives widgets,
    // the currency bar, "PanelBuilding" and the home panels; a second call replaces them.
    static void RegisterTemplates();
    // Makes the scene's objects in the active scene; the templates must be registered first.
    // Each call makes a new set.
    static void Build();
};

}  // namespace Kestro::Home
