#pragma once
// What the game may ask of the running application.
namespace engine {

class Application {
public:
    // The development environment: extra log detail, test ads. Off unless the launcher turns it on.
    static bool IsDevelopment();
    static void SetDevelopment(bool development);
};

}  // namespace engine
