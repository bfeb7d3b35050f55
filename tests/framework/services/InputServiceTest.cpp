/*
 * Feeds key codes, axis values and gamepad names to the engine's Input and checks what the input
 * service makes of them: connect events, raw reads and action events. InputFixture subscribes to
 * the bus before Start registers the service, so events sent while it loads are recorded too.
 * Action then gives one action to a player, and each stepped frame lets the service poll and write
 * to the shared trace. The fixture is a template so that the same steps run with the plain
 * service, which maps no gamepad controls, and with one that does.
 */
#include "framework/services/input/InputEngineService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/logging/Log.h"
#include "framework/services/container/ServiceContainer.h"
#include "platform/input/Input.h"
#include "support/FrameEventsWorld.h"
#include "support/ServiceWorld.h"

using namespace Kestro::Services;
using namespace Kestro::InputHandler;
using engine::Input;

namespace {
struct Listener : IService {};

// A platform that maps its gamepad: A is raw button 1, the triggers and sticks raw axes.
class MappedInputService : public InputEngineService {
protected:
    GamepadButtonRaw MapButton(GamepadButton button) const override {
        return button == GamepadButton::A ? GamepadButtonRaw::Button_1 : GamepadButtonRaw::None;
    }
    GamepadAxisRaw MapAxis(GamepadAxis axis) const override {
        // A single axis is mapped here, so GetAxis on D_Pad reads 0 even with this service.
        return axis == GamepadAxis::R_Trigger ? GamepadAxisRaw::Axis3 : GamepadAxisRaw::None;
    }
    // The axis argument is ignored and X and Y are handed out whatever is asked for. Whether an
    // axis may be read as a pair is therefore decided by the caller, not by this mapping.
    void MapAxis2D(GamepadAxis, GamepadAxisRaw& horizontal, GamepadAxisRaw& vertical) const override {
        horizontal = GamepadAxisRaw::AxisX;
        vertical = GamepadAxisRaw::AxisY;
    }
};

// Holds plain pointers and owns nothing: the action belongs to the fixture and must outlive the
// frames that use it. Both getters return copies, so a change to a returned vector does not reach
// the player.
struct Player : IInputPlayer {
    std::vector<IInputAction*> actions;
    std::vector<IController*> controllers;
    std::vector<IInputAction*> Actions() const override { return actions; }
    std::vector<IController*> Controllers() const override { return controllers; }
};

template <class Service>
class InputFixture : public testing_support::FrameEventsFixture<testing_support::ServiceTest> {
protected:
    void SetUp() override {
        // The base goes first because the bus is fetched from the container right after it.
        FrameEventsFixture::SetUp();
        listener = std::make_shared<Listener>();
        auto& bus = ServiceContainer::Get<IEventBusService>();
        // All handlers write to one vector, so the order between different event types can be
        // checked too. A connect is written as "+Pad A", a disconnect as "-Pad A", and action
        // events as plain words.
        bus.Subscribe<InputGamepadConnectedEvent>(
            ObjectLinkHandler<Listener>(listener.get()),
            EventAction<InputGamepadConnectedEvent>([this](auto e) { trace.push_back("+" + e.Controller->Id()); }));
        bus.Subscribe<InputGamepadDisconnectedEvent>(
            ObjectLinkHandler<Listener>(listener.get()),
            EventAction<InputGamepadDisconnectedEvent>([this](auto e) { trace.push_back("-" + e.Controller->Id()); }));
        bus.Subscribe<InputActionPressedEvent>(
            ObjectLinkHandler<Listener>(listener.get()),
            EventAction<InputActionPressedEvent>([this](auto) { trace.push_back("pressed"); }));
        bus.Subscribe<InputActionHeldEvent>(
            ObjectLinkHandler<Listener>(listener.get()),
            EventAction<InputActionHeldEvent>([this](auto) { trace.push_back("held"); }));
        bus.Subscribe<InputActionReleased>(
            ObjectLinkHandler<Listener>(listener.get()),
            EventAction<InputActionReleased>([this](auto) { trace.push_back("released"); }));
    }
    Service& Start(std::vector<std::string> gamepads = {}) {
        // The names must be in place before registration, since the service reads the list while
        // it loads and connects those gamepads at once.
        Input::SetJoystickNames(std::move(gamepads));
        // Registration hands back the service by reference, and the cast recovers the concrete
        // type that tests need for calls such as DisconnectGamepad.
        service = dynamic_cast<Service*>(&ServiceContainer::RegisterService<IInputService, Service>());
        return *service;
    }
    // An action of a player that reads the keyboard, the mouse and every gamepad.
    InputAction& Action() {
        // Start must have run, as service is null until then. The controllers are collected once,
        // so a gamepad that connects later is not among those of this player.
        player = std::make_shared<Player>();
        player->controllers = {service->Keyboard(), service->Mouse()};
        for (const auto& pad : service->Gamepads()) player->controllers.push_back(pad.get());
        action = std::make_unique<InputAction>();
        action->Player = player.get();
        player->actions = {action.get()};
        service->Players().push_back(player);
        // Drops the connect events from loading, so a test that uses an action sees only what
        // follows.
        trace.clear();
        return *action;
    }
    std::shared_ptr<Listener> listener;
    std::vector<std::string> trace;
    Service* service = nullptr;
    std::shared_ptr<Player> player;
    std::unique_ptr<InputAction> action;
};

using InputServiceTest = InputFixture<InputEngineService>;
using MappedInputTest = InputFixture<MappedInputService>;
}  // namespace

