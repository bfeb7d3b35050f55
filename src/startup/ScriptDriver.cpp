/*
 * Plays a text script of commands against the running game, one command a line. FromText turns
 * each line into a Step through the parser registered for its first word, so spelling and argument
 * errors surface before anything runs. Tick, meant to be called once a frame, then runs steps back
 * to back until one asks for frames to pass, and stops at the first step that throws. Panels and
 * widgets are looked up when a step runs, because they may not exist at load time. DumpJson
 * describes the scene, the open panels and the toasts for a script to save.
 */
#include "startup/ScriptDriver.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/screen/BlockIndicator.h"
#include "framework/serialization/Json.h"
#include "platform/core/DateTime.h"
#include "platform/core/LogSafe.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/loop/WallClock.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/FileWrite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "startup/LaunchOptions.h"
#include "ui/panels/UIBasePanel.h"
#include "ui/widgets/UICurrency.h"

namespace startup {

namespace UI = Kestro::UI;

namespace {

// The number of frames in which a dragged finger moves; the release takes one more.
constexpr std::int64_t DragFrames = 6;
// The limit for each drag distance, in either direction.
constexpr double MaxDragPixels = 100'000;

// Splits at any run of white space, so extra spaces between arguments do no harm. Empty text gives
// no words, which the callers' count checks then refuse.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The carriage return is in the set because getline leaves it at the end of a line from a file
// with Windows line ends.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The first word and the rest of the text after it.
std::pair<std::string, std::string> Split(const std::string& text) {
    // Only the outer blanks and those after the first word go; spacing further inside stays.
    // "Title  10  coins" gives "Title" and "10  coins".
    const std::string trimmed = Trim(text);
    const auto space = trimmed.find_first_of(" \t");
    if (space == std::string::npos) return {trimmed, {}};
    return {trimmed.substr(0, space), Trim(trimmed.substr(space + 1))};
}

// Both limits are included. The caller's message is thrown whole for every kind of bad input, so
// it should state what is expected.
double Number(const std::string& text, double min, double max, const std::string& what) {
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || errno != 0 || end == nullptr || *end != '\0' || !std::isfinite(v) || v < min || v > max)
        throw ScriptError(what);
    return v;
}

UI::UIBasePanel* OpenPanel(const std::string& id) {
    // The cast gives null for an unknown id as well as for a panel of another class, so these
    // cases and a closed panel share one message.
    auto* panel = dynamic_cast<UI::UIBasePanel*>(Core::UI().FindPanel(id));
    if (panel == nullptr || !panel->pIsOpen()) throw ScriptError("no open panel " + engine::LogSafe(id));
    return panel;
}

// Does not return null: a missing panel or widget throws, which ends the script with the line that
// asked for it. Callers use the result without a check.
engine::GameObject* Widget(const std::string& panelId, const std::string& name) {
    engine::GameObject* widget = OpenPanel(panelId)->FindWidget(name);
    if (widget == nullptr)
        throw ScriptError("panel " + engine::LogSafe(panelId) + " has no active " + engine::LogSafe(name));
    return widget;
}

// The label's text: on the object itself, else the first active label under it.
const engine::Text* TextOf(const engine::GameObject* object) {
    // Null means that neither the object nor anything under it has a label; only the expect
    // command has to deal with it.
    if (auto* own = object->GetComponent<engine::Text>()) return own;
    auto labels = object->GetComponentsInChildren<engine::Text>();
    return labels.empty() ? nullptr : labels.front();
}

// Names from just below root down to the object, joined by slashes. The root's own name is left
// out: for a Label inside a Box in the panel the result is "Box/Label".
std::string PathOf(const engine::GameObject* object, const engine::GameObject* root) {
    std::string path = object->Name();
    for (const engine::GameObject* g = object->Parent(); g != nullptr && g != root; g = g->Parent())
        path = g->Name() + "/" + path;
    return path;
}

// Walks the tree depth first and adds each active object to one flat list, a parent before its
// children. The nesting survives only in the paths.
void DumpObjects(const engine::GameObject* object, const engine::GameObject* root, Kestro::Json::Value& out) {
    for (const auto& child : object->Children()) {
        // Skipping an inactive child also skips everything beneath it, as the recursion below is
        // not reached.
        if (!child->ActiveInHierarchy()) continue;
        Kestro::Json::Value entry = Kestro::Json::Value::object();
        entry["path"] = PathOf(child.get(), root);
        // Where it is on the screen, in pixels from the lower-left corner: x, y, width, height.
        if (const std::optional<engine::Rect> r = UI::WidgetScreenRect(child.get())) {
            // Rounded to tenths, so 12.34 is written as about 12.3 and tiny float differences do
            // not change a dump.
            const auto tenth = [](float v) { return std::round(v * 10.0f) / 10.0f; };
            entry["rect"] = {tenth(r->x), tenth(r->y), tenth(r->width), tenth(r->height)};
        }
        if (auto* text = child->GetComponent<engine::Text>()) {
            entry["text"] = text->GetText();
            // Converted to whole bytes for the usual six-digit notation; alpha is not written.
            const engine::Color32 c(text->GetColor());
            entry["color"] = fmt::format("#{:02X}{:02X}{:02X}", c.r, c.g, c.b);
        }
        if (auto* selectable = child->GetComponent<engine::Selectable>())
            entry["interactable"] = selectable->IsActive() && selectable->IsInteractable();
        if (auto* image = child->GetComponent<engine::Image>(); image && image->GetSprite())
            entry["sprite"] = image->GetSprite()->name;
        if (auto* slider = child->GetComponent<engine::Slider>()) entry["value"] = slider->Value();
        if (auto* scroll = child->GetComponent<engine::ScrollRect>()) {
            const engine::Vector2 at = scroll->NormalizedPosition();
            entry["scroll"] = {std::round(at.x * 1000.0f) / 1000.0f, std::round(at.y * 1000.0f) / 1000.0f};
        }
        // A counter uses the same "value" key as a slider, so on an object with both the counter's
        // quantity replaces the slider's value.
        if (auto* counter = child->GetComponent<UI::UICurrency>()) {
            entry["currency"] = EnumName(counter->_currencyType);
            entry["value"] = counter->CurrentQuantity();
        }
        // The entry is moved away here, so its keys must all be set above this line.
        out.push_back(std::move(entry));
        DumpObjects(child.get(), root, out);
    }
}

// Each parser checks its arguments while the script loads and returns a step holding copies of
// them. Whatever depends on the running game is left to the step.
void RegisterBuiltIns(std::map<std::string, ScriptDriver::Parser>& table) {
    table["frames"] = [](const std::string& args) -> ScriptDriver::Step {
        const auto n = static_cast<std::int64_t>(
            Number(args, 1, static_cast<double>(ScriptDriver::MaxFrames), "frames needs a whole number from 1"));
        // Turning the number back into text refuses other spellings: "1e3" parses as 1000 but does
        // not equal "1000", and "2.5" is cut to 2.
        if (std::to_string(n) != args) throw ScriptError("frames needs a whole number from 1");
        return [n](ScriptDriver& driver) { driver.RunFrames(n); };
    };
    table["wait"] = [](const std::string& args) -> ScriptDriver::Step {
        const double seconds = Number(args, 0, 100'000, "wait needs a number of seconds from 0 to 100000");
        return [seconds](ScriptDriver& driver) {
            // Rounds up to whole frames, less a hair for float error. With a step of 0.01f, 0.1
            // seconds comes to about 10.0000002 frames; without the small subtraction that would
            // become 11 instead of 10.
            driver.RunFrames(static_cast<std::int64_t>(std::ceil(seconds / driver.FrameStep() - 1e-6)));
        };
    };
    table["tap"] = [](const std::string& args) -> ScriptDriver::Step {
        const auto words = Words(args);
        if (words.size() != 2) throw ScriptError("tap needs a panel id and an object name");
        // A tap uses up no frames, so the next command runs in the same Tick. A script that needs
        // the game to react first has to put a frames or wait line between them.
        return [panel = words[0], name = words[1]](ScriptDriver&) {
            engine::PointerEvents::Tap(UI::WidgetScreenCentre(Widget(panel, name)));
        };
    };
    // A finger's drag: down at the widget's centre, moved evenly for DragFrames frames (y up, in
    // screen pixels), let go on the frame after; a scroll view then glides on by itself.
    table["drag"] = [](const std::string& args) -> ScriptDriver::Step {
        const auto words = Words(args);
        const char* usage = "drag needs a panel id, an object name and two distances in pixels";
        if (words.size() != 4) throw ScriptError(usage);
        const engine::Vector2 by{static_cast<float>(Number(words[2], -MaxDragPixels, MaxDragPixels, usage)),
                                 static_cast<float>(Number(words[3], -MaxDragPixels, MaxDragPixels, usage))};
        return [panel = words[0], name = words[1], by](ScriptDriver& driver) {
            const engine::Vector2 from = UI::WidgetScreenCentre(Widget(panel, name));
            engine::PointerEvents::PointerDown(from);
            // The callback is given the frames still left, here 6 down to 0. Those from 6 to 1
            // make done run from 1 to 6, so a drag of 60 pixels moves to 10, 20 and on to 60, and
            // 0 lets go at the end point.
            driver.RunFrames(DragFrames + 1, [from, by](std::int64_t left) {
                if (left == 0) {
                    engine::PointerEvents::PointerUp(from + by);
                    return;
                }
                const auto done = static_cast<float>(DragFrames + 1 - left);
                engine::PointerEvents::PointerMove(from + by * (done / static_cast<float>(DragFrames)));
            });
        };
    };
    // A number key held for one frame, as the window passes it on.
    table["key"] = [](const std::string& args) -> ScriptDriver::Step {
        if (args.size() != 1 || args[0] < '0' || args[0] > '9') throw ScriptError("key needs one digit, 0 to 9");
        // The key code is the digit's character code, not its numeric value.
        const int code = args[0];
        return [code](ScriptDriver& driver) {
            engine::Input::SetKey(code, true);
            // The key goes down during this step and up in the callback on the next Tick, so the
            // game has the frame between to see it.
            driver.RunFrames(1, [code](std::int64_t) { engine::Input::SetKey(code, false); });
        };
    };
    // Scene objects (the home flower, say) take touches through the main camera.
    table["touch"] = [](const std::string& args) -> ScriptDriver::Step {
        const auto words = Words(args);
        if (words.size() != 1) throw ScriptError("touch needs an object name");
        return [name = words[0]](ScriptDriver&) {
            engine::Camera* camera = engine::Camera::Main();
            if (camera == nullptr) throw ScriptError("no main camera");
            for (engine::Behaviour* b : engine::SceneManager::FindObjectsOfType<engine::Behaviour>()) {
                // Objects are found through the behaviours they carry, and the first one whose
                // object has the name is tapped. With duplicate names the search order decides.
                if (b->gameObject()->Name() != name) continue;
                const engine::Vector3 screen = camera->WorldToScreenPoint(b->transform()->Position());
                engine::PointerEvents::Tap({screen.x, screen.y});
                return;
            }
            throw ScriptError("no scene object " + engine::LogSafe(name));
        };
    };
    // No screen opens a popup by a tap yet, so scripts may open one as the game's code would.
    table["popup"] = [](const std::string& args) -> ScriptDriver::Step {
        const auto words = Words(args);
        if (words.size() != 1) throw ScriptError("popup needs a panel id");
        return [id = words[0]](ScriptDriver&) {
            // The panel only has to be known here, not open as for tap. Checking first gives an
            // error that names the id.
            if (Core::UI().FindPanel(id) == nullptr) throw ScriptError("no panel " + engine::LogSafe(id));
            Core::ShowPopup(id);
        };
    };
    // The same for a screen shown as a panel (the shop, the skins screen): no shadow over it.
    table["panel"] = [](const std::string& args) -> ScriptDriver::Step {
        const auto words = Words(args);
        if (words.size() != 1) throw ScriptError("panel needs a panel id");
        return [id = words[0]](ScriptDriver&) {
            if (Core::UI().FindPanel(id) == nullptr) throw ScriptError("no panel " + engine::LogSafe(id));
            Core::ShowPanel(id);
        };
    };
    table["clock"] = [](const std::string& args) -> ScriptDriver::Step {
        // A leading plus moves the clock forward, anything else must be a full local time. The
        // amount cannot be negative, and its limit is a hundred years of 365 days.
        if (!args.empty() && args[0] == '+') {
            const double seconds =
                Number(args.substr(1), 0, 100.0 * 365 * 24 * 3600, "clock +SECONDS needs a number of seconds");
            return [seconds](ScriptDriver&) {
                // A running clock is fixed where it stands first.
                if (!engine::WallClock::IsFixed()) engine::WallClock::SetFixed(engine::WallClock::Now());
                const engine::DateTime now = engine::WallClock::Now();
                const engine::TimeSpan span = engine::TimeSpan::FromSeconds(seconds);
                // The limit is lowered by the span instead of adding the span to the time, so the
                // comparison itself cannot overflow.
                if (now.Ticks() > engine::DateTime::MaxTicks - span.Ticks())
                    throw ScriptError("clock moves past the year 9999");
                engine::WallClock::Advance(span);
            };
        }
        const std::optional<engine::DateTime> time = ParseLocalTime(args);
        if (!time) throw ScriptError("clock needs +SECONDS or YYYY-MM-DDTHH:MM:SS");
        return [at = *time](ScriptDriver&) { engine::WallClock::SetFixed(at); };
    };
    table["dump"] = [](const std::string& args) -> ScriptDriver::Step {
        if (args.empty()) throw ScriptError("dump needs a file");
        // The whole rest of the line is the file name, so it may contain spaces.
        return [file = args](ScriptDriver&) {
            std::string error;
            if (!engine::WriteFileAtomically(file, ScriptDriver::DumpJson() + "\n", &error))
                throw ScriptError("dump " + error);
        };
    };
    table["expect"] = [](const std::string& args) -> ScriptDriver::Step {
        // Splitting twice leaves the third part whole, so the expected text may hold several
        // words. It may also be missing, and then the label has to be empty.
        const auto [panel, rest] = Split(args);
        const auto [name, text] = Split(rest);
        if (panel.empty() || name.empty()) throw ScriptError("expect needs a panel id, an object name and a text");
        // The parts are structured bindings, which C++17 does not let a lambda capture by plain
        // name, so each is copied into a new variable.
        return [panel = panel, name = name, text = text](ScriptDriver&) {
            const engine::Text* label = TextOf(Widget(panel, name));
            const std::string seen = label ? label->GetText() : std::string();
            if (label == nullptr)
                throw ScriptError(engine::LogSafe(panel) + " " + engine::LogSafe(name) + " shows no text");
            // The comparison is exact, with case and inner spacing counting. The message quotes
            // both texts.
            if (seen != text)
                throw ScriptError(engine::LogSafe(panel) + " " + engine::LogSafe(name) + " shows \"" +
                                  engine::LogSafe(seen) + "\", not \"" + engine::LogSafe(text) + "\"");
        };
    };
}

}  // namespace

// The table is built on the first call, so RegisterCommand works however early it is called, and
// the built-in commands are there before any added one.
std::map<std::string, ScriptDriver::Parser>& ScriptDriver::Commands() {
    static std::map<std::string, Parser> table = [] {
        std::map<std::string, Parser> t;
        RegisterBuiltIns(t);
        return t;
    }();
    return table;
}

// A name already in the table gets the new parser. Scripts look names up while loading, so a
// command must be registered before FromText runs.
void ScriptDriver::RegisterCommand(const std::string& name, Parser parser) { Commands()[name] = std::move(parser); }

// Either every line parses and a ready driver comes back, or the first problem throws. The steps
// get the driver as an argument when they run and hold no pointer to it, so it can be returned by
// value.
ScriptDriver ScriptDriver::FromText(const std::string& file, const std::string& text, float frameStep) {
    if (text.size() > MaxFileBytes) throw ScriptError(file + ": the script is larger than 1 MB");
    ScriptDriver driver;
    driver.file_ = file;
    // A step of zero or less, or one that is not a number, becomes a sixtieth of a second; the
    // wait command divides by it.
    driver.frameStep_ = frameStep > 0.0f ? frameStep : 1.0f / 60.0f;
    std::istringstream in(text);
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        // Blank and comment lines count too, so the number in a message is the one an editor
        // shows.
        ++number;
        const std::string where = file + ":" + std::to_string(number) + ": ";
        if (raw.size() > MaxLineLength) throw ScriptError(where + "the line is too long");
        const std::string line = Trim(raw);
        // A # marks a comment only as the first character after the blanks; later in a line it
        // belongs to the arguments.
        if (line.empty() || line[0] == '#') continue;
        const auto [command, args] = Split(line);
        auto found = Commands().find(command);
        if (found == Commands().end()) throw ScriptError(where + "unknown command " + engine::LogSafe(command));
        try {
            driver.lines_.push_back({number, found->second(args)});
        } catch (const ScriptError& e) {
            throw ScriptError(where + e.what());
        }
    }
    return driver;
}

