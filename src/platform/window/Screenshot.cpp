#include "platform/window/Screenshot.h"

#include <SDL.h>

#include "platform/core/Exceptions.h"
#include "platform/render/Png.h"
#include "platform/ui/Screen.h"
#include "platform/window/FrameDrawer.h"

namespace engine {

Color32 FrameImage::AtScreen(int x, int y) const {
    if (x < 0 || x >= width || y < 0 || y >= height) return {};
    const size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

struct Offscreen::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<FrameDrawer> drawer;
    ~Impl() {
        drawer.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

Offscreen::Offscreen(int width, int height) : impl_(std::make_unique<Impl>()) {
    if (width < 1 || height < 1 || width > 8192 || height > 8192)
        throw ArgumentException("An offscreen frame needs sides from 1 to 8192 pixels");
    // Not the textures' own layout: SDL's scaled copy between surfaces of one layout skips blending.
    impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (impl_->surface == nullptr) throw Exception(std::string("No offscreen surface: ") + SDL_GetError());
    impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
    if (impl_->renderer == nullptr) throw Exception(std::string("No software renderer: ") + SDL_GetError());
    impl_->drawer = std::make_unique<FrameDrawer>(impl_->renderer);
    image_.width = width;
    image_.height = height;
}

Offscreen::~Offscreen() = default;

void Offscreen::Draw() {
    const int oldW = Screen::Width(), oldH = Screen::Height();
    const bool resize = oldW != image_.width || oldH != image_.height;
    if (resize) Screen::SetSize(image_.width, image_.height);
    impl_->drawer->Draw();
    SDL_RenderFlush(impl_->renderer);
    if (resize) Screen::SetSize(oldW, oldH);
}

const FrameImage& Offscreen::Capture() {
    Draw();
    SDL_Surface* s = impl_->surface;
    image_.rgba.resize(static_cast<size_t>(image_.width) * static_cast<size_t>(image_.height) * 4);
    SDL_LockSurface(s);
    std::uint8_t* out = image_.rgba.data();
    for (int y = 0; y < image_.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                                 static_cast<size_t>(y) * static_cast<size_t>(s->pitch));
        for (int x = 0; x < image_.width; ++x) {
            const std::uint32_t argb = row[x];
            *out++ = static_cast<std::uint8_t>(argb >> 16);
            *out++ = static_cast<std::uint8_t>(argb >> 8);
            *out++ = static_cast<std::uint8_t>(argb);
            *out++ = 0xff;  // nothing behind the frame shows through
        }
    }
    SDL_UnlockSurface(s);
    return image_;
}

namespace {
std::unique_ptr<Offscreen>& Kept() {
    static std::unique_ptr<Offscreen> kept;
    return kept;
}
}  // namespace

bool Screenshot::Save(const std::filesystem::path& path, int width, int height, std::string* error) {
    try {
        auto& off = Kept();
        if (!off || off->Last().width != width || off->Last().height != height)
            off = std::make_unique<Offscreen>(width, height);
        const FrameImage& frame = off->Capture();
        return WriteFileBytes(path, EncodePNG(frame.rgba.data(), frame.width, frame.height, PngCompression::Fast), error);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

void Screenshot::Release() { Kept().reset(); }

}  // namespace engine