TEST_F(InputServiceTest, GamepadsListedAtLoadConnectAndFreeSlotsAreSkipped) {
    InputEngineService& input = Start({"Pad A", "", "Pad B", "Pad A"});
    EXPECT_EQ(trace, (std::vector<std::string>{"+Pad A", "+Pad B"}));
    ASSERT_EQ(input.Gamepads().size(), 2u);
    // The index is the position in the name list, not in Gamepads(): Pad B is the second
    // controller but sits at position 2. The second "Pad A" at position 3 adds neither a
    // controller nor an event.
    EXPECT_EQ(input.GamepadIndex(*input.Gamepads()[1]), 2);
    EXPECT_EQ(input.Mouse()->Id(), "mouse");
    EXPECT_EQ(input.Keyboard()->Id(), "keyboard");
    EXPECT_FLOAT_EQ(input.Gamepads()[0]->Deadzone(), 0.2f);
}

TEST_F(InputServiceTest, TheGamepadListIsReadEveryTwoSecondsOfWallClockTime) {
    InputEngineService& input = Start({"Pad A"});
    trace.clear();
    Input::SetJoystickNames({"Pad B"});
    // A frame lasts 0.02 s, so 99 frames stay just short of the interval and the changed list must
    // not be noticed yet.
    StepFrames(99);  // 1.98 s
    EXPECT_TRUE(trace.empty());
    StepFrame();  // 2 s
    // New names are connected before missing ones are dropped, hence the plus ahead of the minus.
    // The lost controller keeps its place in the list and is only disabled, which lets the same
    // object come back later.
    EXPECT_EQ(trace, (std::vector<std::string>{"+Pad B", "-Pad A"}));
    EXPECT_FALSE(input.Gamepads()[0]->Enabled());

    Input::SetJoystickNames({"Pad A", "Pad B"});
    StepFrames(100);
    EXPECT_EQ(trace.back(), "+Pad A");
    EXPECT_TRUE(input.Gamepads()[0]->Enabled());
    EXPECT_EQ(input.Gamepads().size(), 2u);  // the same controller, with its index
    trace.clear();
    // Another full interval with an unchanged list must send nothing, so the service reports
    // differences and not the list itself.
    StepFrames(100);
    EXPECT_TRUE(trace.empty());
    input.DisconnectGamepad("Pad B");
    // The gamepad is already disabled, so the second call sends no event.
    input.DisconnectGamepad("Pad B");
    EXPECT_EQ(trace, std::vector<std::string>{"-Pad B"});
}

TEST_F(InputServiceTest, RawReadsFollowTheEngineKeyCodes) {
    InputEngineService& input = Start({"Pad A", "Pad B"});
    const GamepadController& first = *input.Gamepads()[0];
    const GamepadController& second = *input.Gamepads()[1];
    struct Case {
        int code;
        std::function<bool()> read;
    };
    // Each gamepad owns 20 codes, starting at 350 + 20 * index. For the first one Button_1 is 350
    // and Button_20 is 369, so the next code, 370, is already Button_1 of the second and the
    // ranges do not overlap.
    const std::vector<Case> cases = {
        {323, [&] { return input.GetMouseHeldRaw(MouseButton::Left); }},
        {325, [&] { return input.GetMouseHeldRaw(MouseButton::Middle); }},
        {97, [&] { return input.GetKeyboardHeldRaw(KeyboardKey::A); }},
        {273, [&] { return input.GetKeyboardHeldRaw(KeyboardKey::UpArrow); }},
        {350, [&] { return input.GetGamepadButtonHeldRaw(first, GamepadButtonRaw::Button_1); }},
        {370, [&] { return input.GetGamepadButtonHeldRaw(second, GamepadButtonRaw::Button_1); }},
        {369, [&] { return input.GetGamepadButtonHeldRaw(first, GamepadButtonRaw::Button_20); }},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.read()) << c.code;
        Input::SetKey(c.code, true);
        EXPECT_TRUE(c.read()) << c.code;
        // Released again so that each case starts with no key down and its first check can fail
        // only through its own code.
        Input::SetKey(c.code, false);
    }
    Input::SetKey(403, true);
    EXPECT_FALSE(input.GetKeyboardHeldRaw(KeyboardKey::OEM3));
    // Even with code 0 held down, the None value of each of the three enums reads as not held, so
    // an empty binding cannot trigger.
    Input::SetKey(0, true);
    EXPECT_FALSE(input.GetKeyboardHeldRaw(KeyboardKey::None));
    EXPECT_FALSE(input.GetMouseHeldRaw(MouseButton::None));
    EXPECT_FALSE(input.GetGamepadButtonHeldRaw(first, GamepadButtonRaw::None));
    EXPECT_EQ(input.GetGamepadKeyCodeOffset(first), 350);
    EXPECT_EQ(input.GetGamepadKeyCodeOffset(second), 370);
}

