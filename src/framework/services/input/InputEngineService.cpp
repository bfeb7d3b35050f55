/*
 * Owns the mouse, keyboard and gamepad controllers and answers their raw reads from the engine.
 * Each pre-update event first updates the players' actions, whose controllers call back into the
 * raw reads here, and then gives the gamepad poll its turn. A gamepad's position in the list goes
 * into its key codes and axis names, so a disconnected one is disabled, not removed, and the
 * others keep their numbers.
 */
#include "framework/services/input/InputEngineService.h"

#include <fmt/format.h>
#include <algorithm>

#include "framework/logging/Log.h"
#include "framework/services/container/ServiceCache.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "framework/services/eventbus/IEventBusService.h"
#include "platform/input/Input.h"
#include "platform/loop/WallClock.h"

namespace Kestro::Services {

using namespace InputHandler;

// ---- InputService ----

void InputService::Load() {
    // Both controllers exist before Initialize, whose gamepad poll can fire connection events to
    // handlers that ask for them. Subscribing comes last, so no frame tick arrives half way
    // through the setup.
    mouse = std::make_unique<MouseController>(*this);
    keyboard = std::make_unique<KeyboardController>(*this);
    Initialize();
    IServiceEventBusExtensions::EventSubscribe<TimeHandler::TimePreUpdateEvent>(
        this, EventAction<TimeHandler::TimePreUpdateEvent>::Bind<&InputService::OnPreUpdate>(this));
}

void InputService::OnPreUpdate(TimeHandler::TimePreUpdateEvent e) {
    // Copied: an action's event handlers may change the players.
    auto current = players;
    // The copied shared pointers also keep each player alive until the loop ends, even if a
    // handler drops it from the list. Null players and actions of other types are skipped.
    for (const auto& player : current)
        if (player)
            for (IInputAction* action : player->Actions())
                if (auto* bindable = dynamic_cast<InputAction*>(action)) bindable->Update(e.DeltaTime);
    // Polling follows the actions, so a gamepad found now is first read by them in the next frame.
    Update();
}

void InputService::ConnectGamepad(const std::string& gamepadId) {
    if (gamepadId.empty()) return;
    // The name is the identity: a new entry is added only when this search finds none, so each
    // name appears once.
    for (const auto& pad : gamepads) {
        if (pad->Id() != gamepadId) continue;
        if (pad->Enabled()) return;
        pad->SetEnabled(true);
        ServiceCache::EventBus().Fire(InputGamepadConnectedEvent{pad.get()});
        // Returns straight after firing because a handler may connect another gamepad, and growing
        // the vector would invalidate this loop.
        return;
    }
    gamepads.push_back(std::make_shared<GamepadController>(gamepadId, *this));
    ServiceCache::EventBus().Fire(InputGamepadConnectedEvent{gamepads.back().get()});
}

void InputService::DisconnectGamepad(const std::string& gamepadId) {
    for (const auto& pad : gamepads) {
        if (pad->Id() != gamepadId) continue;
        // Already disabled gamepads fire nothing, so the poll can report the same missing name
        // again without repeating the event.
        if (pad->Enabled()) {
            pad->SetEnabled(false);
            ServiceCache::EventBus().Fire(InputGamepadDisconnectedEvent{pad.get()});
        }
        return;
    }
}

// Compares addresses, not names, and counts disabled entries too: with a disabled first gamepad,
// the second still gets 2.
int InputService::GamepadIndex(const IGamepadController& gamepad) const {
    for (size_t i = 0; i < gamepads.size(); ++i)
        if (gamepads[i].get() == &gamepad) return static_cast<int>(i) + 1;
    return 0;
}

// ---- InputEngineService ----

std::int64_t InputEngineService::NowMicroseconds() { return engine::WallClock::UtcNow().Ticks() / 10; }

void InputEngineService::PollGamepads() {
    for (const std::string& name : engine::Input::GetJoystickNames()) ConnectGamepad(name);
}

void InputEngineService::Initialize() {
    // Starts the interval at the first poll, so the next one comes about 2 seconds later.
    intervalStart_ = NowMicroseconds();
    PollGamepads();
}

void InputEngineService::Update() {
    // The subtraction is done in integers, since a float could not hold a full timestamp to the
    // microsecond. A difference of 2,500,000 becomes 2.5 seconds.
    const float elapsed = static_cast<float>(NowMicroseconds() - intervalStart_) / 1'000'000.0f;
    if (elapsed < UPDATE_INTERVAL) return;
    intervalStart_ = NowMicroseconds();
    const std::vector<std::string> names = engine::Input::GetJoystickNames();
    for (const std::string& name : names) ConnectGamepad(name);
    // Copied because handlers of the disconnect event may connect gamepads and so change the list
    // during the loop.
    auto current = gamepads;
    for (const auto& pad : current)
        if (std::find(names.begin(), names.end(), pad->Id()) == names.end()) DisconnectGamepad(pad->Id());
}

bool InputEngineService::GetMouseHeldRaw(MouseButton button) {
    if (button == MouseButton::None) return false;
    return engine::Input::GetKey(static_cast<int>(button));
}

bool InputEngineService::GetKeyboardHeldRaw(KeyboardKey key) {
    const int code = static_cast<int>(key);
    if (key == KeyboardKey::None || code >= 400) return false;
    return engine::Input::GetKey(code);
}

// Translates the logical button and passes it to the raw overload; a subclass changes the bindings
// by overriding MapButton.
bool InputEngineService::GetGamepadButtonHeldRaw(const IGamepadController& gamepad, GamepadButton button) {
    return GetGamepadButtonHeldRaw(gamepad, MapButton(button));
}

bool InputEngineService::GetGamepadButtonHeldRaw(const IGamepadController& gamepad, GamepadButtonRaw button) {
    if (button == GamepadButtonRaw::None) return false;
    // Each gamepad spans 20 key codes: raw button 1 is 1 + 20 + 329 = 350 on gamepad 1 and 370 on
    // gamepad 2.
    return engine::Input::GetKey(static_cast<int>(button) + 20 * GamepadIndex(gamepad) + 329);
}

float InputEngineService::GetGamepadAxisRaw(const IGamepadController& gamepad, GamepadAxis axis) {
    return GetGamepadAxisRaw(gamepad, MapAxis(axis));
}

float InputEngineService::GetGamepadAxisRaw(const IGamepadController& gamepad, GamepadAxisRaw axis) {
    const int number = static_cast<int>(axis);
    const int index = GamepadIndex(gamepad);
    if (axis == GamepadAxisRaw::None || index == 0 || number <= 0) return 0.0f;
    try {
        // Raw axis 3 of the second gamepad is read as "Axis3_2".
        return engine::Input::GetAxisRaw(fmt::format("Axis{}_{}", number, index));
    } catch (const std::exception& e) {
        // The exception stops here, so a failing axis does not end the frame's update of the other
        // actions.
        Log::Exception(e.what(), std::current_exception());
        return 0.0f;
    }
}

void InputEngineService::GetGamepadAxisRawRaw(const IGamepadController& gamepad, GamepadAxis axis, float& x, float& y) {
    x = 0.0f;
    y = 0.0f;
    if (!IsTwoDimensional(axis)) return;
    GamepadAxisRaw horizontal = GamepadAxisRaw::None;
    GamepadAxisRaw vertical = GamepadAxisRaw::None;
    MapAxis2D(axis, horizontal, vertical);
    x = GetGamepadAxisRaw(gamepad, horizontal);
    // The vertical reading is flipped: 0.7 from the engine comes out as -0.7. A zero may become
    // -0.0, which still compares equal to 0.
    y = -GetGamepadAxisRaw(gamepad, vertical);
}

int InputEngineService::GetGamepadKeyCodeOffset(const IGamepadController& gamepad) const {
    // Agrees with the button formula above for raw button 1, so the two constants must change
    // together.
    return 20 * GamepadIndex(gamepad) + 330;
}

}  // namespace Kestro::Services
