/*
 * Opens an SDL2 window, turns its events into engine input and shows the frame that FrameDrawer
 * paints in memory. Open builds the window, renderer and drawer and takes the first measure of the
 * stage; from then on the caller alternates PumpEvents and Present. Both rely on the stage
 * rectangle and output size kept by FollowSize: input points are converted through them and the
 * finished texture is copied to that same rectangle, so a press lands on what is drawn under it.
 */
#include "platform/window/GameWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/input/Input.h"
#include "platform/loop/Application.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/Screen.h"
#include "platform/window/FrameDrawer.h"
#include "platform/window/Raster.h"

namespace engine {

namespace {
// Caps the pace near 1000 / 16 = 62 frames a second.
constexpr std::uint32_t FrameMillis = 16;  // the pace when the display gives no vsync
constexpr int MousePointer = 0;
// Fingers take pointer ids from here, so they never meet the mouse's.
constexpr int FirstFinger = 1;
}  // namespace

// Owns the SDL objects. The pointers stay null until Open has made them, so the destructor also
// copes with a window that was only half built.
struct GameWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // The frame is drawn in memory and shown through one texture the size of the screen.
    SDL_Texture* frame = nullptr;
    // The size the texture was made for; Present compares it with the screen to see when a new one
    // is needed.
    int frameW = 0, frameH = 0;
    int outputW = 1, outputH = 1;  // the renderer's pixels
    // In renderer pixels, with y counted down from the top as SDL does.
    StageRect stage{0, 0, 1, 1};
    std::vector<std::uint32_t> pixels;
    std::unique_ptr<FrameDrawer> drawer;
    bool vsync = false;
    std::uint32_t lastPresent = 0;

    // Tears down in reverse order of creation: the texture belongs to the renderer and the
    // renderer to the window.
    ~Impl() {
        drawer.reset();
        if (frame) SDL_DestroyTexture(frame);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        // Balances the SDL_InitSubSystem in Open, which has succeeded before an Impl is made.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The screen follows what the renderer draws to (pixels, which may differ from window points).
    // The screen is the 9:16 stage inside them, letterboxed.
    void FollowSize() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        // A failed query or an empty output leaves the last good stage in place.
        if (w <= 0 || h <= 0) return;
        outputW = w;
        outputH = h;
        stage = StageIn(w, h);
        if (stage.width != Screen::Width() || stage.height != Screen::Height())
            Screen::SetSize(stage.width, stage.height);
    }

    // A point in window points as a screen point: pixels of the stage from its lower-left.
    Vector2 ToScreen(float x, float y) const {
        // Scales points to pixels, then flips y. With a 540 x 960 window on a 1080 x 1920 output
        // that the stage fills, (270, 240) becomes pixel (540, 480) and screen point (540, 1440).
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        const float px = x * static_cast<float>(outputW) / static_cast<float>(std::max(1, ww));
        const float py = y * static_cast<float>(outputH) / static_cast<float>(std::max(1, wh));
        return {px - static_cast<float>(stage.x), static_cast<float>(stage.y + stage.height) - py};
    }
    // SDL gives finger positions as fractions of the window, so they scale by the output size
    // directly, without the window's points.
    Vector2 FingerToScreen(float nx, float ny) const {
        return {nx * static_cast<float>(outputW) - static_cast<float>(stage.x),
                static_cast<float>(stage.y + stage.height) - ny * static_cast<float>(outputH)};
    }
};

GameWindow::GameWindow() : impl_(std::make_unique<Impl>()) {}
GameWindow::~GameWindow() = default;

// Takes nine tenths of the usable height, at least 320: 1080 usable gives 972 x 546 (height by
// width). Without a started video system or known bounds it stays at 540 x 960.
void GameWindow::FittingSize(int& width, int& height) {
    width = 540;
    height = 960;
    SDL_Rect usable;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
        height = std::max(320, usable.h * 9 / 10);
        width = height * 9 / 16;
    }
}