TEST_F(InputServiceTest, WithoutAMappingGamepadButtonsAndAxesReadNothing) {
    InputEngineService& input = Start({"Pad A"});
    const GamepadController& pad = *input.Gamepads()[0];
    // Holds a range that contains all 20 codes of this gamepad, 350 to 369. The result stays false
    // because the button has no raw counterpart, not because nothing is pressed.
    for (int code = 330; code < 400; ++code) Input::SetKey(code, true);
    Input::SetAxisRaw("Axis1_1", 1.0f);
    EXPECT_FALSE(pad.IsButtonHeld(GamepadButton::A));
    EXPECT_EQ(pad.GetAxis(GamepadAxis::L_Trigger), 0.0f);
    // Starting from 1 shows that the call writes zeros to both outputs instead of leaving them
    // untouched.
    float x = 1.0f, y = 1.0f;
    pad.GetAxisRaw(GamepadAxis::L_Stick, x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST_F(InputServiceTest, NamedAxesAreReadByNumberAndIndexAndAnEngineErrorReadsZero) {
    InputEngineService& input = Start({"Pad A", "Pad B"});
    std::vector<std::string> errors;
    auto keep = std::make_shared<Listener>();
    ServiceContainer::Get<IEventBusService>().Subscribe<LogEvent>(
        ObjectLinkHandler<Listener>(keep.get()),
        EventAction<LogEvent>([&](LogEvent e) { errors.push_back(e.Message); }));
    // The name is built from the axis number and the index plus one, so "Axis3_2" is axis 3 of the
    // gamepad at index 1. "Axis3_1" is left unset, and reading it makes the engine report an
    // error, which the service logs and turns into 0.
    Input::SetAxisRaw("Axis3_2", 0.75f);
    EXPECT_EQ(input.GetGamepadAxisRaw(*input.Gamepads()[1], GamepadAxisRaw::Axis3), 0.75f);
    EXPECT_EQ(input.GetGamepadAxisRaw(*input.Gamepads()[0], GamepadAxisRaw::Axis3), 0.0f);
    EXPECT_EQ(errors, std::vector<std::string>{"Input Axis Axis3_1 is not setup."});
    // This controller is not in the service's list and so has no index to build a name from. It
    // reads 0 without an error, as does the None axis, which is why the log still holds one entry
    // at the end.
    GamepadController stranger("Elsewhere", input);
    EXPECT_EQ(input.GetGamepadAxisRaw(stranger, GamepadAxisRaw::Axis3), 0.0f);
    EXPECT_EQ(input.GetGamepadAxisRaw(*input.Gamepads()[1], GamepadAxisRaw::None), 0.0f);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(MappedInputTest, ADisabledGamepadReadsReleasedAndZeroAndTwoDimensionalAxesOnlyReadRaw) {
    MappedInputService& input = Start({"Pad A"});
    GamepadController& pad = *input.Gamepads()[0];
    // Code 350 is Button_1 of the first gamepad, which this service maps to A.
    Input::SetKey(350, true);
    Input::SetAxisRaw("Axis3_1", 0.6f);
    Input::SetAxisRaw("Axis1_1", 0.5f);
    Input::SetAxisRaw("Axis2_1", 0.25f);
    EXPECT_TRUE(pad.IsButtonHeld(GamepadButton::A));
    EXPECT_EQ(pad.GetAxis(GamepadAxis::R_Trigger), 0.6f);
    EXPECT_EQ(pad.GetAxis(GamepadAxis::D_Pad), 0.0f);
    float x = 0.0f, y = 0.0f;
    pad.GetAxisRaw(GamepadAxis::R_Stick, x, y);
    EXPECT_EQ(x, 0.5f);
    // The vertical axis is turned over on reading: the engine holds 0.25 and the caller gets
    // -0.25. The horizontal value keeps its sign.
    EXPECT_EQ(y, -0.25f);
    // The mapping would offer X and Y for a trigger as well, yet a one-dimensional axis read as a
    // pair gives zeros, and these overwrite the values of the stick.
    pad.GetAxisRaw(GamepadAxis::L_Trigger, x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);

    // The key and the axes stay set in the engine, so the zeros that follow come from the disabled
    // controller alone.
    input.DisconnectGamepad("Pad A");
    EXPECT_FALSE(pad.IsButtonHeld(GamepadButton::A));
    EXPECT_EQ(pad.GetAxis(GamepadAxis::R_Trigger), 0.0f);
    pad.GetAxisRaw(GamepadAxis::R_Stick, x, y);
    EXPECT_EQ(x, 0.0f);
}

TEST_F(InputServiceTest, AnActionHeldThreeFramesFiresPressedHeldHeldThenReleased) {
    Start();
    InputAction& jump = Action();
    jump.keyboardKeys = {KeyboardKey::Space};
    Input::SetKey(32, true);
    std::vector<float> durations;
    for (int i = 0; i < 3; ++i) {
        StepFrame();
        // The press frame counts as 0 and each held frame adds its 0.02 s, giving 0, 0.02 and
        // 0.04. The release sets the duration back to 0.
        durations.push_back(jump.pressedDuration);
    }
    Input::SetKey(32, false);
    StepFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"pressed", "held", "held", "released"}));
    EXPECT_EQ(durations[0], 0.0f);
    EXPECT_FLOAT_EQ(durations[1], 0.02f);
    EXPECT_FLOAT_EQ(durations[2], 0.04f);
    EXPECT_EQ(jump.pressedDuration, 0.0f);
    EXPECT_FALSE(jump.pressed);
}

