/*
 * Gives the codes that tie input bindings to the engine, plus small event records that pass an
 * action or a controller to subscribers. Several names may share one number, so converting a
 * number back to a name is ambiguous, while comparing by value treats aliases as equal. The scoped
 * enums do not convert into one another without a cast, which matters because the same number can
 * mean different things in two of them. Zero is None throughout, so a value-initialised code means
 * nothing is bound.
 */
#pragma once
// The input model: the engine's key codes by name, gamepad buttons and axes, and the events of
// input actions and gamepad connections.
#include <cstdint>

namespace Kestro::InputHandler {

// The code tables keep their hand-made layout.
// clang-format off
// The engine's key codes of the mouse buttons.
enum class MouseButton : std::int32_t {
    // Left, Right and Middle are the same values as Button1 to Button3, so a switch can list only
    // one name of each pair.
    None = 0, Left = 323, Right = 324, Middle = 325,
    Button1 = 323, Button2 = 324, Button3 = 325, Button4 = 326, Button5 = 327, Button6 = 328, Button7 = 329,
};

// The engine's key codes.
enum class KeyboardKey : std::int32_t {
    // Keys that type a character carry its ASCII code, letters in lower case: A = 97 is 'a' and
    // Num0 = 48 is '0'.
    None = 0, Backspace = 8, Tab = 9, Return = 13, Pause = 19, Escape = 27, Space = 32, Quote = 39, Comma = 44,
    Minus = 45, Period = 46, Slash = 47, Num0 = 48, Num1 = 49, Num2 = 50, Num3 = 51, Num4 = 52, Num5 = 53,
    Num6 = 54, Num7 = 55, Num8 = 56, Num9 = 57, Semicolon = 59, Equals = 61, LeftBracket = 91, Backslash = 92,
    RightBracket = 93, BackQuote = 96, A = 97, B = 98, C = 99, D = 100, E = 101, F = 102, G = 103, H = 104,
    I = 105, J = 106, K = 107, L = 108, M = 109, N = 110, O = 111, P = 112, Q = 113, R = 114, S = 115, T = 116,
    // Keypad digits are keys of their own, counted from 256: Keypad7 is 256 + 7 = 263, while Num7
    // is 48 + 7 = 55.
    U = 117, V = 118, W = 119, X = 120, Y = 121, Z = 122, Delete = 127, Keypad0 = 256, Keypad1 = 257,
    Keypad2 = 258, Keypad3 = 259, Keypad4 = 260, Keypad5 = 261, Keypad6 = 262, Keypad7 = 263, Keypad8 = 264,
    Keypad9 = 265, KeypadPeriod = 266, KeypadDivide = 267, KeypadMultiply = 268, KeypadMinus = 269,
    KeypadPlus = 270, KeypadEnter = 271, KeypadEquals = 272, UpArrow = 273, DownArrow = 274, RightArrow = 275,
    LeftArrow = 276, Insert = 277, Home = 278, End = 279, PageUp = 280, PageDown = 281, F1 = 282, F2 = 283,
    F3 = 284, F4 = 285, F5 = 286, F6 = 287, F7 = 288, F8 = 289, F9 = 290, F10 = 291, F11 = 292, F12 = 293,
    Numlock = 300, CapsLock = 301, ScrollLock = 302, RightShift = 303, LeftShift = 304, RightControl = 305,
    LeftControl = 306, RightAlt = 307, LeftAlt = 308, RightCommand = 309, LeftCommand = 310, LeftWindows = 311,
    // The jump from 319 to 401 leaves 323 to 329 to MouseButton, so apart from None a number
    // belongs to a key or to a mouse button, not both.
    RightWindows = 312, AltGr = 313, Print = 316, Menu = 319, OEM1 = 401, OEM2 = 402, OEM3 = 403, OEM4 = 404,
    OEM5 = 405,
};

// Logical buttons: layout names, platform names and plain numbers over one set of values.
enum class GamepadButton : std::int32_t {
    None = 0, A = 1, B = 2, X = 3, Y = 4, L = 5, R = 6, Select = 7, Start = 8, Home = 9, L_Stick = 10, R_Stick = 11,
    PS_Touch = 14,
    // Platform names are further aliases: Select, XBox_View and PS_Share are all 7, so a switch
    // over this type can handle them only under one label.
    XBox_View = 7, XBox_Menu = 8, XBox_Button = 9, PS_Share = 7, PS_Options = 8, PS_Button = 9,
    Button_1 = 1, Button_2 = 2, Button_3 = 3, Button_4 = 4, Button_5 = 5, Button_6 = 6, Button_7 = 7, Button_8 = 8,
    Button_9 = 9, Button_10 = 10, Button_11 = 11, Button_12 = 12, Button_13 = 13, Button_14 = 14, Button_15 = 15,
    Button_16 = 16, Button_17 = 17, Button_18 = 18, Button_19 = 19, Button_20 = 20,
};

// The same numbers 1 to 20 without layout names, as a separate type so that a raw button is not
// passed as a logical one by accident.
enum class GamepadButtonRaw : std::int32_t {
    None = 0,
    Button_1 = 1, Button_2 = 2, Button_3 = 3, Button_4 = 4, Button_5 = 5, Button_6 = 6, Button_7 = 7, Button_8 = 8,
    Button_9 = 9, Button_10 = 10, Button_11 = 11, Button_12 = 12, Button_13 = 13, Button_14 = 14, Button_15 = 15,
    Button_16 = 16, Button_17 = 17, Button_18 = 18, Button_19 = 19, Button_20 = 20,
};

// D_Pad, L_Stick and R_Stick are the two-dimensional axes.
enum class GamepadAxis : std::int32_t {
    // Each stick or pad takes a block of ten, with the whole at the round number and its
    // directions at +1 to +4: L_Stick = 20, L_Stick_Top = 23.
    None = 0,
    D_Pad = 10, D_Pad_Left = 11, D_Pad_Right = 12, D_Pad_Top = 13, D_Pad_Bottom = 14,
    L_Stick = 20, L_Stick_Left = 21, L_Stick_Right = 22, L_Stick_Top = 23, L_Stick_Bottom = 24,
    R_Stick = 30, R_Stick_Left = 31, R_Stick_Right = 32, R_Stick_Top = 33, R_Stick_Bottom = 34,
    L_Trigger = 41, R_Trigger = 42,
    // Numbered axes are offset by 100 to stay clear of the blocks above: Axis10 is 110, because 10
    // is already D_Pad.
    Axis9 = 109, Axis10 = 110, Axis11 = 111, Axis12 = 112, Axis13 = 113, Axis14 = 114, Axis15 = 115, Axis16 = 116,
    Axis17 = 117, Axis18 = 118, Axis19 = 119, Axis20 = 120, Axis21 = 121, Axis22 = 122, Axis23 = 123, Axis24 = 124,
    Axis25 = 125, Axis26 = 126, Axis27 = 127, Axis28 = 128,
};

// Unshifted axis numbers. They must not be cast to GamepadAxis: raw Axis10 is 10, which reads
// there as D_Pad, not as Axis10 = 110.
enum class GamepadAxisRaw : std::int32_t {
    None = 0, AxisX = 1, AxisY = 2,
    Axis1 = 1, Axis2 = 2, Axis3 = 3, Axis4 = 4, Axis5 = 5, Axis6 = 6, Axis7 = 7, Axis8 = 8, Axis9 = 9, Axis10 = 10,
    Axis11 = 11, Axis12 = 12, Axis13 = 13, Axis14 = 14, Axis15 = 15, Axis16 = 16, Axis17 = 17, Axis18 = 18,
    Axis19 = 19, Axis20 = 20, Axis21 = 21, Axis22 = 22, Axis23 = 23, Axis24 = 24, Axis25 = 25, Axis26 = 26,
    Axis27 = 27, Axis28 = 28,
};
// clang-format on

class IInputAction;
class IGamepadController;

// Fired on channel 0 of the event bus; the pointers are valid while the service lives.
struct InputActionPressedEvent {
    IInputAction* Action = nullptr;
};
struct InputActionHeldEvent {
    IInputAction* Action = nullptr;
};
struct InputActionReleased {
    IInputAction* Action = nullptr;
};
struct InputGamepadConnectedEvent {
    IGamepadController* Controller = nullptr;
};
struct InputGamepadDisconnectedEvent {
    IGamepadController* Controller = nullptr;
};

}  // namespace Kestro::InputHandler