ScriptDriver ScriptDriver::FromFile(const std::string& file, float frameStep) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ScriptError(file + ": cannot read the script");
    std::string text;
    // One byte more than allowed is asked for, so FromText can tell a script that is too large
    // from one of exactly the limit without the whole file being read.
    text.resize(MaxFileBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A script is normally shorter than the buffer; the count of bytes really read cuts off the
    // unused rest.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return FromText(file, text, frameStep);
}

void ScriptDriver::Tick() {
    if (Done()) return;
    if (waiting_ > 0) {
        // Counts down before the callback, which therefore sees the frames left after this one and
        // gets 0 on its last call.
        --waiting_;
        if (eachFrame_) eachFrame_(waiting_);
        // When the count reaches 0 the method goes on to the next commands in the same Tick. After
        // "frames 1" the following line thus runs on the very next frame.
        if (waiting_ > 0) return;
        eachFrame_ = nullptr;
    }
    // Steps that ask for no frames all run within this one Tick; the loop pauses once a step has
    // set waiting_.
    while (next_ < lines_.size() && waiting_ == 0) {
        // The position moves on before the step runs, so a line that throws is not run a second
        // time.
        const Line& line = lines_[next_++];
        try {
            line.step(*this);
        } catch (const std::exception& e) {
            // Exceptions from the game's own code are caught as well as script errors, and are
            // reported with the line that set them off.
            failed_ = true;
            error_ = file_ + ":" + std::to_string(line.number) + ": " + e.what();
            return;
        }
    }
}

