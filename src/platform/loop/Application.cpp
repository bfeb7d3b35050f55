#include "platform/loop/Application.h"

namespace engine {

namespace {
bool g_development = false;
}

bool Application::IsDevelopment() { return g_development; }
void Application::SetDevelopment(bool development) { g_development = development; }

}  // namespace engine
