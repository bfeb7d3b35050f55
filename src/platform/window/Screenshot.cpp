/*
 * Renders the world into a memory buffer of ARGB words through a FrameDrawer, then unpacks those
 * words into RGBA bytes that can be read by point or encoded as a PNG. Capture runs Draw before it
 * converts, so the bytes match the pixels just drawn. Save goes through one surface held between
 * calls and replaces it when the size or letterboxing differs.
 */
#include "platform/window/Screenshot.h"

#include "platform/core/Exceptions.h"
#include "platform/render/Png.h"
#include "platform/storage/FileWrite.h"
#include "platform/ui/Screen.h"
#include "platform/window/FrameDrawer.h"
#include "platform/window/Raster.h"

namespace engine {

Color32 FrameImage::AtScreen(int x, int y) const {
    if (x < 0 || x >= width || y < 0 || y >= height) return {};
    // Rows are stored top first while y counts from the bottom, so y is flipped: in a 3 x 4 image,
    // (1, 0) is row 3, pixel 10, byte 40.
    const size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

struct Offscreen::Impl {
    std::vector<std::uint32_t> pixels;  // ARGB words
    FrameDrawer drawer;
};

Offscreen::Offscreen(int width, int height, bool letterbox) : impl_(std::make_unique<Impl>()), letterbox_(letterbox) {
    if (width < 1 || height < 1 || width > 8192 || height > 8192)
        throw ArgumentException("An offscreen frame needs sides from 1 to 8192 pixels");
    // Draw hands the drawer only the stage's rectangle, so the bars keep these zeros, which
    // Capture turns into opaque black.
    impl_->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    image_.width = width;
    image_.height = height;
}

Offscreen::~Offscreen() = default;

void Offscreen::SetKeepsList(bool keeps) { impl_->drawer.SetKeepsList(keeps); }
bool Offscreen::KeptList() const { return impl_->drawer.KeptList(); }
int Offscreen::KeptCanvases() const { return impl_->drawer.KeptCanvases(); }
int Offscreen::KeptObjects() const { return impl_->drawer.KeptObjects(); }
const FrameDrawer::Cost& Offscreen::LastCost() const { return impl_->drawer.LastCost(); }

void Offscreen::Draw(bool fromScratch) {
    // The stage is drawn whole inside the frame; the bars around it stay black.
    const StageRect stage =
        letterbox_ ? StageIn(image_.width, image_.height) : StageRect{0, 0, image_.width, image_.height};
    const int oldW = Screen::Width(), oldH = Screen::Height();
    const bool resize = oldW != stage.width || oldH != stage.height;
    if (resize) Screen::SetSize(stage.width, stage.height);
    // The stage's top-left word; rows still step by the full image width, passed as the pitch
    // below. A stage at (100, 50) in a 1080-wide frame starts at word 54100.
    std::uint32_t* origin = impl_->pixels.data() + static_cast<size_t>(stage.y) * static_cast<size_t>(image_.width) +
                            static_cast<size_t>(stage.x);
    impl_->drawer.Draw({origin, stage.width, stage.height, image_.width}, {}, fromScratch);
    if (resize) Screen::SetSize(oldW, oldH);
}

// The returned image is this object's own and the next Capture overwrites it; Draw alone leaves
// its bytes as they were.
const FrameImage& Offscreen::Capture(bool fromScratch) {
    Draw(fromScratch);
    image_.rgba.resize(impl_->pixels.size() * 4);
    std::uint8_t* out = image_.rgba.data();
    for (const std::uint32_t argb : impl_->pixels) {
        *out++ = static_cast<std::uint8_t>(argb >> 16);
        *out++ = static_cast<std::uint8_t>(argb >> 8);
        *out++ = static_cast<std::uint8_t>(argb);
        *out++ = 0xff;  // nothing behind the frame shows through
    }
    return image_;
}

namespace {
std::unique_ptr<Offscreen>& Kept() {
    static std::unique_ptr<Offscreen> kept;
    return kept;
}
}  // namespace

bool Screenshot::Save(const std::filesystem::path& path, int width, int height, std::string* error, bool letterbox) {
    try {
        auto& off = Kept();
        // An out-of-range size never matches a kept surface, so the constructor throws, the old
        // surface stays and the catch reports the message.
        if (!off || off->Last().width != width || off->Last().height != height || off->IsLetterboxed() != letterbox)
            off = std::make_unique<Offscreen>(width, height, letterbox);
        const FrameImage& frame = off->Capture();
        return WriteFileAtomically(path, EncodePNG(frame.rgba.data(), frame.width, frame.height, PngCompression::Fast),
                                   error);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

void Screenshot::Release() { Kept().reset(); }

}  // namespace engine