std::unique_ptr<GameWindow> GameWindow::Open(int width, int height, std::string* why) {
    // Without a display server to talk to, SDL's probing only prints its own complaints.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        if (why) *why = "no display";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (why) *why = SDL_GetError();
        return nullptr;
    }
    // From here an early return destroys w, which frees whatever has been made so far.
    std::unique_ptr<GameWindow> w(new GameWindow());
    // The drivers that draw nowhere are no display to play on.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (SDL_GetNumVideoDisplays() < 1 || driver == "dummy" || driver == "offscreen") {
        if (why) *why = "no display";
        return nullptr;
    }
    // Comes after the video start, because FittingSize can only ask for the display's bounds then.
    if (width <= 0 || height <= 0) FittingSize(width, height);
    Impl& d = *w->impl_;
    d.window = SDL_CreateWindow("petalpaint", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (d.window == nullptr) {
        if (why) *why = SDL_GetError();
        return nullptr;
    }
    // Tries for acceleration with vsync first, then takes whatever renderer SDL can offer.
    d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (d.renderer == nullptr) d.renderer = SDL_CreateRenderer(d.window, -1, 0);
    if (d.renderer == nullptr) {
        if (why) *why = SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    // Asks what was really granted, since the fallback may lack vsync and Present must then keep
    // the pace itself.
    d.vsync = SDL_GetRendererInfo(d.renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    // The mouse stands for a finger, and a finger is not a second mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    d.drawer = std::make_unique<FrameDrawer>();
    d.FollowSize();
    return w;
}

void GameWindow::PumpEvents() {
    Impl& d = *impl_;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: Application::Quit(); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) d.FollowSize();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Application::SetFocus(true);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Application::SetFocus(false);
                break;
            // A held key repeats as further key-down events, so SetKey can get true several times
            // before the one false.
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // The number keys (the development shortcuts) and Escape: their codes are the engine's.
                if ((e.key.keysym.sym >= SDLK_0 && e.key.keysym.sym <= SDLK_9) || e.key.keysym.sym == SDLK_ESCAPE)
                    Input::SetKey(static_cast<int>(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEMOTION:
                // Movement without the left button is dropped, as a finger cannot hover; mouse
                // events made from touches are dropped here too.
                if (e.motion.which == SDL_TOUCH_MOUSEID || (e.motion.state & SDL_BUTTON_LMASK) == 0) break;
                PointerEvents::PointerMove(d.ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                                           MousePointer);
                break;
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                // A flipped wheel reports opposite signs; multiplying by -1 turns them back.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                PointerEvents::Scroll(d.ToScreen(static_cast<float>(mx), static_cast<float>(my)),
                                      {flip * static_cast<float>(e.wheel.x), flip * static_cast<float>(e.wheel.y)});
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                const Vector2 at = d.ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                Input::SetKey(KeyCode::Mouse0, down);
                if (down)
                    PointerEvents::PointerDown(at, MousePointer);
                else
                    PointerEvents::PointerUp(at, MousePointer);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const Vector2 at = d.FingerToScreen(e.tfinger.x, e.tfinger.y);
                // Keeps the low 16 bits of SDL's 64-bit id, so ids run from 1 to 65536: finger 0
                // becomes 1.
                const int id = FirstFinger + static_cast<int>(e.tfinger.fingerId & 0xffff);
                if (e.type == SDL_FINGERDOWN)
                    PointerEvents::PointerDown(at, id);
                else if (e.type == SDL_FINGERMOTION)
                    PointerEvents::PointerMove(at, id);
                else
                    PointerEvents::PointerUp(at, id);
                break;
            }
            default: break;
        }
    }
}

void GameWindow::Present(const std::string& overlay) {
    Impl& d = *impl_;
    d.FollowSize();
    const int w = Screen::Width(), h = Screen::Height();
    // Also true after a failed creation, so the next frame tries again.
    if (d.frame == nullptr || d.frameW != w || d.frameH != h) {
        if (d.frame) SDL_DestroyTexture(d.frame);
        d.frame = SDL_CreateTexture(d.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        d.frameW = w;
        d.frameH = h;
    }
    // Kept between frames: only what changed is drawn into it again.
    d.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (d.frame != nullptr) {
        d.drawer->Draw({d.pixels.data(), w, h, w}, overlay);
        // The pitch is in bytes, four a pixel: 540 pixels make 2160.
        SDL_UpdateTexture(d.frame, nullptr, d.pixels.data(), w * 4);
        SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
        // The black clear paints the bars around the stage.
        SDL_RenderClear(d.renderer);
        const SDL_Rect at{d.stage.x, d.stage.y, d.stage.width, d.stage.height};
        SDL_RenderCopy(d.renderer, d.frame, nullptr, &at);
    }
    SDL_RenderPresent(d.renderer);
    // Sleeps for the rest of the frame: 5 ms spent leaves 11 to wait. The unsigned difference
    // holds even when the tick counter wraps.
    if (!d.vsync) {
        const std::uint32_t spent = SDL_GetTicks() - d.lastPresent;
        if (spent < FrameMillis) SDL_Delay(FrameMillis - spent);
    }
    d.lastPresent = SDL_GetTicks();
}

}  // namespace engine