TEST_F(InputServiceTest, OpposedBindingsCancelOutAndAMouseButtonGivesTheButtonValue) {
    Start();
    InputAction& move = Action();
    move.keyboardKeys = {KeyboardKey::D};
    move.keyboardKeysNegative = {KeyboardKey::A};
    move.mouseButtonsNegative = {MouseButton::Right};
    // Codes 100 and 97 are D and A, bound to opposite directions. Together they cancel to zero,
    // which counts as no press, so no event is sent either.
    Input::SetKey(100, true);
    Input::SetKey(97, true);
    StepFrame();
    EXPECT_FALSE(move.pressed);
    EXPECT_TRUE(trace.empty());
    Input::SetKey(100, false);
    Input::SetKey(97, false);
    // Code 324 is the right mouse button, bound as negative. A value of -1 is a press just as 1
    // would be.
    Input::SetKey(324, true);
    StepFrame();
    EXPECT_TRUE(move.pressed);
    EXPECT_EQ(move.axisValue, -1.0f);
}

TEST_F(InputServiceTest, DisablingAPressedActionReleasesItInTheNextFrame) {
    Start();
    InputAction& fire = Action();
    fire.mouseButtons = {MouseButton::Left};
    Input::SetKey(323, true);
    StepFrame();
    // The mouse button stays down, so the release comes from the disabling alone. The second frame
    // after it shows that the release is sent once.
    fire.Enabled = false;
    StepFrame();
    StepFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"pressed", "released"}));
}

TEST_F(MappedInputTest, GamepadAxesPressAnActionFromTheirDeadZoneOn) {
    Start({"Pad A"});
    InputAction& throttle = Action();
    throttle.gamepadAxis = {GamepadAxis::R_Trigger, GamepadAxis::L_Stick};
    // All three axes get a value first, because reading one that was never set makes the service
    // log an error.
    Input::SetAxisRaw("Axis1_1", 0.0f);
    Input::SetAxisRaw("Axis2_1", 0.0f);
    Input::SetAxisRaw("Axis3_1", 0.1f);  // inside the dead zone
    StepFrame();
    EXPECT_FALSE(throttle.pressed);
    Input::SetAxisRaw("Axis3_1", 0.5f);
    Input::SetAxisRaw("Axis1_1", -0.3f);
    Input::SetAxisRaw("Axis2_1", 0.1f);
    StepFrame();
    EXPECT_TRUE(throttle.pressed);
    EXPECT_EQ(throttle.axisValue, 0.5f);
    EXPECT_EQ(throttle.axisRawValueX, -0.3f);
    // The stick is filtered per direction: -0.3 lies beyond the dead zone of 0.2 and is kept,
    // while the 0.1 on the vertical axis lies inside it and becomes 0.
    EXPECT_EQ(throttle.axisRawValueY, 0.0f);
    EXPECT_EQ(trace, std::vector<std::string>{"pressed"});
}