std::string ScriptDriver::DumpJson() {
    using Kestro::Json::Value;
    Value doc = Value::object();
    // Checked before IsLoaded, so that taking a dump does not ask a container that is not there
    // yet.
    const bool services = Kestro::Services::ServiceContainer::HasInstance();
    doc["scene"] = engine::SceneManager::GetActiveScene().Name();
    // A dump taken before the start-up has registered them leaves the state and the level out.
    if (services && Kestro::Services::ServiceContainer::IsLoaded<Kestro::Services::IGameStateService>())
        doc["gameState"] = Kestro::Services::ToString(Core::State().CurrentState());
    // The number the player reads for the level now current.
    if (services && Kestro::Services::ServiceContainer::IsLoaded<DataService>())
        doc["level"] = DataShortcut::Level().Current() + 1;
    const engine::DateTime now = engine::WallClock::Now();
    // Padded to the form ParseLocalTime reads, so the value can go straight into a clock command.
    doc["clock"] = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", now.Year(), now.Month(), now.Day(), now.Hour(),
                               now.Minute(), now.Second());
    Value panels = Value::array();
    std::vector<UI::UIBasePanel*> open;
    for (UI::IPanel* panel : Core::UI().LoadedPanels())
        if (auto* base = dynamic_cast<UI::UIBasePanel*>(panel); base && base->pIsOpen()) open.push_back(base);
    // A panel without a canvas counts as order 0.
    auto order = [](const UI::UIBasePanel* p) { return p->pCanvas() ? p->pCanvas()->SortingOrder() : 0; };
    // Lowest order first. The stable sort keeps panels of equal order as LoadedPanels gave them,
    // so equal states give equal dumps.
    std::stable_sort(open.begin(), open.end(), [&](auto* a, auto* b) { return order(a) < order(b); });
    for (UI::UIBasePanel* panel : open) {
        Value entry = Value::object();
        entry["id"] = panel->pId();
        entry["sortingOrder"] = order(panel);
        entry["state"] = panel->pState() == UI::PanelState::Opened ? "Opened" : "Opening";
        entry["popup"] = panel->pIsPopup();
        Value objects = Value::array();
        // The panel's object is both the start and the root, so it gets no entry itself and its
        // name is not in the paths.
        DumpObjects(panel->gameObject(), panel->gameObject(), objects);
        entry["objects"] = std::move(objects);
        panels.push_back(std::move(entry));
    }
    doc["panels"] = std::move(panels);
    // The toast lines showing now, oldest first.
    Value toasts = Value::array();
    if (auto* indicator = Main::Scripts::Common::BlockIndicator::Instance())
        for (const std::string& line : indicator->Pooling().activeKeys) toasts.push_back(line);
    // Written even when there is no indicator, as an empty list, so a reader of the dump can count
    // on the key.
    doc["toasts"] = std::move(toasts);
    return doc.dump(2);
}

}  // namespace startup
