#include "platform/window/FrameDrawer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/anim/ParticleSystem.h"
#include "platform/core/DrawChanges.h"
#include "platform/core/Transform.h"
#include "platform/loop/Console.h"
#include "platform/loop/Time.h"
#include "platform/paint/Paint2D.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/render/Tilemap.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Unmask.h"
#include "platform/window/ProceduralArt.h"
#include "platform/window/Raster.h"

namespace engine {

namespace {

using raster::Bitmap;
// Art is shared by the caches and the frame's list of copies, so a cache may let go of it mid-frame.
using SharedBitmap = std::shared_ptr<const Bitmap>;
using raster::IRect;
using raster::Tint;

// The background where nothing is drawn.
constexpr std::uint32_t ClearColour = 0xffcfe4c4u;
// Texts get a dark rim so that light text reads on light images.
constexpr SDL_Color TextRim{0x1e, 0x24, 0x2e, 0xff};
// Textures not used for this many frames are let go (texts change all the time).
constexpr std::uint64_t KeepFrames = 120;
// Painted art takes milliseconds to paint again (a new stage's pieces after the picture's turn, a
// popup's frame), a text next to nothing: art is kept two minutes, its copies as long as a text.
constexpr std::uint64_t KeepArtFrames = 7200;
// Sizes of one texture kept at once.
constexpr size_t SizesKept = 8;
// Copies of at least this many pixels: kept only while drawn, their storage reused.
constexpr size_t LargeCopy = 64 * 1024;
constexpr size_t SparesKept = 4;
// One texture shows in many flowers, and flying petals come back to the same few hundred poses
// flight after flight: a texture's turned copies are kept up to a count and twice the frame's
// pixels (8 MB at 540 x 960).
constexpr size_t TurnsKept = 4096;
constexpr size_t TurnedFrames = 2;
constexpr int LargestTurned = 512;  // pixels a side; larger quads are mapped pixel by pixel
constexpr int LargestSized = 4096;
// Every sprite is 100 canvas units a side at the reference pixels per unit.
// Pixels a side of the tiles a frame is drawn in: small enough that a moving flower redraws little.
constexpr int TileSize = 64;
// Workers besides the drawing thread; fewer tiles than this per worker are drawn on one thread
// (few: the workers spin while a frame is drawn, so handing them tiles costs microseconds).
constexpr unsigned MostWorkers = 3;
constexpr size_t TilesPerWorker = 2;
// Pixels of a band of rows of a copy made to size, and the fewest bands shared among the workers.
constexpr int BandPixels = 1024;
constexpr size_t LeastBands = 8;

// std::lround to the bit (halves away from zero), inline: the library call is a good part of
// projecting a quad. x - trunc(x) is exact in floats.
int Round(float v) {
    if (!(std::abs(v) < 1073741824.0f)) return static_cast<int>(std::lround(v));
    const int i = static_cast<int>(v);
    const float rest = v - static_cast<float>(i);
    return rest >= 0.5f ? i + 1 : rest <= -0.5f ? i - 1 : i;
}
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(Round(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
// The colour's bytes, each channel clamped, scaled and rounded as Byte does, the four at once
// where the lanes allow: cut to the whole part and raised by one when the rest is a half or more,
// which is lround's rounding for numbers from 0 up; a channel that is not a number gives 0 either way.
Tint ToTint(const Color& c) {
#if defined(__SSE2__)
    static_assert(sizeof(Color) == 4 * sizeof(float));
    const __m128 v = _mm_mul_ps(_mm_min_ps(_mm_max_ps(_mm_loadu_ps(&c.r), _mm_setzero_ps()), _mm_set1_ps(1.0f)),
                                _mm_set1_ps(255.0f));
    const __m128i whole = _mm_cvttps_epi32(v);
    const __m128 rest = _mm_sub_ps(v, _mm_cvtepi32_ps(whole));
    const __m128i rounded = _mm_sub_epi32(whole, _mm_castps_si128(_mm_cmpge_ps(rest, _mm_set1_ps(0.5f))));
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(rounded, rounded), _mm_setzero_si128());
    const auto word = static_cast<std::uint32_t>(_mm_cvtsi128_si32(bytes));
    return {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
            static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
#else
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
#endif
}
// ToTint's bytes into d: r, g, b, a.
void ColourBytes(const Color& c, std::uint8_t* d) {
    const Tint t = ToTint(c);
    d[0] = t.r, d[1] = t.g, d[2] = t.b, d[3] = t.a;
}

// A box in drawing pixels, y down.
struct Box {
    float x, y, w, h;
};
struct FPoint {
    float x, y;
};
// Four corners in drawing pixels (y down), clockwise from the top-left of the image.
struct Quad {
    FPoint p[4];
};

bool IsLive(const Behaviour* b) { return b != nullptr && !b->IsDestroyed() && b->IsActiveAndEnabled(); }
bool IsOn(const Behaviour* b) { return b != nullptr && !b->IsDestroyed() && b->Enabled(); }

// Position, rotation and scale as one map of points: rows of x, y, z and the offset.
struct Affine {
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    Vector3 Apply(Vector3 p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
    }
    friend Affine operator*(const Affine& a, const Affine& b) {
        Affine r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j)
                r.m[i][j] =
                    a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + (j == 3 ? a.m[i][3] : 0.0f);
        return r;
    }
};

// What the drawing does with a component, worked out once per class.
// clang-format off
enum class Kind : std::uint8_t {
    Other, Camera, Canvas, Sprite, Mesh, Tilemap, Particles, Text, Image, RawImage, Group, RectMask, Unmask, UnmaskFilter,
    MeshFilter, Paintable, Selectable, RectTransform
};
// clang-format on

Kind KindOf(const Component* c) {
    // By the class's type record: hashing its address is cheap, where a type_index hashes the name.
    // A class with two records (one per shared library) is merely worked out twice.
    static std::unordered_map<const std::type_info*, Kind> known;
    // The walk asks for thousands of components a frame: a small table by address answers
    // most of them before the map. Scenes are walked on the game's thread only.
    static std::array<std::pair<const std::type_info*, Kind>, 256> recent{};
    const std::type_info* type = &typeid(*c);
    auto& seen = recent[(reinterpret_cast<std::uintptr_t>(type) >> 3) & (recent.size() - 1)];
    if (seen.first == type) return seen.second;
    if (auto it = known.find(type); it != known.end()) {
        seen = {type, it->second};
        return it->second;
    }
    Kind k = Kind::Other;
    if (dynamic_cast<const Camera*>(c))
        k = Kind::Camera;
    else if (dynamic_cast<const Canvas*>(c))
        k = Kind::Canvas;
    else if (dynamic_cast<const SpriteRenderer*>(c))
        k = Kind::Sprite;
    else if (dynamic_cast<const Renderer*>(c))
        k = Kind::Mesh;
    else if (dynamic_cast<const Tilemap*>(c))
        k = Kind::Tilemap;
    else if (dynamic_cast<const ParticleSystem*>(c))
        k = Kind::Particles;
    else if (dynamic_cast<const Text*>(c))
        k = Kind::Text;
    else if (dynamic_cast<const Image*>(c))
        k = Kind::Image;
    else if (dynamic_cast<const RawImage*>(c))
        k = Kind::RawImage;
    else if (dynamic_cast<const CanvasGroup*>(c))
        k = Kind::Group;
    else if (dynamic_cast<const RectMask2D*>(c))
        k = Kind::RectMask;
    else if (dynamic_cast<const Unmask*>(c))
        k = Kind::Unmask;
    else if (dynamic_cast<const UnmaskRaycastFilter*>(c))
        k = Kind::UnmaskFilter;
    else if (dynamic_cast<const MeshFilter*>(c))
        k = Kind::MeshFilter;
    else if (dynamic_cast<const PaintableSpriteTexture*>(c))
        k = Kind::Paintable;
    else if (dynamic_cast<const Selectable*>(c))
        k = Kind::Selectable;
    else if (dynamic_cast<const RectTransform*>(c))
        k = Kind::RectTransform;
    known.emplace(type, k);
    seen = {type, k};
    return k;
}

// The object's first live component of a kind: GetComponent without a cast per component.
template <class T>
T* Find(const GameObject* object, Kind kind) {
    if (object == nullptr) return nullptr;
    // The kind first: it is read from the component's class, where whether it lives is one more
    // read away (a component gone leaves the list as it goes, so every one listed can be asked).
    for (const auto& c : object->Components())
        if (KindOf(c.get()) == kind && !c->IsDestroyed()) return static_cast<T*>(c.get());
    return nullptr;
}

// The product of the canvas groups on one object, and whether one of them stops the parents' alpha.
float OwnGroupAlpha(const GameObject* object, bool* ignoreParents) {
    float alpha = 1.0f;
    *ignoreParents = false;
    for (const auto& c : object->Components()) {
        if (c->IsDestroyed() || KindOf(c.get()) != Kind::Group) continue;
        auto* group = static_cast<CanvasGroup*>(c.get());
        if (!IsOn(group)) continue;
        alpha *= group->Alpha();
        if (group->IgnoreParentGroups()) {
            *ignoreParents = true;
            break;
        }
    }
    return alpha;
}

// The alpha the canvas groups at and above the object give it.
float GroupAlpha(const GameObject* object) {
    float alpha = 1.0f;
    for (const GameObject* g = object; g != nullptr; g = g->Parent()) {
        bool stop = false;
        alpha *= OwnGroupAlpha(g, &stop);
        if (stop) break;
    }
    return alpha;
}

// A run of text in one colour.
struct Run {
    std::string text;
    Color colour;
};

std::optional<Color> NamedColour(const std::string& value) {
    if (auto c = ColorUtility::TryParseHtmlString(value)) return c;
    return std::nullopt;
}

// Splits rich text into coloured runs, dropping the tags it does not draw (bold, size, ...); <br>
// breaks the line.
std::vector<Run> ParseRichText(const std::string& text, const Color& base, bool rich) {
    std::vector<Run> runs;
    if (!rich) {
        runs.push_back({text, base});
        return runs;
    }
    std::vector<Color> stack{base};
    std::string current;
    auto flush = [&] {
        if (!current.empty()) runs.push_back({current, stack.back()});
        current.clear();
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string::npos) {
                const std::string tag = text.substr(i + 1, close - i - 1);
                if (tag.rfind("color=", 0) == 0) {
                    std::string value = tag.substr(6);
                    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
                        value = value.substr(1, value.size() - 2);
                    flush();
                    Color c = NamedColour(value).value_or(stack.back());
                    c.a *= base.a;
                    stack.push_back(c);
                    i = close + 1;
                    continue;
                }
                // A line break as the game writes one in its texts.
                if (tag == "br" || tag == "br/" || tag == "br /") {
                    current += '\n';
                    i = close + 1;
                    continue;
                }
                if (tag == "/color") {
                    flush();
                    if (stack.size() > 1) stack.pop_back();
                    i = close + 1;
                    continue;
                }
                const std::string name = tag.substr(
                    tag[0] == '/' ? 1 : 0,
                    tag.find('=') == std::string::npos ? std::string::npos : tag.find('=') - (tag[0] == '/' ? 1 : 0));
                if (name == "b" || name == "i" || name == "size" || name == "u" || name == "s") {
                    i = close + 1;
                    continue;
                }
            }
        }
        current += text[i++];
    }
    flush();
    return runs;
}

// A few threads that share out the tiles of a frame, the drawing thread among them. The drawing
// thread never waits for a worker that has not started: on a busy machine it draws the tiles
// itself, and waits only for tiles a worker has taken. A worker that finished a round, or that
// was roused as a frame began, spins a little while before it sleeps, so the next round of the
// same frame starts in microseconds rather than after a thread's wake-up.
class Workers {
public:
    explicit Workers(unsigned count) {
        for (unsigned i = 0; i < count; ++i)
            threads_.emplace_back([this, i] {
                slot = i + 1;
                Serve();
            });
    }
    ~Workers() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            stop_.store(true);
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    size_t Count() const { return threads_.size(); }
    // Which thread this is: 0 the drawing thread, 1 ... Count() the workers.
    static unsigned Slot() { return slot; }
    // Wakes the workers to spin while the frame's list is made, its rounds coming next.
    void Rouse() {
        if (threads_.empty()) return;
        awakeUntil_.store(Now() + RousedNs);
        bool sleepers = false;
        {
            std::lock_guard lock(mutex_);
            ++rousing_;
            sleepers = sleeping_ > 0;
        }
        if (sleepers) wake_.notify_all();
    }
    // The frame is drawn: the workers sleep once they have spun a little after their last round.
    void Rest() { awakeUntil_.store(0); }
    // Calls job(0) ... job(n - 1), each once, and returns when all are done; fewer than `least`
    // jobs are done on the calling thread alone.
    // With `lanes` (Count() + 1 ends, each lane's jobs following the last's), each thread first does
    // the jobs of its own lane, then helps the others; returns whether the workers shared the round.
    bool Run(size_t n, const std::function<void(size_t)>& job, size_t least = 2 * TilesPerWorker,
             const std::vector<size_t>* lanes = nullptr) {
        if (threads_.empty() || n < std::max<size_t>(least, 2)) {
            for (size_t i = 0; i < n; ++i) job(i);
            return false;
        }
        if (n > 0xffff) lanes = nullptr;  // a lane's word holds its end and next job in 16 bits each
        std::uint64_t round = 0;
        bool sleepers = false;
        {
            std::lock_guard lock(mutex_);
            round = round_.load() + 1;
            job_ = &job;
            size_ = n;
            laned_ = lanes != nullptr;
            done_.store(0);
            next_.store(round << 32);
            for (size_t l = 0; laned_ && l <= threads_.size(); ++l)
                laneNext_[l].store(round << 32 | static_cast<std::uint64_t>((*lanes)[l]) << 16 |
                                   (l == 0 ? 0 : (*lanes)[l - 1]));
            round_.store(round);
            sleepers = sleeping_ > 0;
        }
        if (sleepers) wake_.notify_all();
        Take(round, job, n, lanes != nullptr);
        // The tiles the workers took are about done: wait for them spinning, then asleep.
        const std::int64_t until = Now() + WaitingNs;
        for (unsigned i = 1; done_.load() != n; ++i) {
            Pause();
            if (i % 64 == 0 && Now() > until) break;
        }
        if (done_.load() == n) return true;
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [&] { return done_.load() == n; });
        return true;
    }

private:
    static constexpr std::int64_t SpinningNs = 100'000;  // after a round
    static constexpr std::int64_t RousedNs = 2'000'000;  // after a frame began
    static constexpr std::int64_t WaitingNs = 2'000'000;
    static std::int64_t Now() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    static void Pause() {
#if defined(__SSE2__)
        _mm_pause();
#else
        std::this_thread::yield();
#endif
    }

    // Takes tiles of the round while there are any; the round in the counter's top half keeps a
    // late worker from taking a tile of the next round.
    void Take(std::uint64_t round, const std::function<void(size_t)>& job, size_t n, bool laned) {
        size_t mine = 0;
        // A lane's jobs are this thread's own first (their pixels likely still in this core's
        // cache), then it helps the other lanes. The round and the lane's end share the word
        // with its next job, so a late worker takes nothing of another round.
        for (size_t k = 0; laned && k <= threads_.size(); ++k) {
            auto& next = laneNext_[(slot + k) % (threads_.size() + 1)];
            for (;;) {
                std::uint64_t seen = next.load();
                const std::uint64_t i = seen & 0xffffu, end = (seen >> 16) & 0xffffu;
                if ((seen >> 32) != round || i >= end) break;
                if (!next.compare_exchange_weak(seen, seen + 1)) continue;
                job(static_cast<size_t>(i));
                ++mine;
            }
        }
        while (!laned) {
            std::uint64_t seen = next_.load();
            const std::uint64_t i = seen & 0xffffffffu;
            if ((seen >> 32) != round || i >= n) break;
            if (!next_.compare_exchange_weak(seen, seen + 1)) continue;
            job(static_cast<size_t>(i));
            ++mine;
        }
        if (mine == 0) return;
        if (done_.fetch_add(mine) + mine == n) {
            // Under the lock, so a drawing thread about to sleep on it sees the count first.
            std::lock_guard lock(mutex_);
            finished_.notify_all();
        }
    }
    void Serve() {
        std::uint64_t seen = 0, roused = 0;
        std::int64_t until = Now() + SpinningNs;
        for (;;) {
            for (unsigned i = 1; round_.load() == seen && !stop_.load(); ++i) {
                Pause();
                if (i % 64 == 0 && Now() > std::max(until, awakeUntil_.load())) break;
            }
            const std::function<void(size_t)>* job = nullptr;
            size_t n = 0;
            bool laned = false;
            {
                std::unique_lock lock(mutex_);
                if (!stopping_ && round_.load() == seen && rousing_ == roused) {
                    ++sleeping_;
                    wake_.wait(lock, [&] { return stopping_ || round_.load() != seen || rousing_ != roused; });
                    --sleeping_;
                }
                if (stopping_) return;
                roused = rousing_;
                if (round_.load() == seen) continue;  // roused: spin for the round to come
                seen = round_.load();
                job = job_;
                n = size_;
                laned = laned_;
            }
            Take(seen, *job, n, laned);
            until = Now() + SpinningNs;
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    // Under the lock: the round's job, how many threads sleep, how many times they were roused.
    const std::function<void(size_t)>* job_ = nullptr;
    size_t size_ = 0;
    int sleeping_ = 0;
    std::uint64_t rousing_ = 0;
    bool stopping_ = false;
    bool laned_ = false;
    std::atomic<std::uint64_t> next_{0}, round_{0};
    // Per lane: the round (top half), its end and its next job (16 bits each).
    std::array<std::atomic<std::uint64_t>, MostWorkers + 1> laneNext_{};
    static inline thread_local unsigned slot = 0;
    std::atomic<size_t> done_{0};
    std::atomic<std::int64_t> awakeUntil_{0};
    std::atomic<bool> stop_{false};
};

}  // namespace

struct FrameDrawer::Impl {
    struct TurnedHash {
        size_t operator()(const std::array<int, 6>& id) const {
            std::uint64_t h = 0;
            for (int v : id) h = (h ^ static_cast<std::uint32_t>(v)) * 0x9e3779b97f4a7c15ull;
            return static_cast<size_t>(h ^ (h >> 29));
        }
    };
    struct Cached {
        int width = 0, height = 0;
        std::uint64_t used = 0;
        std::uint64_t keep = KeepFrames;  // frames undrawn before it is let go
        long long version = -1;           // painted textures: the pixels it was made from
        SharedBitmap bitmap;
        // Copies at the sizes drawn (and mirrored, sliced as drawn): copies are cheap only unscaled.
        std::unordered_map<std::uint64_t, SharedBitmap> sized;
        // Copies turned as drawn (their corners to a quarter pixel), for the same reason; hashed,
        // as a petal's flight looks one up among thousands every frame.
        std::unordered_map<std::array<int, 6>, SharedBitmap, TurnedHash> turned;
        size_t turnedPixels = 0;
        // The large copies in `turned`, each with the frame it was last drawn in.
        std::vector<std::pair<std::array<int, 6>, std::uint64_t>> largeTurned;
        // Painted textures: the copies made to size from the pixels before the last change, and
        // the texels that changed, so a copy at one of those sizes redoes only what they reach.
        std::unordered_map<std::uint64_t, SharedBitmap> before;
        IRect changed;
        // Parts of copies far larger than the frame: size, turning over, then the part.
        std::map<std::array<int, 7>, SharedBitmap> cropped;
        // The large copies in `sized`, each with the frame it was last drawn in.
        std::vector<std::pair<std::uint64_t, std::uint64_t>> large;
        bool Valid() const { return bitmap && bitmap->Valid(); }
        void DropTurned() {
            turned.clear();
            turnedPixels = 0;
            largeTurned.clear();
        }
        void DropCopies() {
            sized.clear();
            large.clear();
            DropTurned();
            cropped.clear();
        }

        void Set(const std::vector<std::uint8_t>& rgba, int w, int h) {
            width = w;
            height = h;
            bitmap = std::make_shared<const Bitmap>(Bitmap::FromRgba(rgba.data(), w, h));
            DropCopies();
            before.clear();
        }
        // New pixels of a texture painted in code. Unchanged pixels keep the art and its copies
        // (so the tiles under it stay as drawn); a few changed texels keep the old copies to mend.
        void Repaint(const std::vector<std::uint8_t>& rgba, int w, int h) {
            if (!Valid() || w != width || h != height) {
                Set(rgba, w, h);
                return;
            }
            auto fresh = std::make_shared<const Bitmap>(Bitmap::FromRgba(rgba.data(), w, h));
            const IRect r = Differing(*bitmap, *fresh);
            if (r.Empty()) return;
            bitmap = std::move(fresh);
            before = std::move(sized);
            DropCopies();
            changed = r;
        }
        // The smallest rectangle holding every pixel in which two pictures of one size differ.
        static IRect Differing(const Bitmap& a, const Bitmap& b) {
            int x0 = a.Width(), y0 = a.Height(), x1 = -1, y1 = -1;
            for (int y = 0; y < a.Height(); ++y) {
                const std::uint32_t *p = a.Row(y), *q = b.Row(y);
                for (int x = 0; x < a.Width(); ++x)
                    if (p[x] != q[x]) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = y;
            }
            return x1 < 0 ? IRect{} : IRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
        }
    };
    // One copy or fill of the frame, as drawn: the frame is this list, and only where the list
    // differs from the last frame's are pixels drawn again.
    struct Op {
        enum Type : std::uint8_t { Copy, Fill, Mapped } type;
        SharedBitmap art;
        int x, y, columns;         // Copy
        IRect rect;                // Fill
        std::array<float, 6> map;  // Mapped: corner, top edge, left edge
        Tint tint;
        IRect clip;
        IRect bounds;  // the pixels it may touch

        std::uint64_t Hash() const {
            std::uint64_t h = 1469598103934665603ull;
            const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
            mix(type);
            mix(reinterpret_cast<std::uintptr_t>(art.get()));
            for (int v : {x, y, columns, rect.x, rect.y, rect.w, rect.h, clip.x, clip.y, clip.w, clip.h})
                mix(static_cast<std::uint32_t>(v));
            for (float v : map) {
                std::uint32_t bits;
                std::memcpy(&bits, &v, sizeof bits);
                mix(bits);
            }
            mix(static_cast<std::uint64_t>(tint.r) << 24 | static_cast<std::uint64_t>(tint.g) << 16 |
                static_cast<std::uint64_t>(tint.b) << 8 | tint.a);
            return h;
        }
    };
    // Where a world item falls in the frame: lower sorting orders first, then farther ones, then
    // in the walk's order (behaviours are walked in their creation order, a map's tiles in turn).
    // No two items share a key, so items sorted apart and merged fall as one sort puts them.
    struct WorldKey {
        int order;
        float depth;
        std::uint64_t creation;
        std::uint32_t tile;
        static bool Before(const WorldKey& a, const WorldKey& b) {
            if (a.order != b.order) return a.order < b.order;
            if (a.depth != b.depth) return a.depth > b.depth;
            if (a.creation != b.creation) return a.creation < b.creation;
            return a.tile < b.tile;
        }
    };
    struct WorldItem {
        WorldKey key;
        Kind kind;
        Behaviour* behaviour;
        Vector3Int cell;
        const Component* part;  // a mesh's filter, a sprite's paintable texture
        const Tile* tile;
        std::uint32_t object;  // in walkObjects
        std::uint32_t own;     // its object's own item it is drawn from, or NoObject
    };
    // Objects by address to their places in a walk: open addressed and kept between walks, so a
    // walk allocates nothing to find them.
    struct ObjectTable {
        std::vector<std::pair<const GameObject*, std::uint32_t>> slots;  // a power of two long, at most half full
        size_t used = 0;
        void Clear() {
            std::fill(slots.begin(), slots.end(), std::pair<const GameObject*, std::uint32_t>{nullptr, 0});
            used = 0;
        }
        // The object's slot, or the empty one where it goes.
        std::pair<const GameObject*, std::uint32_t>& Slot(const GameObject* object) {
            const std::uint64_t h =
                static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object)) * 0x9e3779b97f4a7c15ull;
            for (size_t i = static_cast<size_t>(h >> 32) & (slots.size() - 1);; i = (i + 1) & (slots.size() - 1))
                if (slots[i].first == nullptr || slots[i].first == object) return slots[i];
        }
        const std::uint32_t* Find(const GameObject* object) {
            if (slots.empty()) return nullptr;
            const auto& slot = Slot(object);
            return slot.first == object ? &slot.second : nullptr;
        }
        // The object's place, or `place` given it: whether it was added.
        std::pair<std::uint32_t, bool> Add(const GameObject* object, std::uint32_t place) {
            if (2 * (used + 1) > slots.size()) {
                std::vector<std::pair<const GameObject*, std::uint32_t>> old(std::max<size_t>(256, 2 * slots.size()));
                old.swap(slots);
                for (const auto& kept : old)
                    if (kept.first != nullptr) Slot(kept.first) = kept;
            }
            auto& slot = Slot(object);
            if (slot.first == object) return {slot.second, false};
            slot = {object, place};
            ++used;
            return {place, true};
        }
    };
    // A world item as the last walk through a camera drew it: its key, its object (in the walk's
    // objects) and where its copies and the art they came from lie.
    struct WorldEntry {
        WorldKey key;
        std::uint32_t object;
        std::uint32_t first, count;
        std::uint32_t artFirst, artCount;
    };
    // What a walk found of a world item from its object's own state alone: its art, where the
    // art lies on the object's plane and its colour. While only the object's parents changed, a
    // walk draws it from this, working out only where it falls now.
    struct OwnItem {
        int order;
        std::uint64_t creation;
        const Transform* transform;
        Cached* art;
        Vector2 centre, size;
        bool xz;
        Tint tint;
        // Its corners' pixels (x, y in turn) and its depth through the view's turn and scale, all
        // but the view's shift added last, as the view adds it: the same bits once the shift is.
        std::array<float, 9> placed;
        // A tile: its map, whose cell centre its depth comes from, the cell and its place in the map.
        const Tilemap* map = nullptr;
        Vector3Int cell{};
        std::uint32_t tile = 0;
    };
    // An object whose parts the world draws: they are drawn as they were while neither it nor a
    // parent changed since.
    struct WorldObject {
        Ref<GameObject> object;
        std::uint64_t madeAt;
        std::vector<std::pair<Ref<Texture2D>, int>> textures;  // painted ones shown, as applied then
        bool kept;                                             // this walk
        // Its items as its own state gave them at `ownAt` (0: none kept, as one of its parts
        // draws from more than its own state), and whether this walk draws them from those.
        std::vector<OwnItem> own;
        std::uint64_t ownAt = 0;
        bool fromOwn = false;
        bool ownable = true;  // walked: every item it gave came from its own state
        // When the own items' places were worked out (0: not yet), and whether they hold this
        // walk: neither it nor a parent changed since, and the view only shifts otherwise.
        std::uint64_t placedAt = 0;
        bool placed = false;
    };
    // The world through one camera as the last walk left it: its copies are the frame's copies from
    // `base` on (lastOps, once composed).
    struct CameraWorld {
        bool valid = false;
        std::array<float, 14> view{};
        size_t base = 0, count = 0;
        std::vector<WorldObject> objects;
        ObjectTable index;
        std::vector<WorldEntry> entries;  // in the order drawn
        std::vector<Cached*> art;
        std::uint64_t frame = 0;
        std::array<float, 9> linear{};  // the view's turn and scale, which the own items' places hold
    };
    // What the walk of the world draws, as found among the behaviours.
    struct WorldPart {
        Kind kind;
        Behaviour* behaviour;
        const Component* part;
        const GameObject* object;  // the behaviour's, so that a kept object's are not reached
    };
    // World points to drawing pixels (y down) and depth, through one camera.
    struct View {
        const Camera* camera = nullptr;
        bool affine = false;
        Affine map;
        float height = 0.0f;
        Vector3 operator()(Vector3 world) const {
            if (affine) return map.Apply(world);
            const Vector3 s = camera->WorldToScreenPoint(world);
            return {s.x, height - s.y, s.z};
        }
    };

    // Storage of large copies let go, for the next ones: a popup growing in makes copies of a new
    // size every frame, and fresh storage of a few MB costs more than sampling into it. Bitmaps
    // may outlive the drawer, so they hold it too.
    struct Spares {
        std::mutex lock;
        std::vector<std::vector<std::uint32_t>> kept;
        std::uint64_t taken = 0;  // the frame storage was last asked for
        void Give(std::vector<std::uint32_t> pixels) {
            const std::lock_guard<std::mutex> hold(lock);
            if (kept.size() >= SparesKept) {
                auto smallest = std::min_element(
                    kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.capacity() < b.capacity(); });
                if (smallest->capacity() >= pixels.capacity()) return;
                kept.erase(smallest);
            }
            kept.push_back(std::move(pixels));
        }
        // Room for n pixels, left as it was: the copy writes every one. A fresh one has room to
        // grow four times, as a growing copy (a popup's frame) comes back for a little more each
        // frame: room not yet written costs only addresses, and storage written once is written
        // again without the system's first-touch faults.
        std::vector<std::uint32_t> Take(size_t n) {
            const std::lock_guard<std::mutex> hold(lock);
            auto best = kept.end();
            for (auto it = kept.begin(); it != kept.end(); ++it)
                if (it->capacity() >= n && (best == kept.end() || it->capacity() < best->capacity())) best = it;
            std::vector<std::uint32_t> pixels;
            if (best != kept.end()) {
                pixels = std::move(*best);
                kept.erase(best);
            } else {
                pixels.reserve(4 * n);
            }
            pixels.resize(n);
            return pixels;
        }
    };
    std::shared_ptr<Spares> spares = std::make_shared<Spares>();
    std::vector<std::uint32_t> Storage(size_t n) {
        if (n < LargeCopy) return std::vector<std::uint32_t>(n);
        spares->taken = frame;
        return spares->Take(n);
    }
    SharedBitmap Made(std::vector<std::uint32_t> pixels, int w, int h) {
        if (pixels.size() < LargeCopy)
            return std::make_shared<const Bitmap>(Bitmap::FromPremultiplied(std::move(pixels), w, h));
        // Large copies find their runs in bands of rows on the workers too.
        const int bands = static_cast<int>(std::min<size_t>(Bands(w, h), 4 * (workers.Count() + 1)));
        const Bitmap::Parts parts = [this](int n, const std::function<void(int)>& part) {
            workers.Run(
                static_cast<size_t>(n), [&part](size_t k) { part(static_cast<int>(k)); }, 2);
        };
        return SharedBitmap(new Bitmap(Bitmap::FromPremultiplied(std::move(pixels), w, h, parts, bands)),
                            [keep = spares](const Bitmap* b) {
                                auto* own = const_cast<Bitmap*>(b);  // made non-const just above
                                keep->Give(own->TakePixels());
                                delete own;
                            });
    }

    std::unordered_map<std::string, Cached> textures;
    std::unordered_map<int, Cached> painted;  // by the texture's instance id: never reused
    std::unordered_map<int, TTF_Font*> fonts;
    std::unordered_map<int, TTF_Font*> rimFonts;
    bool ttfReady = false;
    bool fontMissing = false;
    std::uint64_t frame = 0;
    int width = 0, height = 0;
    SharedBitmap white = [] {
        const std::uint8_t px[4] = {0xff, 0xff, 0xff, 0xff};
        return std::make_shared<const Bitmap>(Bitmap::FromRgba(px, 1, 1));
    }();

    // Where this frame goes, and what the element being drawn is clipped to.
    raster::Target target;
    IRect clip;
    std::optional<IRect> hole;

    // Turned copies asked for this frame and not made yet, blank in the cache until then.
    struct PendingTurn {
        std::shared_ptr<Bitmap> copy;
        SharedBitmap art;
        std::array<int, 6> id;
    };
    std::vector<PendingTurn> pendingTurns;
    // A copy made to size after the walk: the art and the source positions of its columns and rows.
    struct PendingSized {
        std::shared_ptr<Bitmap> copy;
        SharedBitmap art;
        std::vector<int> fxs, fys;
    };
    std::vector<PendingSized> pendingSized;


    // World maps of this walk's transforms, and of the last walk's: one table kept between
    // frames, open addressed, whose entries older than the last walk are free, so a walk
    // allocates nothing. A map is the same function of the same bits, so a transform whose own
    // values and parent are as the last walk found them, its parent's map unchanged, keeps its
    // last map in its slot: one place in memory to reach a frame, not one in each of two tables.
    struct WorldSlot {
        const Transform* transform = nullptr;
        std::uint64_t walk = 0;
        std::array<float, 10> own{};  // position, rotation, scale
        const Transform* parent = nullptr;
        bool unchanged = false;  // the map is the last walk's
        Affine world;
        Affine local;  // its own values' map, kept while they stay: a moved parent's children turn nothing
    };
    std::vector<WorldSlot> worlds;              // a power of two long, at most half full
    size_t worldsUsed = 0, lastWorldsUsed = 0;  // slots of this walk and of the last
    std::uint64_t worldsWalk = 2;               // unused slots (walk 0) are free from the first

    // This frame's copies, and the last frame's with the pixels they were drawn into.
    std::vector<Op> ops;
    std::vector<Op> lastOps;
    raster::Target lastTarget;
    // Per tile: the copies that touch it (indices into ops), and the hash of the list last drawn.
    std::vector<std::vector<std::uint32_t>> tileOps;
    std::vector<std::uint64_t> tileHashes;
    // What the last list was made from: the count of changes, the overlay and the size. A frame
    // that finds all three as they were keeps the list instead of walking the scenes again.
    bool listMade = false;
    bool keepsList = true;
    bool keptList = false;  // by the last frame
    // One object of a canvas's walk: what the walk of its subtree added to its segment's lists
    // (from first to last, by index), and what it was drawn under. A part whose objects and
    // parents did not change, under the same alpha, clip and hole, is taken from the last walk.
    struct UINode {
        const GameObject* object = nullptr;
        int id = 0;             // the object's instance id: an address can be reused
        std::uint32_t end = 0;  // the node after its subtree's
        std::uint32_t opsFirst = 0, opsEnd = 0, texturesFirst = 0, texturesEnd = 0;
        std::uint32_t artFirst = 0, artEnd = 0, holesFirst = 0, holesEnd = 0;
        float alpha = 1.0f;
        IRect clip;
        std::optional<IRect> hole;
        // No text in it is on the move or settling: the walk it skips would change nothing.
        bool settled = true;
    };
    // The copies of each root canvas, kept while nothing in the trees they were made from changed:
    // the canvas's own, its camera's, those of the unmasks whose holes it shows, and the textures
    // it showed as applied then.
    struct Segment {
        Ref<Canvas> canvas;
        std::uint64_t madeAt = 0;
        const Camera* camera = nullptr;  // none on an overlay
        std::vector<Ref<GameObject>> trees;
        std::vector<std::pair<Ref<Texture2D>, int>> textures;
        std::vector<Op> ops;
        std::uint64_t frame = 0;
        // The art its copies came from, marked used whenever the copies are kept, so that art a
        // still canvas shows is not let go and painted again at its next change.
        std::vector<Cached*> art;
        // Holds texts copied from their art while scaling: made again the next frame, so that a
        // text come to rest is laid out at its own size.
        bool provisional = false;
        // Every object walked, in the walk's order; ops are counted from the segment's first.
        std::vector<UINode> nodes;
        std::vector<Ref<GameObject>> holes;  // the unmasks whose holes it shows, with `trees`
    };
    std::unordered_map<const Canvas*, Segment> segments;
    Segment lastWalk;             // the segment being made again, as the last walk left it
    bool keepParts = false;       // parts of lastWalk can be taken
    size_t segmentBase = 0;       // the first op of the segment being made
    std::uint64_t unsettled = 0;  // texts found on the move or settling, so far
    static constexpr std::uint32_t NoNode = UINT32_MAX;
    Segment* making = nullptr;  // the one DrawUI is making
    bool keepCanvases = false;  // this frame
    int keptCanvases = 0;       // by the last frame
    int keptObjects = 0;        // of the world, by the last frame
    FrameDrawer::Cost cost;
    // The world through each camera: an object keeps its copies, like a root canvas, while neither
    // it nor a parent changed, no shared material changed and the camera maps the world as it did.
    std::map<const Camera*, CameraWorld> cameraWorlds;
    std::uint64_t listChanges = 0;
    std::string listOverlay;
    // Per tile: the hashes of the copies last drawn into it in order, and the pixels of the tile
    // as the first `keptOps` of them left it. While a tile's list keeps starting with those, a
    // change above them (a popup growing over the board, a turning shine) starts from those
    // pixels; the copies are drawn in the same order onto the same pixels, so the same bytes.
    struct KeptTile {
        std::vector<std::uint64_t> drawn;
        std::vector<IRect> bounds;  // of each copy drawn
        std::vector<std::uint32_t> pixels;
        size_t keptOps = 0;  // 0: none kept
        unsigned owner = 0;  // the thread that drew it last, when the workers shared the tiles
    };
    std::vector<KeptTile> keptTiles;
    int keptWidth = 0, keptHeight = 0;  // the frame size the kept pixels were drawn at
    // Scratch of each frame's compose, kept so a frame allocates none.
    std::vector<std::uint64_t> opHashes, newTileHashes;
    std::vector<std::uint64_t> dirtyTiles;  // the tile in the low half, under its list's length, under its lane
    std::vector<size_t> laneEnds;
    Workers workers;

    // The font library counts its users: every drawer takes its own share and gives it back, so
    // one drawer going does not close the fonts of another.
    explicit Impl(unsigned workerCount) : workers(workerCount) { ttfReady = TTF_Init() == 0; }
    ~Impl() {
        for (auto& [size, f] : fonts) TTF_CloseFont(f);
        for (auto& [size, f] : rimFonts) TTF_CloseFont(f);
        if (ttfReady) TTF_Quit();
    }

    // ---- textures ----

    template <class Make>
    Cached* Art(const std::string& name, Make make) {
        auto it = textures.find(name);
        if (it == textures.end()) {
            // Painting art is slow (every shape over every pixel): its rows are shared out among
            // the workers, idle while the frame's list is made.
            const art::Image image = art::InBands(
                make, static_cast<int>(workers.Count()) + 1, [this](int n, const std::function<void(int)>& job) {
                    workers.Run(
                        static_cast<size_t>(n), [&job](size_t k) { job(static_cast<int>(k)); }, 2);
                });
            Cached c;
            c.Set(image.rgba, image.width, image.height);
            c.keep = KeepArtFrames;
            it = textures.emplace(name, std::move(c)).first;
        }
        Touch(it->second);
        return it->second.Valid() ? &it->second : nullptr;
    }

    Cached* SpriteTexture(const Sprite& sprite) {
        const std::string& path = sprite.path.empty() ? sprite.name : sprite.path;
        KnownArt& known = KnownArtOf(spriteArt, &sprite);
        if (known.art == nullptr || known.name != path) {
            known.name = path;
            known.art = Art("sprite:" + path, [&] { return art::SpriteImage(path); });
            return known.art;
        }
        Touch(*known.art);
        return known.art;
    }

    // ---- art found by the address of what shows it ----

    // The art a sprite or a mesh's renderer showed, by its address, so that finding it builds no
    // name. Checked against the name it was found by (and a mesh's tint), so an address taken
    // again by something else finds its own art; forgotten whenever art is let go.
    struct KnownArt {
        std::string name;
        std::uint32_t tint = 0;
        Cached* art = nullptr;
        std::optional<art::MeshShape> shape;
    };
    std::unordered_map<const Sprite*, KnownArt> spriteArt;
    std::unordered_map<const Renderer*, KnownArt> meshArt;
    static constexpr size_t MostKnownArt = 8192;

    template <class Key>
    static KnownArt& KnownArtOf(std::unordered_map<Key, KnownArt>& known, Key shower) {
        if (auto it = known.find(shower); it != known.end()) return it->second;
        if (known.size() >= MostKnownArt) known.clear();
        return known[shower];
    }

    // A texture painted in code, made again whenever its pixels were applied or changed.
    Cached* PaintedTexture(const Texture2D& texture) {
        Cached& c = painted[texture.InstanceId()];
        const long long version = texture.IsDirty() ? -2 - static_cast<long long>(frame) : texture.ApplyCount();
        if (!c.Valid() || c.version != version) {
            const size_t w = static_cast<size_t>(texture.width()), h = static_cast<size_t>(texture.height());
            std::vector<std::uint8_t> rgba(w * h * 4);
            const auto& pixels = texture.GetPixels();
            for (size_t y = 0; y < h; ++y)
                for (size_t x = 0; x < w; ++x) ColourBytes(pixels[y * w + x], &rgba[((h - 1 - y) * w + x) * 4]);
            c.Repaint(rgba, texture.width(), texture.height());
            c.version = version;
        }
        Touch(c);
        return c.Valid() ? &c : nullptr;
    }

    Cached& Touch(Cached& art) {
        art.used = frame;
        if (making != nullptr) making->art.push_back(&art);
        return art;
    }

    template <class Map>
    void ForgetUnused(Map& map) {
        for (auto it = map.begin(); it != map.end();) {
            Cached& c = it->second;
            if (frame - c.used > c.keep) {
                it = map.erase(it);
                continue;
            }
            // Its copies go as they always went; what costs is painting it.
            if (frame - c.used > KeepFrames && (!c.sized.empty() || !c.turned.empty() || !c.cropped.empty()))
                c.DropCopies();
            ++it;
        }
    }

    // ---- copies made to size ----

    // Calls row(y) for every row of a copy w pixels wide and h high; a large copy's rows are
    // shared out in bands among the workers, idle while the frame's list is made. Each row is
    // worked out alone, so the pixels are the same either way.
    static size_t Bands(int w, int h) {
        const int rows = std::max(1, BandPixels / std::max(1, w));
        return static_cast<size_t>((h + rows - 1) / rows);
    }
    template <class Row>
    void EachBand(int w, int h, const Row& row) {
        const int rows = std::max(1, BandPixels / std::max(1, w));
        workers.Run(
            Bands(w, h),
            [&](size_t band) {
                const int y0 = static_cast<int>(band) * rows;
                for (int y = y0; y < std::min(h, y0 + rows); ++y) row(y);
            },
            LeastBands);
    }

    // A source position in 1/256 texels, rounded down (casts alone round towards zero).
    static int Fixed(float v) {
        const float f = v * 256.0f;
        const int i = static_cast<int>(f);
        return static_cast<float>(i) > f ? i - 1 : i;
    }

    // Bilinear over premultiplied texels, so clear texels lend no colour to the edges; positions
    // in 1/256 texels, whole-number weights, the four bytes of a pixel at once.
    static std::uint32_t Sample(const Bitmap& b, int fx, int fy) {
        const int x0 = fx >> 8, y0 = fy >> 8;
        const std::uint32_t tx = static_cast<std::uint32_t>(fx & 0xff), ty = static_cast<std::uint32_t>(fy & 0xff);
        const int xa = std::clamp(x0, 0, b.Width() - 1), xb = std::clamp(x0 + 1, 0, b.Width() - 1);
        const std::uint32_t* top = b.Row(std::clamp(y0, 0, b.Height() - 1));
        const std::uint32_t* bottom = b.Row(std::clamp(y0 + 1, 0, b.Height() - 1));
        return Mix(Mix(top[xa], top[xb], tx), Mix(bottom[xa], bottom[xb], tx), ty);
    }
    // Each byte t / 256 of the way from p to q, rounded.
    static std::uint32_t Mix(std::uint32_t p, std::uint32_t q, std::uint32_t t) {
        const std::uint32_t rb = ((p & 0x00ff00ffu) * (256 - t) + (q & 0x00ff00ffu) * t + 0x00800080u) >> 8;
        const std::uint32_t ag = ((p >> 8) & 0x00ff00ffu) * (256 - t) + ((q >> 8) & 0x00ff00ffu) * t + 0x00800080u;
        return (rb & 0x00ff00ffu) | (ag & 0xff00ff00u);
    }

    // Where output pixel i of n falls in a source of `size` texels. With a border (nine-slice),
    // the first and last `border` output pixels show the source's first and last `srcBorder`
    // texels unstretched in shape, and the middle stretches.
    static float SourceOf(int i, int n, int size, int border, float srcBorder) {
        const float c = static_cast<float>(i) + 0.5f;
        if (border > 0 && srcBorder > 0.0f && n > 2 * border) {
            const float b = static_cast<float>(border), s = static_cast<float>(size);
            if (c < b) return c / b * srcBorder - 0.5f;
            if (c > static_cast<float>(n) - b) return s - (static_cast<float>(n) - c) / b * srcBorder - 0.5f;
            return srcBorder + (c - b) / (static_cast<float>(n) - 2.0f * b) * (s - 2.0f * srcBorder) - 0.5f;
        }
        return c * static_cast<float>(size) / static_cast<float>(n) - 0.5f;
    }

    // Sample at every (fxs[x], fys[y]) in two passes: each source row the copy reads is mixed
    // across once to its width, then each output row mixes its two such rows. Sample's own
    // roundings in its own order, so the same bytes, with far less work when art is enlarged.
    // A large copy is made in bands of rows on the workers, each band mixing across the source
    // rows it reads (a row at a band's edge is mixed by both bands, alike).
    void Resample(const Bitmap& b, const std::vector<int>& fxs, const std::vector<int>& fys, std::uint32_t* out) {
        const int h = static_cast<int>(fys.size());
        const Across across = AcrossOf(b, fxs);
        const size_t bands = Bands(across.width, h) < LeastBands
                                 ? 1
                                 : std::min<size_t>(static_cast<size_t>(h), 4 * (workers.Count() + 1));
        workers.Run(
            bands,
            [&](size_t k) {
                const int y0 = static_cast<int>(static_cast<size_t>(h) * k / bands);
                const int y1 = static_cast<int>(static_cast<size_t>(h) * (k + 1) / bands);
                ResampleRows(b, across, fys, y0, y1, out);
            },
            2);
    }
    // The two texels each output column mixes and the weight of the right one.
    struct Across {
        int width = 0;
        std::vector<int> left, right;
        std::vector<std::uint32_t> weight;
    };
    static Across AcrossOf(const Bitmap& b, const std::vector<int>& fxs) {
        Across a;
        a.width = static_cast<int>(fxs.size());
        a.left.resize(fxs.size());
        a.right.resize(fxs.size());
        a.weight.resize(fxs.size());
        for (size_t x = 0; x < fxs.size(); ++x) {
            a.left[x] = std::clamp(fxs[x] >> 8, 0, b.Width() - 1);
            a.right[x] = std::clamp((fxs[x] >> 8) + 1, 0, b.Width() - 1);
            a.weight[x] = static_cast<std::uint32_t>(fxs[x] & 0xff);
        }
        return a;
    }
    // Rows y0 to y1 of Resample's copy, on one thread.
    static void ResampleRows(const Bitmap& b, const Across& a, const std::vector<int>& fys, int y0, int y1,
                             std::uint32_t* out) {
        const int w = a.width;
        const auto row = [&b](int texel) { return std::clamp(texel, 0, b.Height() - 1); };
        // The slot of each source row this band reads, in the order first read.
        thread_local std::vector<int> slot;
        thread_local std::vector<std::uint32_t> across;
        slot.assign(static_cast<size_t>(b.Height()), -1);
        size_t used = 0;
        for (int y = y0; y < y1; ++y) {
            const int fy = fys[static_cast<size_t>(y)];
            for (int r : {row(fy >> 8), row((fy >> 8) + 1)}) {
                if (slot[static_cast<size_t>(r)] >= 0) continue;
                slot[static_cast<size_t>(r)] = static_cast<int>(used++);
                if (across.size() < used * static_cast<size_t>(w)) across.resize(used * static_cast<size_t>(w));
                const std::uint32_t* src = b.Row(r);
                std::uint32_t* dst = &across[(used - 1) * static_cast<size_t>(w)];
                for (size_t x = 0; x < static_cast<size_t>(w); ++x)
                    dst[x] = Mix(src[a.left[x]], src[a.right[x]], a.weight[x]);
            }
        }
        for (int y = y0; y < y1; ++y) {
            const int fy = fys[static_cast<size_t>(y)];
            const auto at = [&](int r) {
                return &across[static_cast<size_t>(slot[static_cast<size_t>(row(r))]) * static_cast<size_t>(w)];
            };
            raster::MixRows(out + static_cast<size_t>(y) * static_cast<size_t>(w), at(fy >> 8), at((fy >> 8) + 1), w,
                            static_cast<std::uint32_t>(fy & 0xff));
        }
    }

    // The texture resampled to w x h pixels, turned over as asked, its corners kept `border`
    // pixels a side when sliced; made once from its pixels.
    // Copies are handed out by reference to the cache's own: a copy of the pointer costs two
    // atomic counts, hundreds of times a frame.
    static const SharedBitmap& NoBitmap() {
        static const SharedBitmap none;
        return none;
    }
    const SharedBitmap& Sized(Cached& c, int w, int h, bool across, bool upsideDown, int border = 0,
                              float borderFraction = 0.0f) {
        if (!c.Valid() || w < 1 || h < 1 || w > LargestSized || h > LargestSized) return NoBitmap();
        border = std::clamp(border, 0, 4095);
        const std::uint64_t id = (static_cast<std::uint64_t>(w) << 28) | (static_cast<std::uint64_t>(h) << 14) |
                                 (static_cast<std::uint64_t>(border) << 2) | (across ? 1u : 0u) |
                                 (upsideDown ? 2u : 0u);
        const bool large = static_cast<size_t>(w) * static_cast<size_t>(h) >= LargeCopy;
        if (auto it = c.sized.find(id); it != c.sized.end()) {
            for (auto& [copy, drawn] : c.large)
                if (copy == id) drawn = frame;
            return it->second;
        }
        // A sprite that grows or shrinks leaves a trail of sizes: keep only a few, and of large
        // ones only those drawn this frame or the last, so their storage serves the next.
        if (c.sized.size() >= SizesKept) {
            c.sized.clear();
            c.large.clear();
        }
        if (large) {
            std::erase_if(c.large, [&c, this](const auto& entry) {
                if (entry.second + 1 >= frame) return false;
                c.sized.erase(entry.first);
                return true;
            });
            c.large.emplace_back(id, frame);
        }
        const float srcBorderX = borderFraction * static_cast<float>(c.width);
        const float srcBorderY = borderFraction * static_cast<float>(c.height);
        std::vector<int> fxs(static_cast<size_t>(w));
        for (int x = 0; x < w; ++x)
            fxs[static_cast<size_t>(x)] = Fixed(SourceOf(across ? w - 1 - x : x, w, c.width, border, srcBorderX));
        // A pixel reads the two texels from its position's down each way: made before the
        // texture changed, it is the same unless one of those texels changed.
        const auto reaches = [](int f, int size, int from, int count) {
            const int a = std::clamp(f >> 8, 0, size - 1), b = std::clamp((f >> 8) + 1, 0, size - 1);
            return b >= from && a < from + count;
        };
        const Bitmap* old = nullptr;
        if (auto it = c.before.find(id); it != c.before.end() && border == 0) old = it->second.get();
        std::vector<char> mendColumn(old != nullptr ? static_cast<size_t>(w) : 0);
        for (size_t x = 0; x < mendColumn.size(); ++x)
            mendColumn[x] = reaches(fxs[x], c.width, c.changed.x, c.changed.w) ? 1 : 0;
        std::vector<int> fys(static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            fys[static_cast<size_t>(y)] = Fixed(SourceOf(upsideDown ? h - 1 - y : y, h, c.height, border, srcBorderY));
        if (old == nullptr && !large) {
            // Small copies are made after the walk, side by side on the workers (a growing popup
            // asks for dozens a frame); until then a blank of the size holds their place.
            auto blank = std::make_shared<Bitmap>(Bitmap::FromPremultiplied({}, w, h));
            pendingSized.push_back({blank, c.bitmap, std::move(fxs), std::move(fys)});
            return c.sized.emplace(id, std::move(blank)).first->second;
        }
        std::vector<std::uint32_t> out = Storage(static_cast<size_t>(w) * static_cast<size_t>(h));
        if (old == nullptr) {
            Resample(*c.bitmap, fxs, fys, out.data());
            return c.sized.emplace(id, Made(std::move(out), w, h)).first->second;
        }
        EachBand(w, h, [&](int y) {
            const int fy = fys[static_cast<size_t>(y)];
            std::uint32_t* row = &out[static_cast<size_t>(y) * static_cast<size_t>(w)];
            std::memcpy(row, old->Row(y), static_cast<size_t>(w) * sizeof(std::uint32_t));
            if (!reaches(fy, c.height, c.changed.y, c.changed.h)) return;
            for (int x = 0; x < w; ++x)
                if (mendColumn[static_cast<size_t>(x)] != 0)
                    row[x] = Sample(*c.bitmap, fxs[static_cast<size_t>(x)], fy);
        });
        if (old != nullptr) c.before.erase(id);
        return c.sized.emplace(id, Made(std::move(out), w, h)).first->second;
    }

    // The part `part` of the texture resampled to w x h pixels (turned over as asked): the same
    // pixels as that part of the whole copy.
    const SharedBitmap& Cropped(Cached& c, int w, int h, bool across, bool upsideDown, const IRect& part) {
        if (!c.Valid() || w > LargestSized || h > LargestSized || part.Empty()) return NoBitmap();
        const std::array<int, 7> id{w, h, (across ? 1 : 0) | (upsideDown ? 2 : 0), part.x, part.y, part.w, part.h};
        if (auto it = c.cropped.find(id); it != c.cropped.end()) return it->second;
        if (c.cropped.size() >= SizesKept) c.cropped.clear();
        std::vector<int> fxs(static_cast<size_t>(part.w)), fys(static_cast<size_t>(part.h));
        for (int x = 0; x < part.w; ++x) {
            const int at = part.x + x;
            fxs[static_cast<size_t>(x)] = Fixed(SourceOf(across ? w - 1 - at : at, w, c.width, 0, 0.0f));
        }
        for (int y = 0; y < part.h; ++y) {
            const int at = part.y + y;
            fys[static_cast<size_t>(y)] = Fixed(SourceOf(upsideDown ? h - 1 - at : at, h, c.height, 0, 0.0f));
        }
        std::vector<std::uint32_t> out = Storage(static_cast<size_t>(part.w) * static_cast<size_t>(part.h));
        Resample(*c.bitmap, fxs, fys, out.data());
        return c.cropped.emplace(id, Made(std::move(out), part.w, part.h)).first->second;
    }

    // ---- putting pixels, within the clip and round the hole ----

    template <class Draw>
    void EachClip(Draw draw) {
        if (!hole) {
            draw(clip);
            return;
        }
        const IRect h = hole->Intersect(clip);
        if (h.Empty()) {
            draw(clip);
            return;
        }
        const IRect bands[4] = {{clip.x, clip.y, clip.w, h.y - clip.y},
                                {clip.x, h.y + h.h, clip.w, clip.y + clip.h - (h.y + h.h)},
                                {clip.x, h.y, h.x - clip.x, h.h},
                                {h.x + h.w, h.y, clip.x + clip.w - (h.x + h.w), h.h}};
        for (const IRect& r : bands)
            if (!r.Empty()) draw(r);
    }
    void Push(Op op, const IRect& area, const IRect& r) {
        op.clip = r;
        op.bounds = area.Intersect(r).Intersect(target.Bounds());
        if (!op.bounds.Empty()) ops.push_back(std::move(op));
    }
    void PutBitmap(const SharedBitmap& b, int x, int y, Tint t, int columns = -1) {
        if (columns < 0 || columns > b->Width()) columns = b->Width();
        const IRect area{x, y, columns, b->Height()};
        EachClip([&](const IRect& r) { Push({Op::Copy, b, x, y, columns, {}, {}, t, {}, {}}, area, r); });
    }
    void PutFill(const IRect& area, Tint t) {
        EachClip([&](const IRect& r) { Push({Op::Fill, nullptr, 0, 0, 0, area, {}, t, {}, {}}, area, r); });
    }
    void PutMapped(const SharedBitmap& b, const Quad& q, Tint t) {
        const std::array<float, 6> m{
            q.p[0].x, q.p[0].y, q.p[1].x - q.p[0].x, q.p[1].y - q.p[0].y, q.p[3].x - q.p[0].x, q.p[3].y - q.p[0].y};
        const IRect area = Bounds(q);
        EachClip([&](const IRect& r) { Push({Op::Mapped, b, 0, 0, 0, {}, m, t, {}, {}}, area, r); });
    }

    // ---- quads ----

    static IRect Bounds(const Quad& q) {
        const float minX = std::min({q.p[0].x, q.p[1].x, q.p[2].x, q.p[3].x});
        const float minY = std::min({q.p[0].y, q.p[1].y, q.p[2].y, q.p[3].y});
        const float maxX = std::max({q.p[0].x, q.p[1].x, q.p[2].x, q.p[3].x});
        const float maxY = std::max({q.p[0].y, q.p[1].y, q.p[2].y, q.p[3].y});
        const int x0 = static_cast<int>(std::floor(minX)), y0 = static_cast<int>(std::floor(minY));
        return {x0, y0, static_cast<int>(std::ceil(maxX)) - x0, static_cast<int>(std::ceil(maxY)) - y0};
    }
    static bool Upright(const Quad& q) {
        return std::abs(q.p[0].y - q.p[1].y) < 0.5f && std::abs(q.p[0].x - q.p[3].x) < 0.5f &&
               std::abs(q.p[2].y - q.p[3].y) < 0.5f && std::abs(q.p[1].x - q.p[2].x) < 0.5f;
    }
    // An upright quad's whole pixels.
    static IRect PixelRect(const Quad& q) {
        const float left = std::min(q.p[0].x, q.p[1].x), top = std::min(q.p[0].y, q.p[3].y);
        const int x = Round(left), y = Round(top);
        return {x, y, Round(left + std::abs(q.p[1].x - q.p[0].x)) - x, Round(top + std::abs(q.p[3].y - q.p[0].y)) - y};
    }

    // Row y, w pixels, of a turned copy: each pixel sampled back into the art through the map
    // `id` (its corner in the copy, its top and left edges, in quarter pixels).
    static void TurnRow(const Bitmap& art, const std::array<int, 6>& id, int w, int y, std::uint32_t* row) {
        const float ox = static_cast<float>(id[0]) / 4.0f, oy = static_cast<float>(id[1]) / 4.0f;
        const float ax = static_cast<float>(id[2]) / 4.0f, ay = static_cast<float>(id[3]) / 4.0f;
        const float bx = static_cast<float>(id[4]) / 4.0f, by = static_cast<float>(id[5]) / 4.0f;
        const float det = ax * by - ay * bx;
        // Only the pixels the quad may hold are worked out: the rest of the row is clear (the
        // row may be storage used before).
        std::fill(row, row + w, 0u);
        int from = 0, to = w;
        raster::MapSpan(ox, oy, ax, ay, bx, by, y, 0, w, from, to);
        if (from >= to) return;
        thread_local std::vector<float> us, vs;
        us.resize(static_cast<size_t>(to - from));
        vs.resize(static_cast<size_t>(to - from));
        raster::MapRow(ox, oy, ax, ay, bx, by, det, y, from, to - from, us.data(), vs.data());
        raster::SampleAt(art, us.data(), vs.data(), to - from, row + from);
    }

    // Makes the small turned and sized copies this frame's walk asked for, each on one thread:
    // each copy's pixels are worked out as when made at once, so the same bytes.
    void MakeTurned() {
        if (pendingSized.size() == 1 && pendingTurns.empty()) {
            // Alone, a copy is sampled in bands of rows as when made at once.
            PendingSized& p = pendingSized.front();
            std::vector<std::uint32_t> out(static_cast<size_t>(p.copy->Width()) *
                                           static_cast<size_t>(p.copy->Height()));
            Resample(*p.art, p.fxs, p.fys, out.data());
            *p.copy = Bitmap::FromPremultiplied(std::move(out), p.copy->Width(), p.copy->Height());
            pendingSized.clear();
            return;
        }
        workers.Run(
            pendingTurns.size() + pendingSized.size(),
            [this](size_t i) {
                if (i >= pendingTurns.size()) {
                    PendingSized& p = pendingSized[i - pendingTurns.size()];
                    const int w = p.copy->Width(), h = p.copy->Height();
                    std::vector<std::uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h));
                    ResampleRows(*p.art, AcrossOf(*p.art, p.fxs), p.fys, 0, h, out.data());
                    *p.copy = Bitmap::FromPremultiplied(std::move(out), w, h);
                    return;
                }
                PendingTurn& p = pendingTurns[i];
                const int w = p.copy->Width(), h = p.copy->Height();
                std::vector<std::uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
                for (int y = 0; y < h; ++y)
                    TurnRow(*p.art, p.id, w, y, &out[static_cast<size_t>(y) * static_cast<size_t>(w)]);
                *p.copy = Bitmap::FromPremultiplied(std::move(out), w, h);
            },
            2);
        pendingTurns.clear();
        pendingSized.clear();
    }

    // The texture as the parallelogram p0, p1 (across the top), p3 (down the left side) shows it:
    // a copy the size of its bounding box with each pixel sampled back into the texture.
    // Its corner is moved onto a whole pixel first, so a turned sprite that only moves reuses
    // its copy instead of making one for every fraction of a pixel it passes.
    bool DrawTurned(Cached& c, Quad q, Tint colour) {
        const float shiftX = std::round(q.p[0].x) - q.p[0].x, shiftY = std::round(q.p[0].y) - q.p[0].y;
        for (FPoint& p : q.p) p = {p.x + shiftX, p.y + shiftY};
        const IRect box = Bounds(q);
        if (!c.Valid() || box.w < 1 || box.h < 1 || box.w > LargestTurned || box.h > LargestTurned) return false;
        const auto quarter = [](float v) { return Round(v * 4.0f); };
        const std::array<int, 6> id = {quarter(q.p[0].x - static_cast<float>(box.x)),
                                       quarter(q.p[0].y - static_cast<float>(box.y)),
                                       quarter(q.p[1].x - q.p[0].x),
                                       quarter(q.p[1].y - q.p[0].y),
                                       quarter(q.p[3].x - q.p[0].x),
                                       quarter(q.p[3].y - q.p[0].y)};
        const size_t pixels = static_cast<size_t>(box.w) * static_cast<size_t>(box.h);
        const bool large = pixels >= LargeCopy;
        auto it = c.turned.find(id);
        if (it != c.turned.end() && large) {
            for (auto& [copy, drawn] : c.largeTurned)
                if (copy == id) drawn = frame;
        }
        if (it == c.turned.end()) {
            // A large turned copy, as one made to size, is kept only while drawn (a shine turning
            // over a popup makes one a frame), so its storage serves the next.
            if (large) {
                std::erase_if(c.largeTurned, [&c, this](const auto& entry) {
                    if (entry.second + 1 >= frame) return false;
                    if (auto old = c.turned.find(entry.first); old != c.turned.end()) {
                        c.turnedPixels -=
                            static_cast<size_t>(old->second->Width()) * static_cast<size_t>(old->second->Height());
                        c.turned.erase(old);
                    }
                    return true;
                });
            }
            const size_t kept = TurnedFrames * static_cast<size_t>(width) * static_cast<size_t>(height);
            if (c.turned.size() >= TurnsKept || c.turnedPixels + pixels > kept) c.DropTurned();
            const float ax = static_cast<float>(id[2]) / 4.0f, ay = static_cast<float>(id[3]) / 4.0f;
            const float bx = static_cast<float>(id[4]) / 4.0f, by = static_cast<float>(id[5]) / 4.0f;
            if (std::abs(ax * by - ay * bx) < 1e-3f) return true;  // edge on: nothing shows
            c.turnedPixels += pixels;
            if (Bands(box.w, box.h) >= LeastBands) {
                std::vector<std::uint32_t> out = Storage(pixels);
                EachBand(box.w, box.h, [&](int y) {
                    TurnRow(*c.bitmap, id, box.w, y, &out[static_cast<size_t>(y) * static_cast<size_t>(box.w)]);
                });
                if (large) c.largeTurned.emplace_back(id, frame);
                it = c.turned.emplace(id, Made(std::move(out), box.w, box.h)).first;
            } else {
                // Small copies are made after the walk, side by side on the workers; until then a
                // blank of the size holds their place in the list.
                auto blank = std::make_shared<Bitmap>(Bitmap::FromPremultiplied({}, box.w, box.h));
                pendingTurns.push_back({blank, c.bitmap, id});
                it = c.turned.emplace(id, std::move(blank)).first;
            }
        }
        PutBitmap(it->second, box.x, box.y, colour);
        return true;
    }

    // Draws the texture (or a plain colour without one) over the quad, its left `fill` part only
    // when filled. An upright quad is a straight copy of a copy made to its size (mirrored as
    // drawn); a turned one a copy made turned, or, when large, mapped pixel by pixel.
    void DrawQuad(Cached* c, Quad q, Tint colour, float fill = 1.0f) {
        if (colour.a == 0) return;
        if (Bounds(q).Intersect(clip).Empty()) return;  // off screen or clipped away
        if (Upright(q)) {
            const IRect dst = PixelRect(q);
            if (dst.Empty()) return;
            const int columns = fill < 1.0f ? Round(static_cast<float>(dst.w) * fill) : -1;
            if (c == nullptr) {
                PutFill(columns < 0 ? dst : IRect{dst.x, dst.y, columns, dst.h}, colour);
                return;
            }
            const bool across = q.p[1].x < q.p[0].x, upsideDown = q.p[3].y < q.p[0].y;
            // Art made far larger than the frame is made only where the frame shows it.
            const bool own = !across && !upsideDown && dst.w == c->width && dst.h == c->height;
            if (!own && static_cast<long long>(dst.w) * dst.h > 2LL * target.width * target.height) {
                const IRect shown = dst.Intersect(target.Bounds());
                const IRect part{shown.x - dst.x, shown.y - dst.y, shown.w, shown.h};
                if (const SharedBitmap& b = Cropped(*c, dst.w, dst.h, across, upsideDown, part)) {
                    PutBitmap(b, shown.x, shown.y, colour, columns < 0 ? -1 : std::clamp(columns - part.x, 0, part.w));
                    return;
                }
            }
            const SharedBitmap& b = own ? c->bitmap : Sized(*c, dst.w, dst.h, across, upsideDown);
            if (b != nullptr) {
                PutBitmap(b, dst.x, dst.y, colour, columns);
                return;
            }
        }
        if (fill < 1.0f) {
            q.p[1] = {q.p[0].x + (q.p[1].x - q.p[0].x) * fill, q.p[0].y + (q.p[1].y - q.p[0].y) * fill};
            q.p[2] = {q.p[3].x + (q.p[2].x - q.p[3].x) * fill, q.p[3].y + (q.p[2].y - q.p[3].y) * fill};
        }
        if (c == nullptr) {
            PutMapped(white, q, colour);
            return;
        }
        if (DrawTurned(*c, q, colour)) return;
        PutMapped(c->bitmap, q, colour);
    }

    // ---- the world ----

    // The transform's slot of this walk or of the last, or the free one where it goes. Its slot
    // of this walk, when it has both, comes first: it went into the first free slot on the way.
    static WorldSlot& FindWorld(std::vector<WorldSlot>& table, std::uint64_t walk, const Transform* t) {
        const std::uint64_t h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t)) * 0x9e3779b97f4a7c15ull;
        for (size_t i = static_cast<size_t>(h >> 32) & (table.size() - 1);; i = (i + 1) & (table.size() - 1))
            if (table[i].walk + 1 < walk || table[i].transform == t) return table[i];
    }
    WorldSlot& FindWorld(const Transform* t) { return FindWorld(worlds, worldsWalk, t); }
    // A new walk: this walk's maps become the last walk's, the last walk's slots free.
    void ForgetWorlds() {
        ++worldsWalk;
        lastWorldsUsed = worldsUsed;
        worldsUsed = 0;
    }

    const Affine& WorldOf(const Transform* t) { return WorldSlotOf(t).world; }
    // The transform's slot this walk; it holds until the next transform is added.
    const WorldSlot& WorldSlotOf(const Transform* t) {
        if (!worlds.empty())
            if (WorldSlot& slot = FindWorld(t); slot.walk == worldsWalk && slot.transform == t) return slot;
        const Vector3 p = t->LocalPosition(), s = t->LocalScale();
        const Quaternion r = t->LocalRotation();
        const std::array<float, 10> own = {p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z};
        const Transform* parent = t->Parent();
        const bool aboveUnchanged = parent == nullptr || WorldSlotOf(parent).unchanged;
        bool ownKept = false;
        Affine local;
        if (!worlds.empty()) {
            // Found again: the parent's slot may have moved the table.
            WorldSlot& last = FindWorld(t);
            if (last.transform == t && last.walk + 1 == worldsWalk &&
                std::memcmp(last.own.data(), own.data(), sizeof own) == 0) {
                if (aboveUnchanged && last.parent == parent) {
                    last.walk = worldsWalk;
                    last.unchanged = true;
                    ++worldsUsed;
                    --lastWorldsUsed;
                    return last;
                }
                local = last.local;
                ownKept = true;
            }
        }
        const WorldSlot* above = parent != nullptr ? &WorldSlotOf(parent) : nullptr;
        if (ownKept) return KeepWorld(t, own, parent, false, above != nullptr ? above->world * local : local, local);
        const Vector3 axes[3] = {r * Vector3{s.x, 0.0f, 0.0f}, r * Vector3{0.0f, s.y, 0.0f},
                                 r * Vector3{0.0f, 0.0f, s.z}};
        for (int j = 0; j < 3; ++j) {
            local.m[0][j] = axes[j].x;
            local.m[1][j] = axes[j].y;
            local.m[2][j] = axes[j].z;
        }
        local.m[0][3] = p.x;
        local.m[1][3] = p.y;
        local.m[2][3] = p.z;
        return KeepWorld(t, own, parent, false, above != nullptr ? above->world * local : local, local);
    }
    const WorldSlot& KeepWorld(const Transform* t, const std::array<float, 10>& own, const Transform* parent,
                               bool unchanged, const Affine& world, const Affine& local) {
        if (2 * (worldsUsed + lastWorldsUsed + 1) > worlds.size()) {
            std::vector<WorldSlot> old(std::max<size_t>(256, 2 * worlds.size()));
            old.swap(worlds);
            // This walk's slots first, so each comes before its transform's last one, if kept.
            lastWorldsUsed = 0;
            for (const WorldSlot& kept : old)
                if (kept.walk == worldsWalk) FindWorld(kept.transform) = kept;
            for (const WorldSlot& kept : old)
                if (kept.walk + 1 == worldsWalk)
                    if (WorldSlot& slot = FindWorld(kept.transform); slot.transform != kept.transform) {
                        slot = kept;
                        ++lastWorldsUsed;
                    }
        }
        // Field by field: a whole slot built aside and copied in stalls on its partial stores.
        WorldSlot& slot = FindWorld(t);
        if (slot.transform == t && slot.walk + 1 == worldsWalk) --lastWorldsUsed;  // its last map, changed
        slot.transform = t;
        slot.walk = worldsWalk;
        slot.own = own;
        slot.parent = parent;
        slot.unchanged = unchanged;
        slot.world = world;
        slot.local = local;
        ++worldsUsed;
        return slot;
    }

    View ViewOf(const Camera& camera) const {
        View v;
        v.camera = &camera;
        v.height = static_cast<float>(height);
        // An orthographic camera maps the world straight: four points tell the whole map.
        if (camera.Orthographic()) {
            const Vector3 o = camera.WorldToScreenPoint({0.0f, 0.0f, 0.0f});
            const Vector3 e[3] = {camera.WorldToScreenPoint({1.0f, 0.0f, 0.0f}),
                                  camera.WorldToScreenPoint({0.0f, 1.0f, 0.0f}),
                                  camera.WorldToScreenPoint({0.0f, 0.0f, 1.0f})};
            for (int j = 0; j < 3; ++j) {
                v.map.m[0][j] = e[j].x - o.x;
                v.map.m[1][j] = -(e[j].y - o.y);
                v.map.m[2][j] = e[j].z - o.z;
            }
            v.map.m[0][3] = o.x;
            v.map.m[1][3] = static_cast<float>(height) - o.y;
            v.map.m[2][3] = o.z;
            v.affine = true;
        }
        return v;
    }

    static FPoint Pixel(Vector3 p) { return {p.x, p.y}; }

    // The corners of a rectangle of an object's local plane, seen through the camera. `xz`
    // lays it on the local X-Z plane (top of the image towards +Z), else on X-Y (top towards +Y).
    Quad Project(const View& view, const Transform& t, Vector2 centre, Vector2 size, bool xz) {
        const Affine& world = WorldOf(&t);
        const float hx = size.x * 0.5f, hy = size.y * 0.5f;
        const Vector2 corners[4] = {{centre.x - hx, centre.y + hy},
                                    {centre.x + hx, centre.y + hy},
                                    {centre.x + hx, centre.y - hy},
                                    {centre.x - hx, centre.y - hy}};
        Quad q;
        for (int i = 0; i < 4; ++i) {
            const Vector3 local =
                xz ? Vector3{corners[i].x, 0.0f, corners[i].y} : Vector3{corners[i].x, corners[i].y, 0.0f};
            q.p[i] = Pixel(view(world.Apply(local)));
        }
        return q;
    }

    // An own item's corners and depth through a straight view, as Project and the walk work them
    // out, but for the view's shift.
    void Place(const View& view, OwnItem& own) {
        const Affine& world = WorldOf(own.transform);
        const float(&m)[3][4] = view.map.m;
        const float hx = own.size.x * 0.5f, hy = own.size.y * 0.5f;
        const Vector2 corners[4] = {{own.centre.x - hx, own.centre.y + hy},
                                    {own.centre.x + hx, own.centre.y + hy},
                                    {own.centre.x + hx, own.centre.y - hy},
                                    {own.centre.x - hx, own.centre.y - hy}};
        for (int i = 0; i < 4; ++i) {
            const Vector3 w = world.Apply(own.xz ? Vector3{corners[i].x, 0.0f, corners[i].y}
                                                 : Vector3{corners[i].x, corners[i].y, 0.0f});
            own.placed[2 * i] = m[0][0] * w.x + m[0][1] * w.y + m[0][2] * w.z;
            own.placed[2 * i + 1] = m[1][0] * w.x + m[1][1] * w.y + m[1][2] * w.z;
        }
        const Vector3 w = own.map != nullptr ? own.map->GetCellCenterWorld(own.cell) : world.Apply({0.0f, 0.0f, 0.0f});
        own.placed[8] = m[2][0] * w.x + m[2][1] * w.y + m[2][2] * w.z;
    }

    // Pixels per world unit at the camera's focus (orthographic cameras: the same everywhere).
    float PixelsPerUnit(const Camera& camera) const {
        const float halfH = camera.Orthographic() ? camera.OrthographicSize() : 5.0f;
        return halfH > 0.0f ? static_cast<float>(height) / (2.0f * halfH) : 1.0f;
    }

    // What the item just drawn found from its object's own state, when that was all it drew from.
    OwnItem drawnOwn{};
    bool ownDrawn = false;

    void DrawItem(const View& view, const WorldItem& item) {
        if (item.own != NoObject) {
            const OwnItem& own = walkObjects[item.object].own[item.own];
            Touch(*own.art);
            Quad q;
            for (int i = 0; i < 4; ++i)
                q.p[i] = {own.placed[2 * i] + view.map.m[0][3], own.placed[2 * i + 1] + view.map.m[1][3]};
            DrawQuad(own.art, q, own.tint);
            return;
        }
        Behaviour* b = item.behaviour;
        Transform* t = b->transform();
        switch (item.kind) {
            case Kind::Sprite: {
                auto* sprite = static_cast<SpriteRenderer*>(b);
                if (auto* paintable = static_cast<const PaintableSpriteTexture*>(item.part);
                    paintable && paintable->Texture()) {
                    const Rect r = paintable->LocalRect();
                    const Quad q = Project(view, *t, r.center(), r.size(), false);
                    // The canvas the picture is painted on shows before any paint.
                    DrawQuad(nullptr, q, {0xff, 0xff, 0xff, 0x50});
                    if (making != nullptr)
                        making->textures.emplace_back(paintable->Texture(), paintable->Texture()->ApplyCount());
                    if (Cached* c = PaintedTexture(*paintable->Texture())) DrawQuad(c, q, ToTint(sprite->GetColor()));
                    return;
                }
                const auto& spr = sprite->GetSprite();
                if (!spr) return;
                const Vector2 size = spr->WorldSize();
                const Vector2 centre{(0.5f - spr->pivot.x) * size.x, (0.5f - spr->pivot.y) * size.y};
                if (Cached* c = SpriteTexture(*spr)) {
                    const Tint tint = ToTint(sprite->GetColor());
                    drawnOwn = {0, 0, t, c, centre, size, false, tint, {}};
                    ownDrawn = true;
                    DrawQuad(c, Project(view, *t, centre, size, false), tint);
                }
                return;
            }
            case Kind::Mesh: {
                auto* mesh = static_cast<Renderer*>(b);
                const auto* filter = static_cast<const MeshFilter*>(item.part);
                static const int baseColour = Shader::PropertyToID("_BaseColor");
                static const int mainColour = Shader::PropertyToID("_Color");
                std::optional<Color> tint = mesh->ResolvedColor(baseColour);
                if (!tint) tint = mesh->ResolvedColor(mainColour);
                std::uint32_t tintKey = 0;  // the tint's colour, with a bit above it for one at all
                if (tint) {
                    const Tint c = ToTint(*tint);
                    tintKey = 1u << 24 | static_cast<std::uint32_t>((c.r << 16) | (c.g << 8) | c.b);
                }
                KnownArt& known = KnownArtOf(meshArt, static_cast<const Renderer*>(mesh));
                if (known.name != filter->Mesh() || known.tint != tintKey || known.art == nullptr) {
                    known.name = filter->Mesh();
                    known.tint = tintKey;
                    known.shape = art::FindMesh(filter->Mesh());
                    known.art = nullptr;
                    if (!known.shape) return;
                    std::string name = "mesh:" + filter->Mesh();
                    if (tint) name += ":" + std::to_string(tintKey & 0xffffffu);
                    known.art = Art(name, [&] { return art::MeshImage(filter->Mesh(), tint); });
                } else {
                    Touch(*known.art);
                }
                const std::uint8_t alpha = tint ? Byte(tint->a) : 0xff;
                if (known.art != nullptr) {
                    drawnOwn = {
                        0, 0, t, known.art, known.shape->centre, known.shape->size, true, {0xff, 0xff, 0xff, alpha},
                        {}};
                    ownDrawn = true;
                    DrawQuad(known.art, Project(view, *t, known.shape->centre, known.shape->size, true),
                             {0xff, 0xff, 0xff, alpha});
                }
                return;
            }
            case Kind::Tilemap: {
                if (Cached* c = SpriteTexture(*item.tile->sprite)) {
                    const Vector2 centre{static_cast<float>(item.cell.x), static_cast<float>(item.cell.y)};
                    drawnOwn = {0,        0,
                                t,        c,
                                centre,   {1.0f, 1.0f},
                                true,     {0xff, 0xff, 0xff, 0xff},
                                {},       static_cast<const Tilemap*>(b),
                                item.cell};
                    ownDrawn = true;
                    DrawQuad(c, Project(view, *t, centre, {1.0f, 1.0f}, true), {0xff, 0xff, 0xff, 0xff});
                }
                return;
            }
            case Kind::Particles: DrawParticles(view, *static_cast<ParticleSystem*>(b)); return;
            case Kind::Text: {
                auto* text = static_cast<Text*>(b);
                const FPoint at = Pixel(view(WorldOf(t).Apply({0.0f, 0.0f, 0.0f})));
                const float px = text->FontSize() * 0.01f * PixelsPerUnit(*view.camera);
                const float w = px * 8.0f;
                DrawText(*text, {at.x - w / 2.0f, at.y - px, w, 2.0f * px}, px, 1.0f);
                return;
            }
            default: return;
        }
    }

    void DrawParticles(const View& view, const ParticleSystem& system) {
        Cached* dot = Art("dot", [] { return art::DotImage(); });
        if (dot == nullptr) return;
        const float ppu = PixelsPerUnit(*view.camera);
        for (const auto& p : system.Particles()) {
            const FPoint c = Pixel(view(p.position));
            const float r = std::max(1.0f, p.startSize * 0.5f * ppu);
            Color colour = system.CurrentColor(p);
            if (p.lifetime > 0.0f) colour.a *= std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f);
            const Quad q{{{c.x - r, c.y - r}, {c.x + r, c.y - r}, {c.x + r, c.y + r}, {c.x - r, c.y + r}}};
            DrawQuad(dot, q, ToTint(colour));
        }
    }

    // The items' places in drawing order, sorted as keys beside their places rather than as
    // whole items. No two items share a key, so any sort gives the one order, but for a depth
    // that is not a number: then the stable sort's own order, as it always was. The walk meets
    // most items in order (about one in twelve starts a new run), so the runs found are merged.
    struct Placed {
        WorldKey key;
        std::uint32_t item;
    };
    std::vector<Placed> worldOrder, sortScratch;
    std::vector<size_t> sortRuns, mergedRuns;
    void Sort(const std::vector<WorldItem>& items) {
        const size_t n = items.size();
        worldOrder.resize(n);
        bool numbers = true;
        for (size_t i = 0; i < n; ++i) {
            worldOrder[i] = {items[i].key, static_cast<std::uint32_t>(i)};
            numbers = numbers && !std::isnan(items[i].key.depth);
        }
        const auto before = [](const Placed& a, const Placed& b) { return WorldKey::Before(a.key, b.key); };
        if (!numbers) {
            std::stable_sort(worldOrder.begin(), worldOrder.end(), before);
            return;
        }
        sortRuns.assign(1, 0);
        for (size_t i = 1; i < n; ++i)
            if (before(worldOrder[i], worldOrder[i - 1])) sortRuns.push_back(i);
        sortRuns.push_back(n);
        sortScratch.resize(n);
        while (sortRuns.size() > 2) {
            mergedRuns.assign(1, 0);
            size_t r = 0;
            for (; r + 2 < sortRuns.size(); r += 2) {
                const auto from = worldOrder.begin();
                std::merge(from + static_cast<std::ptrdiff_t>(sortRuns[r]),
                           from + static_cast<std::ptrdiff_t>(sortRuns[r + 1]),
                           from + static_cast<std::ptrdiff_t>(sortRuns[r + 1]),
                           from + static_cast<std::ptrdiff_t>(sortRuns[r + 2]),
                           sortScratch.begin() + static_cast<std::ptrdiff_t>(sortRuns[r]), before);
                mergedRuns.push_back(sortRuns[r + 2]);
            }
            if (mergedRuns.back() != n) {  // an odd run left over
                std::copy(worldOrder.begin() + static_cast<std::ptrdiff_t>(mergedRuns.back()), worldOrder.end(),
                          sortScratch.begin() + static_cast<std::ptrdiff_t>(mergedRuns.back()));
                mergedRuns.push_back(n);
            }
            worldOrder.swap(sortScratch);
            sortRuns.swap(mergedRuns);
        }
    }

    void PushTiles(const View& view, Tilemap* map, std::vector<WorldItem>& items, std::uint32_t object) {
        std::uint32_t place = 0;
        for (const Vector3Int& p : map->TilePositions()) {
            const auto tile = map->GetTile(p);
            if (!tile || !tile->sprite) continue;
            // Tile maps lie under the sprites and meshes; the map holds the tile till the frame is drawn.
            items.push_back({{-1, view(map->GetCellCenterWorld(p)).z, map->CreationOrder(), place++},
                             Kind::Tilemap,
                             map,
                             p,
                             nullptr,
                             tile.get(),
                             object,
                             NoObject});
        }
    }

    // What tells whether a camera shows the world as it did: its straight map, the frame's height
    // and its size (a particle's or a text's pixels).
    static std::array<float, 14> ViewKey(const View& view) {
        std::array<float, 14> key{};
        std::memcpy(key.data(), view.map.m, sizeof view.map.m);
        key[12] = view.height;
        key[13] = view.camera->OrthographicSize();
        return key;
    }

    // Whether an object's copies from the last walk are what a walk of it would give now, its
    // parents' newest own change given.
    static bool ObjectFresh(const WorldObject& last, const GameObject* object, std::uint64_t newest) {
        if (last.object.Get() != object || newest > last.madeAt || DrawChanges::Everything() > last.madeAt ||
            DrawChanges::Shared() > last.madeAt)
            return false;
        for (const auto& [texture, applied] : last.textures)
            if (!texture || texture->IsDirty() || texture->ApplyCount() != applied) return false;
        return true;
    }

    // This walk's objects through the camera being drawn, and the last walk's kept ones by index.
    std::vector<WorldObject> walkObjects;
    ObjectTable walkIndex;
    std::vector<std::uint32_t> keptAs;  // per last object: its index in this walk, or none
    // Scratch of the walk: each walked item's entry, and the merged ones with their art.
    std::vector<WorldEntry> walkedEntries, mergedEntries;
    std::vector<Cached*> walkedArt, mergedArt;
    std::vector<Op> mergedOps;
    Segment touched;  // what one walked item touched
    static constexpr std::uint32_t NoObject = ~0u;
    // The newest own change of the last parent asked about and of all above it.
    const GameObject* newestParent = nullptr;
    std::uint64_t newestAbove = 0;
    bool sameTurn = false;  // the view turns and scales as the last walk's

    // The object's place in this walk: found the first time, and kept when neither it nor a parent
    // changed (`reuse`: the last walk's copies are still the frame's, through the same view);
    // `recall`: the last walk's objects can be asked for their own items, whatever the view.
    std::uint32_t ObjectOf(const GameObject* object, CameraWorld& last, bool reuse, bool recall) {
        const auto [place, added] = walkIndex.Add(object, static_cast<std::uint32_t>(walkObjects.size()));
        if (!added) return place;
        // The walk meets the objects in the order the last one did, but after a change in what
        // draws: its place then is asked first.
        const std::uint32_t* was = nullptr;
        if (recall)
            was = place < last.objects.size() && last.objects[place].object.Get() == object ? &place
                                                                                            : last.index.Find(object);
        if (was != nullptr) {
            const GameObject* parent = object->Parent();
            if (parent != newestParent) {
                newestParent = parent;
                newestAbove = 0;
                for (const GameObject* g = parent; g != nullptr; g = g->Parent())
                    newestAbove = std::max(newestAbove, g->OwnDrawStamp());
            }
            WorldObject& old = last.objects[*was];
            if (reuse && ObjectFresh(old, object, std::max(newestAbove, object->OwnDrawStamp()))) {
                keptAs[*was] = place;
                walkObjects.push_back(std::move(old));
                walkObjects.back().kept = true;
                walkObjects.back().fromOwn = false;
                return place;
            }
            // Walked again: its handle is the one a new one would be (no count of the handle's
            // users taken and given back), the last walk's entry not needed again.
            if (old.object.Get() == object) {
                walkObjects.push_back(std::move(old));
                WorldObject& again = walkObjects.back();
                again.madeAt = DrawChanges::Count();
                again.textures.clear();
                again.kept = false;
                // Only a parent or the view changed: its items are what its own state gave them.
                again.fromOwn = again.ownAt != 0 && object->OwnDrawStamp() <= again.ownAt &&
                                DrawChanges::Everything() <= again.ownAt && DrawChanges::Shared() <= again.ownAt;
                if (!again.fromOwn) {
                    again.own.clear();
                    again.ownAt = 0;
                    again.placedAt = 0;
                }
                again.ownable = true;
                // Not moved either: where its items fall is known but for the view's shift.
                again.placed = again.fromOwn && again.placedAt != 0 && sameTurn &&
                               std::max(newestAbove, object->OwnDrawStamp()) <= again.placedAt &&
                               DrawChanges::Everything() <= again.placedAt;
                if (again.fromOwn && !again.placed) again.placedAt = again.madeAt;
                return place;
            }
        }
        walkObjects.push_back({Ref<GameObject>(const_cast<GameObject*>(object)),
                               DrawChanges::Count(),
                               {},
                               false,
                               {},
                               0,
                               false,
                               true,
                               0,
                               false});
        return place;
    }

    // The items of the world through the camera, each with its object when `last` is kept, but
    // those of objects kept from it; false when an item's depth is not a number, which no merge
    // can place as the sort does.
    bool CollectWorld(const View& view, CameraWorld* last, bool reuse, bool recall) {
        std::vector<WorldItem>& items = worldItems;
        items.clear();
        walkObjects.clear();
        walkIndex.Clear();
        keptAs.assign(last != nullptr && reuse ? last->objects.size() : 0, NoObject);
        newestParent = nullptr;
        newestAbove = 0;
        const GameObject* lastObject = nullptr;
        std::uint32_t object = 0;
        bool kept = false;
        for (const auto& [kind, b, part, owner] : worldParts) {
            if (last != nullptr) {
                if (owner != lastObject) {
                    lastObject = owner;
                    const size_t known = walkObjects.size();
                    object = ObjectOf(lastObject, *last, reuse, recall);
                    if (walkObjects.size() != known && walkObjects[object].fromOwn) {
                        // Met first: every item of its own state at once, where it falls now.
                        std::vector<OwnItem>& own = walkObjects[object].own;
                        const bool placed = walkObjects[object].placed;
                        for (std::uint32_t i = 0; i < own.size(); ++i) {
                            if (!placed) Place(view, own[i]);
                            const float depth = own[i].placed[8] + view.map.m[2][3];
                            items.push_back({{own[i].order, depth, own[i].creation, own[i].tile},
                                             Kind::Other,
                                             b,
                                             {},
                                             nullptr,
                                             nullptr,
                                             object,
                                             i});
                        }
                    }
                }
                WorldObject& met = walkObjects[object];
                if (met.kept) {
                    kept = true;
                    continue;
                }
                if (met.fromOwn) continue;
                // What draws from more than the object's own state is found each walk.
                if (kind != Kind::Sprite && kind != Kind::Mesh && kind != Kind::Tilemap) met.ownable = false;
            }
            if (kind == Kind::Tilemap) {
                PushTiles(view, static_cast<Tilemap*>(b), items, object);
                continue;
            }
            const float depth = view(WorldOf(b->transform()).Apply({0.0f, 0.0f, 0.0f})).z;
            const std::uint64_t creation = b->CreationOrder();
            switch (kind) {
                case Kind::Sprite: {
                    auto* sprite = static_cast<SpriteRenderer*>(b);
                    const Component* paintable = Find<PaintableSpriteTexture>(b->gameObject(), Kind::Paintable);
                    if (last != nullptr && (paintable != nullptr || !sprite->GetSprite()))
                        walkObjects[object].ownable = false;
                    if (!sprite->GetSprite() && paintable == nullptr) continue;
                    items.push_back({{sprite->SortingOrder(), depth, creation, 0},
                                     kind,
                                     b,
                                     {},
                                     paintable,
                                     nullptr,
                                     object,
                                     NoObject});
                    break;
                }
                case Kind::Particles:
                    if (static_cast<ParticleSystem*>(b)->ParticleCount() == 0) continue;
                    items.push_back({{0, depth, creation, 0}, kind, b, {}, nullptr, nullptr, object, NoObject});
                    break;
                case Kind::Text:
                    items.push_back({{1, depth, creation, 0}, kind, b, {}, nullptr, nullptr, object, NoObject});
                    break;
                default:
                    items.push_back({{0, depth, creation, 0}, kind, b, {}, part, nullptr, object, NoObject});
                    break;
            }
        }
        if (last == nullptr) return true;
        for (const WorldItem& item : items)
            if (std::isnan(item.key.depth)) {
                // The kept objects go back: nothing of this walk is kept.
                if (kept)
                    for (size_t i = 0; i < keptAs.size(); ++i)
                        if (keptAs[i] != NoObject) last->objects[i] = std::move(walkObjects[keptAs[i]]);
                return false;
            }
        return true;
    }

    void DrawWorld() {
        keptObjects = 0;
        for (Camera* camera : frameCameras) {
            const View view = ViewOf(*camera);
            CameraWorld& world = cameraWorlds[camera];
            world.frame = frame;
            // Kept only through a camera whose straight map tells all it shows; taken while the
            // last walk's copies are still the frame's.
            const std::array<float, 14> key = view.affine ? ViewKey(view) : std::array<float, 14>{};
            bool keep = keepCanvases && view.affine;
            const bool recall = keep && world.valid;
            std::array<float, 9> linear;
            for (int i = 0; i < 9; ++i) linear[static_cast<size_t>(i)] = view.map.m[i / 3][i % 3];
            sameTurn = recall && std::memcmp(linear.data(), world.linear.data(), sizeof linear) == 0;
            const bool reuse = recall && world.base + world.count <= lastOps.size() &&
                               std::memcmp(world.view.data(), key.data(), sizeof key) == 0;
            if (!CollectWorld(view, keep ? &world : nullptr, reuse, recall)) {
                keep = false;
                CollectWorld(view, nullptr, false, false);
            }
            for (const WorldObject& o : walkObjects) keptObjects += o.kept ? 1 : 0;
            const bool merge =
                reuse && std::any_of(walkObjects.begin(), walkObjects.end(), [](const auto& o) { return o.kept; });
            const std::vector<WorldItem>& items = worldItems;
            Sort(items);
            const size_t base = ops.size();
            walkedEntries.clear();
            walkedArt.clear();
            for (const Placed& placed : worldOrder) {
                const WorldItem& item = items[placed.item];
                const size_t first = ops.size();
                const size_t artFirst = walkedArt.size();
                touched.art.clear();
                touched.textures.clear();
                making = keep ? &touched : nullptr;
                ownDrawn = false;
                DrawItem(view, item);
                making = nullptr;
                if (!keep) continue;
                if (WorldObject& o = walkObjects[item.object]; item.own == NoObject && o.ownable) {
                    o.ownable = ownDrawn;
                    if (ownDrawn) {
                        drawnOwn.order = item.key.order;
                        drawnOwn.creation = item.key.creation;
                        drawnOwn.tile = item.key.tile;
                        o.own.push_back(drawnOwn);
                    }
                }
                walkedArt.insert(walkedArt.end(), touched.art.begin(), touched.art.end());
                for (auto& texture : touched.textures) walkObjects[item.object].textures.push_back(std::move(texture));
                walkedEntries.push_back({item.key, item.object, static_cast<std::uint32_t>(first - base),
                                         static_cast<std::uint32_t>(ops.size() - first),
                                         static_cast<std::uint32_t>(artFirst),
                                         static_cast<std::uint32_t>(walkedArt.size() - artFirst)});
            }
            if (merge) MergeKept(world, base);
            for (WorldObject& o : walkObjects)
                if (!o.kept && !o.fromOwn) {
                    o.ownAt = o.ownable ? o.madeAt : 0;
                    if (!o.ownable) o.own.clear();
                }
            world.valid = keep;
            if (!keep) {
                world.objects.clear();
                world.index.Clear();
                world.entries.clear();
                world.art.clear();
                continue;
            }
            if (!merge) {
                mergedEntries.swap(walkedEntries);
                mergedArt.swap(walkedArt);
            }
            world.view = key;
            world.linear = linear;
            world.base = base;
            world.count = ops.size() - base;
            world.objects.swap(walkObjects);
            std::swap(world.index, walkIndex);
            world.entries.swap(mergedEntries);
            world.art.swap(mergedArt);
        }
        std::erase_if(cameraWorlds, [this](const auto& entry) { return entry.second.frame != frame; });
    }

    // Puts the kept objects' copies (the last frame's) among those just drawn (from `base` on),
    // item by item in key order: the order one sort of every item gives. The last walk's kept
    // entries are in that order among themselves already.
    void MergeKept(CameraWorld& last, size_t base) {
        mergedOps.clear();
        mergedEntries.clear();
        mergedArt.clear();
        const auto entry = [&](const WorldEntry& e, std::uint32_t object, Cached* const* art) {
            mergedEntries.push_back({e.key, object, static_cast<std::uint32_t>(mergedOps.size()), e.count,
                                     static_cast<std::uint32_t>(mergedArt.size()), e.artCount});
            mergedArt.insert(mergedArt.end(), art + e.artFirst, art + e.artFirst + e.artCount);
        };
        const auto walked = [&](const WorldEntry& e) {
            entry(e, e.object, walkedArt.data());
            const auto from = ops.begin() + static_cast<std::ptrdiff_t>(base + e.first);
            mergedOps.insert(mergedOps.end(), std::make_move_iterator(from), std::make_move_iterator(from + e.count));
        };
        const Op* lastWorld = lastOps.data() + last.base;
        size_t next = 0;
        for (const WorldEntry& e : last.entries) {
            const std::uint32_t object = keptAs[e.object];
            if (object == NoObject) continue;
            for (; next < walkedEntries.size() && WorldKey::Before(walkedEntries[next].key, e.key); ++next)
                walked(walkedEntries[next]);
            entry(e, object, last.art.data());
            mergedOps.insert(mergedOps.end(), lastWorld + e.first, lastWorld + e.first + e.count);
        }
        for (; next < walkedEntries.size(); ++next) walked(walkedEntries[next]);
        for (Cached* art : mergedArt) art->used = frame;
        if (base == 0) {
            // The world's copies are the first of the frame (the usual case): the merged list is it.
            ops.swap(mergedOps);
        } else {
            ops.resize(base);
            ops.insert(ops.end(), std::make_move_iterator(mergedOps.begin()), std::make_move_iterator(mergedOps.end()));
        }
        mergedOps.clear();
    }

    // ---- canvases ----

    struct UISpace {
        bool overlay = true;
        View view;
        const Transform* root = nullptr;  // the root canvas's: its scale is the canvas's, not an element's
    };

    // The screen quad of a UI element's rectangle on its root canvas.
    Quad UIQuad(const UISpace& space, const RectTransform& rt) {
        const Rect r = rt.LocalRect();
        const Affine& world = WorldOf(&rt);
        const Vector3 corners[4] = {{r.xMin(), r.yMax(), 0.0f},
                                    {r.xMax(), r.yMax(), 0.0f},
                                    {r.xMax(), r.yMin(), 0.0f},
                                    {r.xMin(), r.yMin(), 0.0f}};
        Quad q;
        for (int i = 0; i < 4; ++i) {
            const Vector3 w = world.Apply(corners[i]);
            q.p[i] = space.overlay ? FPoint{w.x, static_cast<float>(height) - w.y} : Pixel(space.view(w));
        }
        return q;
    }

    // Screen pixels per canvas unit along the element's top edge.
    static float UIScale(const RectTransform& rt, const Quad& q) {
        const Rect local = rt.LocalRect();
        const float across = std::hypot(q.p[1].x - q.p[0].x, q.p[1].y - q.p[0].y);
        return local.width > 0.0f ? across / local.width : 1.0f;
    }

    void DrawImage(const Image& image, const RectTransform& rt, const Quad& q, float alpha) {
        Color colour = image.GetColor();
        colour.a *= alpha;
        const Tint tint = ToTint(colour);
        if (tint.a == 0) return;
        const Sprite* sprite = image.GetSprite().get();
        Cached* c = nullptr;
        if (sprite != nullptr) {
            c = SpriteTexture(*sprite);
        } else if (Find<Selectable>(image.gameObject(), Kind::Selectable) != nullptr) {
            // A button without art of its own still looks like one.
            c = Art("sprite:UI/Button", [] { return art::SpriteImage("UI/Button"); });
        }
        const Image::Type type = image.ImageType();
        if (c != nullptr && sprite != nullptr && (type == Image::Type::Sliced || type == Image::Type::Tiled) &&
            Upright(q)) {
            const IRect dst = PixelRect(q);
            if (dst.Empty() || dst.Intersect(clip).Empty()) return;
            const float scale = UIScale(rt, q) * 100.0f / std::max(1.0f, sprite->pixelsPerUnit);
            if (type == Image::Type::Sliced) {
                const float fraction = art::SpriteBorder(sprite->path.empty() ? sprite->name : sprite->path);
                const float side = fraction * sprite->textureRect.width * scale;
                const int border = std::min({static_cast<int>(std::lround(side)), dst.w / 2, dst.h / 2});
                if (const SharedBitmap b = Sized(*c, dst.w, dst.h, false, false, border, fraction))
                    PutBitmap(b, dst.x, dst.y, tint);
                return;
            }
            // Tiled: the art at its own size, repeated from the top-left corner.
            const int tw = std::max(1, static_cast<int>(std::lround(sprite->textureRect.width * scale)));
            const int th = std::max(1, static_cast<int>(std::lround(sprite->textureRect.height * scale)));
            const SharedBitmap b = Sized(*c, tw, th, false, false);
            if (b == nullptr) return;
            const IRect kept = clip;
            clip = clip.Intersect(dst);
            for (int y = dst.y; y < clip.y + clip.h; y += th)
                for (int x = dst.x; x < clip.x + clip.w; x += tw)
                    if (y + th > clip.y && x + tw > clip.x) PutBitmap(b, x, y, tint);
            clip = kept;
            return;
        }
        const float fill = type == Image::Type::Filled ? image.FillAmount() : 1.0f;
        if (fill <= 0.0f) return;
        DrawQuad(c, q, tint, fill);
    }

    void DrawUIText(const UISpace& space, const Text& text, const RectTransform& rt, const Quad& q, float alpha) {
        const float left = std::min({q.p[0].x, q.p[1].x, q.p[2].x, q.p[3].x});
        const float top = std::min({q.p[0].y, q.p[1].y, q.p[2].y, q.p[3].y});
        const float right = std::max({q.p[0].x, q.p[1].x, q.p[2].x, q.p[3].x});
        const float bottom = std::max({q.p[0].y, q.p[1].y, q.p[2].y, q.p[3].y});
        const Box box{left, top, right - left, bottom - top};
        const float scale = UIScale(rt, q);
        // A text whose transform scale moves (a popup growing in, a punch) keeps its layout and
        // art at the size its elements' scales of 1 give and is copied at the scaled size, as a
        // mesh scales with its transform; laid out again at each font size, a growing popup would
        // render its texts anew every frame. At rest it is laid out at its own size.
        const auto [kx, ky] = ElementScale(space, rt);
        if (ScaleMoving(text, scale) && (kx != 1.0f || ky != 1.0f) && kx > 0.0f && ky > 0.0f) {
            provisional = true;
            if (making != nullptr) making->provisional = true;
            const TextPlace place{box.x, box.y, kx, ky};
            DrawText(text, {0.0f, 0.0f, box.w / kx, box.h / ky}, text.FontSize() * scale / kx, alpha, &place);
            return;
        }
        DrawText(text, box, text.FontSize() * scale, alpha);
    }

    // The product of the local scales from the element up to its root canvas, across and down.
    static std::pair<float, float> ElementScale(const UISpace& space, const Transform& t) {
        float kx = 1.0f, ky = 1.0f;
        for (const Transform* at = &t; at != nullptr && at != space.root; at = at->Parent()) {
            const Vector3 s = at->LocalScale();
            kx *= s.x;
            ky *= s.y;
        }
        return {kx, ky};
    }

    // Whether the text's scale on the screen is on the move: it showed first, or at another scale,
    // in one of the last two frames drawn, frame after frame of the game. A text still for two
    // frames is laid out at its own size again, so a still screen looks as it always did, and a
    // popup's last frame at its closed scale, before it goes, is not laid out anew for it.
    struct TextPose {
        Ref<Text> text;
        float scale = 0.0f;
        int still = 0;  // frames drawn since the scale last changed
    };
    std::unordered_map<const Text*, TextPose> textPoses;
    int drawnFrame = -1;       // the game's frame last drawn
    bool followsOn = false;    // this frame is the game's frame after the last one drawn
    bool provisional = false;  // this frame's list holds texts copied from their art while scaling
    static constexpr int StillFrames = 2;
    bool sameFrame = false;  // this frame is the game's frame last drawn, drawn again
    bool ScaleMoving(const Text& text, float scale) {
        if (sameFrame) {
            ++unsettled;   // not known to be at rest: its part is walked again
            return false;  // the frame drawn again tells nothing of the text's moves
        }
        if (textPoses.size() >= MostKnownArt) {
            std::erase_if(textPoses, [](const auto& entry) { return !entry.second.text; });
            if (textPoses.size() >= MostKnownArt) textPoses.clear();
        }
        TextPose& pose = textPoses[&text];
        if (pose.text.Get() != &text || pose.scale != scale)
            pose = {Ref<Text>(const_cast<Text*>(&text)), scale, 0};
        else if (pose.still < StillFrames)
            ++pose.still;
        if (pose.still < StillFrames) ++unsettled;
        return followsOn && pose.still < StillFrames;
    }

    // The hole a live unmask cuts, in pixels.
    std::optional<IRect> HoleOf(const UISpace& space, const Unmask* unmask) {
        // Recorded even while it cuts nothing: switched on, it cuts a hole here.
        if (making != nullptr && unmask != nullptr && !unmask->IsDestroyed() && unmask->gameObject() != nullptr) {
            making->trees.emplace_back(TreeOf(unmask->gameObject()));
            making->holes.emplace_back(unmask->gameObject());
        }
        if (!IsLive(unmask)) return std::nullopt;
        const RectTransform* rt = unmask->Rect();
        if (rt == nullptr) return std::nullopt;
        const Quad q = UIQuad(space, *rt);
        const float left = std::min({q.p[0].x, q.p[1].x, q.p[2].x, q.p[3].x});
        const float top = std::min({q.p[0].y, q.p[1].y, q.p[2].y, q.p[3].y});
        const float right = std::max({q.p[0].x, q.p[1].x, q.p[2].x, q.p[3].x});
        const float bottom = std::max({q.p[0].y, q.p[1].y, q.p[2].y, q.p[3].y});
        const int x = static_cast<int>(std::lround(left)), y = static_cast<int>(std::lround(top));
        return IRect{x, y, static_cast<int>(std::lround(right)) - x, static_cast<int>(std::lround(bottom)) - y};
    }

    static bool SameRect(const IRect& a, const IRect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    }
    static bool SameHole(const std::optional<IRect>& a, const std::optional<IRect>& b) {
        return a.has_value() == b.has_value() && (!a || SameRect(*a, *b));
    }

    // The newest own stamp of the object and its parents: what its place and look come from.
    static std::uint64_t ChainStamp(const GameObject* object) {
        std::uint64_t newest = 0;
        for (const GameObject* g = object; g != nullptr; g = g->Parent()) newest = std::max(newest, g->OwnDrawStamp());
        return newest;
    }

    // Whether the last walk's part at `index` is what walking the object would give now.
    bool PartFresh(std::uint32_t index, const GameObject& object, std::uint64_t stampAbove, float parentAlpha,
                   const IRect& parentClip, const std::optional<IRect>& parentHole) const {
        const Segment& last = lastWalk;
        const UINode& n = last.nodes[index];
        if (n.object != &object || n.id != object.InstanceId() || !n.settled ||
            std::max(stampAbove, object.DrawStamp()) > last.madeAt || n.alpha != parentAlpha ||
            !SameRect(n.clip, parentClip) || !SameHole(n.hole, parentHole))
            return false;
        for (std::uint32_t i = n.texturesFirst; i < n.texturesEnd; ++i) {
            const auto& [texture, applied] = last.textures[i];
            if (!texture || texture->IsDirty() || texture->ApplyCount() != applied) return false;
        }
        for (std::uint32_t i = n.holesFirst; i < n.holesEnd; ++i)
            if (!last.holes[i] || ChainStamp(last.holes[i].Get()) > last.madeAt) return false;
        return true;
    }

    // Takes the last walk's part at `index` into the segment being made, as its walk would add it.
    void TakePart(std::uint32_t index) {
        const Segment& last = lastWalk;
        Segment& seg = *making;
        const UINode& n = last.nodes[index];
        const auto moved = [](std::uint32_t at, std::uint32_t from, size_t to) {
            return static_cast<std::uint32_t>(at - from + to);
        };
        const size_t opsAt = ops.size() - segmentBase, texturesAt = seg.textures.size(), artAt = seg.art.size(),
                     holesAt = seg.holes.size(), nodesAt = seg.nodes.size();
        ops.insert(ops.end(), last.ops.begin() + n.opsFirst, last.ops.begin() + n.opsEnd);
        seg.textures.insert(seg.textures.end(), last.textures.begin() + n.texturesFirst,
                            last.textures.begin() + n.texturesEnd);
        seg.art.insert(seg.art.end(), last.art.begin() + n.artFirst, last.art.begin() + n.artEnd);
        for (std::uint32_t i = n.artFirst; i < n.artEnd; ++i) last.art[i]->used = frame;
        for (std::uint32_t i = n.holesFirst; i < n.holesEnd; ++i) {
            seg.holes.push_back(last.holes[i]);
            seg.trees.emplace_back(TreeOf(last.holes[i].Get()));
        }
        cost.keptParts += n.end - index;
        for (std::uint32_t k = index; k < n.end; ++k) {
            UINode m = last.nodes[k];
            m.end = moved(m.end, index, nodesAt);
            m.opsFirst = moved(m.opsFirst, n.opsFirst, opsAt);
            m.opsEnd = moved(m.opsEnd, n.opsFirst, opsAt);
            m.texturesFirst = moved(m.texturesFirst, n.texturesFirst, texturesAt);
            m.texturesEnd = moved(m.texturesEnd, n.texturesFirst, texturesAt);
            m.artFirst = moved(m.artFirst, n.artFirst, artAt);
            m.artEnd = moved(m.artEnd, n.artFirst, artAt);
            m.holesFirst = moved(m.holesFirst, n.holesFirst, holesAt);
            m.holesEnd = moved(m.holesEnd, n.holesFirst, holesAt);
            seg.nodes.push_back(std::move(m));
        }
    }

    // Draws an object's graphics and then its children's, carrying the group alpha, the clip of
    // the rect masks above and the hole of an unmask above. `lastNode` is the object's part in the
    // last walk (NoNode: none), taken as it was when nothing in it or above it changed;
    // `stampAbove` is the newest own stamp of its parents.
    void DrawUI(const UISpace& space, const GameObject& object, float parentAlpha, const IRect& parentClip,
                const std::optional<IRect>& parentHole, std::uint64_t stampAbove = 0, std::uint32_t lastNode = NoNode) {
        if (object.IsDestroyed() || !object.ActiveSelf()) return;
        if (making == nullptr) {
            DrawObjectUI(space, object, parentAlpha, parentClip, parentHole, stampAbove, NoNode);
            return;
        }
        if (lastNode != NoNode && PartFresh(lastNode, object, stampAbove, parentAlpha, parentClip, parentHole)) {
            TakePart(lastNode);
            return;
        }
        Segment& seg = *making;
        const auto node = static_cast<std::uint32_t>(seg.nodes.size());
        {
            UINode n;
            n.object = &object;
            n.id = object.InstanceId();
            n.opsFirst = static_cast<std::uint32_t>(ops.size() - segmentBase);
            n.texturesFirst = static_cast<std::uint32_t>(seg.textures.size());
            n.artFirst = static_cast<std::uint32_t>(seg.art.size());
            n.holesFirst = static_cast<std::uint32_t>(seg.holes.size());
            n.alpha = parentAlpha;
            n.clip = parentClip;
            n.hole = parentHole;
            seg.nodes.push_back(std::move(n));
        }
        const std::uint64_t unsettledBefore = unsettled;
        DrawObjectUI(space, object, parentAlpha, parentClip, parentHole, stampAbove, lastNode);
        UINode& n = seg.nodes[node];
        n.end = static_cast<std::uint32_t>(seg.nodes.size());
        n.opsEnd = static_cast<std::uint32_t>(ops.size() - segmentBase);
        n.texturesEnd = static_cast<std::uint32_t>(seg.textures.size());
        n.artEnd = static_cast<std::uint32_t>(seg.art.size());
        n.holesEnd = static_cast<std::uint32_t>(seg.holes.size());
        n.settled = unsettled == unsettledBefore;
    }

    void DrawObjectUI(const UISpace& space, const GameObject& object, float parentAlpha, const IRect& parentClip,
                      const std::optional<IRect>& parentHole, std::uint64_t stampAbove, std::uint32_t lastNode) {
        bool ignoreParents = false;
        const float own = OwnGroupAlpha(&object, &ignoreParents);
        const float alpha = ignoreParents ? own : parentAlpha * own;
        auto* rt = KindOf(object.transform()) == Kind::RectTransform ? static_cast<RectTransform*>(object.transform())
                                                                     : nullptr;
        IRect childClip = parentClip;
        std::optional<IRect> childHole = parentHole;
        for (const auto& component : object.Components()) {
            const Component* c = component.get();
            if (c->IsDestroyed()) continue;
            const Kind kind = KindOf(c);
            if (kind != Kind::Image && kind != Kind::RawImage && kind != Kind::Text && kind != Kind::RectMask &&
                kind != Kind::Unmask)
                continue;
            const auto* behaviour = static_cast<const Behaviour*>(c);
            if (!IsOn(behaviour) || rt == nullptr) continue;
            if (kind == Kind::RectMask) {
                const Quad q = UIQuad(space, *rt);
                childClip = childClip.Intersect(Bounds(q));
                continue;
            }
            if (kind == Kind::Unmask) {
                if (auto h = HoleOf(space, static_cast<const Unmask*>(c))) childHole = h;
                continue;
            }
            if (alpha <= 0.0f) continue;
            const Quad q = UIQuad(space, *rt);
            clip = parentClip;
            hole = parentHole;
            // A dimming whose touches an unmask lets through shows the hole too.
            for (const auto& other : object.Components())
                if (!other->IsDestroyed() && KindOf(other.get()) == Kind::UnmaskFilter) {
                    const auto* filter = static_cast<const UnmaskRaycastFilter*>(other.get());
                    if (IsOn(filter))
                        if (auto h = HoleOf(space, filter->TargetUnmask())) hole = h;
                }
            if (kind == Kind::Image) {
                DrawImage(*static_cast<const Image*>(c), *rt, q, alpha);
            } else if (kind == Kind::RawImage) {
                const auto* raw = static_cast<const RawImage*>(c);
                if (raw->GetTexture()) {
                    if (making != nullptr)
                        making->textures.emplace_back(raw->GetTexture().get(), raw->GetTexture()->ApplyCount());
                    Color colour = raw->GetColor();
                    colour.a *= alpha;
                    if (Cached* t = PaintedTexture(*raw->GetTexture())) DrawQuad(t, q, ToTint(colour));
                }
            } else if (kind == Kind::Text) {
                DrawUIText(space, *static_cast<const Text*>(c), *rt, q, alpha);
            }
        }
        const std::uint64_t newest = std::max(stampAbove, object.OwnDrawStamp());
        if (lastNode == NoNode || !keepParts) {
            for (const auto& child : object.Children())
                DrawUI(space, *child, alpha, childClip, childHole, newest, NoNode);
            return;
        }
        // The last walk's parts of the children, most often in the same order.
        const std::vector<UINode>& last = lastWalk.nodes;
        const std::uint32_t first = lastNode + 1, end = last[lastNode].end;
        std::uint32_t next = first;
        for (const auto& child : object.Children()) {
            std::uint32_t match = NoNode;
            for (std::uint32_t k = next; k < end && match == NoNode; k = last[k].end)
                if (last[k].object == child.get()) match = k;
            for (std::uint32_t k = first; k < next && match == NoNode; k = last[k].end)
                if (last[k].object == child.get()) match = k;
            if (match != NoNode) next = last[match].end;
            DrawUI(space, *child, alpha, childClip, childHole, newest, match);
        }
    }

    void DrawCanvases(std::vector<Canvas*> roots) {
        std::stable_sort(roots.begin(), roots.end(),
                         [](const Canvas* a, const Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
        for (Canvas* root : roots) {
            UISpace space;
            space.root = root->transform();
            Camera* camera = root->WorldCamera();
            space.overlay = root->GetRenderMode() == RenderMode::ScreenSpaceOverlay ||
                            (root->GetRenderMode() == RenderMode::ScreenSpaceCamera && camera == nullptr);
            if (!space.overlay) {
                if (camera == nullptr) camera = Camera::Main();
                if (camera == nullptr) continue;
                space.view = ViewOf(*camera);
            }
            const Camera* seenBy = space.overlay ? nullptr : camera;
            if (auto it = segments.find(root);
                keepCanvases && it != segments.end() && Fresh(it->second, root, seenBy)) {
                ops.insert(ops.end(), it->second.ops.begin(), it->second.ops.end());
                it->second.frame = frame;
                for (Cached* art : it->second.art) art->used = frame;
                ++keptCanvases;
                continue;
            }
            const GameObject* object = root->gameObject();
            Segment& segment = segments[root];
            // Parts of the last walk serve while what every part is seen through did not change.
            keepParts = keepCanvases && segment.canvas.Get() == root && segment.camera == seenBy &&
                        DrawChanges::Everything() <= segment.madeAt &&
                        (seenBy == nullptr || ChainStamp(seenBy->gameObject()) <= segment.madeAt) &&
                        !segment.nodes.empty();
            std::swap(lastWalk, segment);
            segment.nodes.clear();
            segment.holes.clear();
            segment.canvas = root;
            segment.madeAt = DrawChanges::Count();
            segment.camera = seenBy;
            segment.trees.assign(1, Ref<GameObject>(TreeOf(object)));
            if (seenBy != nullptr) segment.trees.emplace_back(TreeOf(seenBy->gameObject()));
            segment.textures.clear();
            segment.art.clear();
            segment.provisional = false;
            segment.frame = frame;
            making = &segment;
            const size_t first = ops.size();
            segmentBase = first;
            const float above = object->Parent() != nullptr ? GroupAlpha(object->Parent()) : 1.0f;
            DrawUI(space, *object, above, target.Bounds(), std::nullopt, ChainStamp(object->Parent()),
                   keepParts ? 0 : NoNode);
            making = nullptr;
            keepParts = false;
            segment.ops.assign(ops.begin() + static_cast<std::ptrdiff_t>(first), ops.end());
            // What the last walk held is let go now, not at the canvas's next walk.
            lastWalk.ops.clear();
            lastWalk.trees.clear();
            lastWalk.textures.clear();
            lastWalk.art.clear();
            lastWalk.nodes.clear();
            lastWalk.holes.clear();
            lastWalk.canvas = nullptr;
        }
        clip = target.Bounds();
        hole.reset();
        std::erase_if(segments, [this](const auto& entry) { return entry.second.frame != frame; });
    }

    // The root of the tree an object is in: what a change inside the tree stamps.
    static GameObject* TreeOf(const GameObject* object) {
        while (object->Parent() != nullptr) object = object->Parent();
        return const_cast<GameObject*>(object);
    }

    // Whether a root canvas's copies are as its trees and textures would draw them now.
    static bool Fresh(const Segment& segment, const Canvas* root, const Camera* camera) {
        if (segment.canvas.Get() != root || segment.camera != camera || segment.provisional ||
            DrawChanges::Everything() > segment.madeAt)
            return false;
        for (const Ref<GameObject>& tree : segment.trees)
            if (!tree || tree->DrawStamp() > segment.madeAt) return false;
        for (const auto& [texture, applied] : segment.textures)
            if (!texture || texture->IsDirty() || texture->ApplyCount() != applied) return false;
        return true;
    }

    // The nearest canvas at or above the object.
    static Canvas* InCanvas(const GameObject* object) {
        for (const GameObject* g = object; g != nullptr; g = g->Parent())
            if (auto* c = Find<Canvas>(g, Kind::Canvas)) return c;
        return nullptr;
    }

    // Root canvases in the order the scenes hold them (loaded scenes, then the kept one; depth
    // first), which breaks ties of sort order.
    static std::vector<Canvas*> InHierarchyOrder(std::vector<Canvas*> roots) {
        if (roots.size() < 2) return roots;
        std::vector<Scene*> scenes = SceneManager::LoadedScenes();
        scenes.push_back(&SceneManager::DontDestroyOnLoadScene());
        std::vector<std::pair<std::vector<int>, Canvas*>> keyed;
        for (Canvas* c : roots) {
            std::vector<int> path;
            for (const GameObject* g = c->gameObject(); g != nullptr; g = g->Parent())
                path.push_back(g->SiblingIndex());
            const auto scene = std::find(scenes.begin(), scenes.end(), c->gameObject()->GetScene());
            path.push_back(static_cast<int>(scene - scenes.begin()));
            std::reverse(path.begin(), path.end());
            keyed.emplace_back(std::move(path), c);
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < roots.size(); ++i) roots[i] = keyed[i].second;
        return roots;
    }

    // The walk's lists, kept between frames so a walk allocates none.
    std::vector<Camera*> frameCameras;
    std::vector<WorldPart> worldParts;
    std::vector<WorldItem> worldItems;

    // What the pass over every behaviour found: the cameras, the root canvases in the scenes'
    // order and the world's renderers (texts with or without words). Found again only when a
    // behaviour was made, went, was enabled or disabled, or an object was activated, deactivated or
    // moved (DrawChanges::Places); a frame where only drawn values changed takes the lists as found.
    std::vector<Camera*> foundCameras;
    std::vector<Canvas*> foundRoots;
    std::vector<WorldPart> foundWorld;
    std::uint64_t foundPlaces = 0;
    bool found = false;

    void FindDrawn() {
        foundCameras.clear();
        foundRoots.clear();
        foundWorld.clear();
        for (Behaviour* b : Behaviour::All()) {
            // The kind first, as in Find: a behaviour gone but not yet freed is still of its class.
            if (b == nullptr || !b->Enabled()) continue;
            const Kind kind = KindOf(b);
            switch (kind) {
                case Kind::Camera:
                case Kind::Canvas:
                case Kind::Sprite:
                case Kind::Mesh:
                case Kind::Tilemap:
                case Kind::Particles:
                case Kind::Text: break;
                default: continue;
            }
            if (b->IsDestroyed() || b->gameObject() == nullptr || !b->IsActiveAndEnabled()) continue;
            if (kind == Kind::Camera)
                foundCameras.push_back(static_cast<Camera*>(b));
            else if (kind == Kind::Canvas) {
                if (InCanvas(b->gameObject()->Parent()) == nullptr) foundRoots.push_back(static_cast<Canvas*>(b));
            } else if (kind == Kind::Text) {
                if (InCanvas(b->gameObject()) == nullptr) foundWorld.push_back({kind, b, nullptr, b->gameObject()});
            } else if (kind == Kind::Mesh) {
                if (const auto* filter = Find<MeshFilter>(b->gameObject(), Kind::MeshFilter))
                    foundWorld.push_back({kind, b, filter, b->gameObject()});
            } else {
                foundWorld.push_back({kind, b, nullptr, b->gameObject()});
            }
        }
        foundRoots = InHierarchyOrder(std::move(foundRoots));
        foundPlaces = DrawChanges::Places();
        found = true;
    }

    void DrawFrame() {
        if (!found || !keepCanvases || foundPlaces != DrawChanges::Places()) FindDrawn();
        frameCameras.assign(foundCameras.begin(), foundCameras.end());
        worldParts.clear();
        for (const WorldPart& part : foundWorld)
            if (part.kind != Kind::Text || !static_cast<const Text*>(part.behaviour)->GetText().empty())
                worldParts.push_back(part);
        std::vector<Canvas*> roots = foundRoots;
        using Clock = std::chrono::steady_clock;
        const Clock::time_point walking = Clock::now();
        DrawWorld();
        const Clock::time_point canvases = Clock::now();
        DrawCanvases(std::move(roots));
        cost.worldMs = std::chrono::duration<double, std::milli>(canvases - walking).count();
        cost.canvasesMs = std::chrono::duration<double, std::milli>(Clock::now() - canvases).count();
    }

    // ---- text ----

    TTF_Font* Font(int px, bool rim) {
        if (!ttfReady || fontMissing) return nullptr;
        px = std::clamp(px, 4, 400);
        auto& table = rim ? rimFonts : fonts;
        auto it = table.find(px);
        if (it != table.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(FontPath, px);
        if (f == nullptr) {
            fontMissing = true;
            Console::LogWarning(std::string("Texts are not drawn: no font at ") + FontPath);
            return nullptr;
        }
        if (rim) TTF_SetFontOutline(f, RimWidth(px));
        table.emplace(px, f);
        return f;
    }
    static int RimWidth(int px) { return std::max(1, px / 14); }

    // A run of text as art: the dark rim with the letters over it.
    Cached* TextTexture(const std::string& text, int px, Tint colour) {
        const std::string name = "text:" + std::to_string(px) + ":" +
                                 std::to_string((colour.r << 16) | (colour.g << 8) | colour.b) + ":" + text;
        auto it = textures.find(name);
        if (it != textures.end()) {
            Touch(it->second);
            return &it->second;
        }
        TTF_Font* font = Font(px, false);
        TTF_Font* rimFont = Font(px, true);
        if (font == nullptr || rimFont == nullptr) return nullptr;
        SDL_Surface* rim = TTF_RenderUTF8_Blended(rimFont, text.c_str(), TextRim);
        SDL_Surface* fill = TTF_RenderUTF8_Blended(font, text.c_str(), {colour.r, colour.g, colour.b, 0xff});
        Cached c;
        if (rim != nullptr && fill != nullptr) {
            SDL_Rect at{RimWidth(px), RimWidth(px), fill->w, fill->h};
            SDL_SetSurfaceBlendMode(fill, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(fill, nullptr, rim, &at);
            if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(rim, SDL_PIXELFORMAT_ARGB8888, 0)) {
                SDL_LockSurface(argb);
                c.bitmap = std::make_shared<const Bitmap>(Bitmap::FromArgb(
                    static_cast<const std::uint32_t*>(argb->pixels), argb->w, argb->h, argb->pitch / 4));
                SDL_UnlockSurface(argb);
                c.width = argb->w;
                c.height = argb->h;
                SDL_FreeSurface(argb);
            }
        }
        SDL_FreeSurface(rim);
        SDL_FreeSurface(fill);
        return &Touch(textures.emplace(name, std::move(c)).first->second);
    }

    // Widths measured, by font size and words: a text laid out again (a popup's growing texts,
    // at a new size each frame) measures the same words at the same sizes again and again.
    std::unordered_map<std::string, int> widths;
    std::string widthKey;
    int TextWidth(const std::string& s, int px) {
        TTF_Font* f = Font(px, false);
        if (f == nullptr || s.empty()) return 0;
        widthKey.assign(std::to_string(px)).append(1, ':').append(s);
        if (auto it = widths.find(widthKey); it != widths.end()) return it->second;
        int w = 0, h = 0;
        TTF_SizeUTF8(f, s.c_str(), &w, &h);
        if (widths.size() >= MostKnownArt) widths.clear();
        widths.emplace(widthKey, w);
        return w;
    }

    // Where a text laid out in a box at the origin goes: its box's corner on the screen and the
    // scale its art is copied at.
    struct TextPlace {
        float x, y, kx, ky;
    };
    // One piece of a laid out text: its art, where its line put it and its alpha.
    struct TextPiece {
        Cached* art;
        float x, y;
        std::uint8_t alpha;
        // How x and y were worked out from the box: the line's lead from the box's left (its
        // first piece), the piece's line and its width, added after it.
        bool opens;
        float lead;
        std::uint32_t line;
        int width;
    };
    // A text's pieces as last laid out, with what they were laid out from: the same text, colour,
    // box and size give the same pieces, so a canvas made again (each frame of a popup growing
    // over it) puts them without measuring a word. Forgotten whenever art is let go.
    struct TextLayout {
        std::string content;
        Color base;
        bool rich = false;
        TextAnchor alignment{};
        std::array<float, 6> sizes{};  // the box, the font's pixels and whether it shows
        int rim = 0;
        std::vector<TextPiece> pieces;
        // The first line's top from the box's, and each line's height; whether every piece laid
        // out is among the pieces, so that a box only moved puts them again from these.
        float top = 0.0f, lineHeight = 0.0f;
        bool whole = false;
    };
    std::unordered_map<const Text*, TextLayout> layouts;
    std::vector<TextPiece>* laying = nullptr;  // the pieces being laid out, when kept
    int layingRim = 0;
    float layingTop = 0.0f, layingLineHeight = 0.0f;
    bool layingWhole = true;

    // Lays the text out in the box (pixels, y down): words wrapped to the width, lines placed
    // by the alignment; placed, its pieces are copied scaled from there.
    void DrawText(const Text& text, Box box, float fontPixels, float alpha, const TextPlace* place = nullptr) {
        if (layouts.size() >= MostKnownArt && !layouts.contains(&text)) layouts.clear();
        TextLayout& l = layouts[&text];
        // The alpha tells only whether the text shows (its colours are its own): a text fading
        // with its group keeps its layout.
        const float shows = text.GetColor().a * alpha <= 0.0f ? 0.0f : 1.0f;
        const std::array<float, 6> sizes{box.x, box.y, box.w, box.h, fontPixels, shows};
        if (l.content == text.GetText() && l.base == text.GetColor() && l.rich == text.RichText() &&
            l.alignment == text.Alignment() && std::memcmp(&l.sizes[2], &sizes[2], 4 * sizeof(float)) == 0 &&
            (l.whole || std::memcmp(l.sizes.data(), sizes.data(), 2 * sizeof(float)) == 0)) {
            if (std::memcmp(l.sizes.data(), sizes.data(), 2 * sizeof(float)) != 0) {
                // Only the box moved (a text on a sliding board): the same sums from its new corner.
                float x = 0.0f, y = box.y + l.top;
                std::uint32_t line = 0;
                for (TextPiece& piece : l.pieces) {
                    for (; line < piece.line; ++line) y += l.lineHeight;
                    if (piece.opens) x = box.x + piece.lead;
                    piece.x = x;
                    piece.y = y;
                    x += static_cast<float>(piece.width);
                }
                l.sizes = sizes;
            }
            for (const TextPiece& piece : l.pieces) PutText(Touch(*piece.art), piece, l.rim, place);
            return;
        }
        l.content = text.GetText();
        l.base = text.GetColor();
        l.rich = text.RichText();
        l.alignment = text.Alignment();
        l.sizes = sizes;
        l.pieces.clear();
        laying = &l.pieces;
        layingRim = 0;
        layingTop = 0.0f;
        layingLineHeight = 0.0f;
        layingWhole = true;
        DrawText(text.GetText(), text.GetColor(), text.RichText(), text.Alignment(), box, fontPixels, alpha, place);
        laying = nullptr;
        l.rim = layingRim;
        l.top = layingTop;
        l.lineHeight = layingLineHeight;
        l.whole = layingWhole;
    }
    // Puts a piece of text at its place in its line (the rim round the letters reaches out of it).
    void PutText(Cached& t, const TextPiece& piece, int rim, const TextPlace* place) {
        const Tint tint{0xff, 0xff, 0xff, piece.alpha};
        if (place == nullptr) {
            PutBitmap(t.bitmap, static_cast<int>(std::lround(piece.x)) - rim,
                      static_cast<int>(std::lround(piece.y)) - rim, tint);
            return;
        }
        const float x0 = place->x + (std::round(piece.x) - static_cast<float>(rim)) * place->kx;
        const float y0 = place->y + (std::round(piece.y) - static_cast<float>(rim)) * place->ky;
        const float x1 = x0 + static_cast<float>(t.width) * place->kx;
        const float y1 = y0 + static_cast<float>(t.height) * place->ky;
        DrawQuad(&t, {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}}, tint);
    }
    void DrawText(const std::string& content, Color base, bool rich, TextAnchor alignment, Box box, float fontPixels,
                  float alpha, const TextPlace* place = nullptr) {
        int px = static_cast<int>(std::lround(fontPixels));
        if (px < 4 || content.empty()) return;
        const std::vector<Run> runs = ParseRichText(content, base, rich);
        // A word wider than the box shrinks the whole text until it fits.
        int widest = 0;
        for (const Run& run : runs) {
            size_t i = 0;
            while (i < run.text.size()) {
                size_t end = run.text.find_first_of(" \n", i);
                if (end == std::string::npos) end = run.text.size();
                widest = std::max(widest, TextWidth(run.text.substr(i, end - i), px));
                i = end + 1;
            }
        }
        if (box.w > 0.0f && static_cast<float>(widest) > box.w)
            px = std::max(4, static_cast<int>(static_cast<float>(px) * box.w / static_cast<float>(widest)));
        base.a *= alpha;
        if (base.a <= 0.0f) return;
        struct Piece {
            std::string text;
            Color colour;
            int width;
        };
        std::vector<std::vector<Piece>> lines(1);
        std::vector<int> lineWidths(1, 0);
        const int spaceWidth = TextWidth(" ", px);
        for (const Run& run : runs) {
            size_t i = 0;
            while (i <= run.text.size()) {
                size_t end = run.text.find_first_of(" \n", i);
                if (end == std::string::npos) end = run.text.size();
                const std::string word = run.text.substr(i, end - i);
                const int w = TextWidth(word, px);
                auto& line = lines.back();
                const bool startsLine = line.empty();
                if (!startsLine && lineWidths.back() + w > static_cast<int>(box.w) && !word.empty()) {
                    lines.emplace_back();
                    lineWidths.push_back(0);
                }
                if (!word.empty()) {
                    lines.back().push_back({word, run.colour, w});
                    lineWidths.back() += w;
                }
                if (end < run.text.size() && run.text[end] == '\n') {
                    lines.emplace_back();
                    lineWidths.push_back(0);
                } else if (end < run.text.size()) {
                    lines.back().push_back({" ", run.colour, spaceWidth});
                    lineWidths.back() += spaceWidth;
                }
                i = end + 1;
            }
        }
        TTF_Font* font = Font(px, false);
        if (font == nullptr) return;
        const int lineHeight = TTF_FontLineSkip(font);
        const float total = static_cast<float>(lineHeight) * static_cast<float>(lines.size());
        const int anchor = static_cast<int>(alignment);
        const int column = anchor % 3, row = anchor / 3;
        const float top = row == 0 ? 0.0f : row == 1 ? (box.h - total) / 2.0f : box.h - total;
        float y = box.y + top;
        layingTop = top;
        layingLineHeight = static_cast<float>(lineHeight);
        const int rim = RimWidth(px);
        for (size_t l = 0; l < lines.size(); ++l) {
            // Trailing spaces do not count for the alignment.
            auto& line = lines[l];
            int lineWidth = lineWidths[l];
            while (!line.empty() && line.back().text == " ") {
                lineWidth -= line.back().width;
                line.pop_back();
            }
            const float lead = column == 0   ? 0.0f
                               : column == 1 ? (box.w - static_cast<float>(lineWidth)) / 2.0f
                                             : box.w - static_cast<float>(lineWidth);
            float x = box.x + lead;
            bool opens = true;
            // Pieces of one colour side by side are drawn as one.
            for (size_t k = 0; k < line.size();) {
                std::string joined;
                const Color colour = line[k].colour;
                int w = 0;
                while (k < line.size() && line[k].colour == colour) {
                    joined += line[k].text;
                    w += line[k].width;
                    ++k;
                }
                const Tint c = ToTint(colour);
                if (Cached* t = TextTexture(joined, px, c); t && t->Valid()) {
                    const TextPiece piece{t, x, y, c.a, opens, lead, static_cast<std::uint32_t>(l), w};
                    PutText(*t, piece, rim, place);
                    if (laying != nullptr) laying->push_back(piece);
                    layingRim = rim;
                    opens = false;
                } else {
                    layingWhole = false;
                }
                x += static_cast<float>(w);
            }
            y += static_cast<float>(lineHeight);
        }
    }

    // ---- putting the frame together ----

    void Execute(const Op& op, const IRect& within) const {
        const IRect r = op.clip.Intersect(within);
        if (r.Intersect(op.bounds).Empty()) return;
        switch (op.type) {
            case Op::Copy: raster::Blit(target, r, *op.art, op.x, op.y, op.tint, op.columns); break;
            case Op::Fill: raster::Fill(target, r, op.rect, op.tint); break;
            case Op::Mapped:
                raster::BlitMapped(target, r, *op.art, op.map[0], op.map[1], op.map[2], op.map[3], op.map[4], op.map[5],
                                   op.tint);
                break;
        }
    }

    static raster::Laid MappedOver(const Op& op, const IRect& area, std::uint32_t& colour) {
        return raster::MappedOver(*op.art, op.map[0], op.map[1], op.map[2], op.map[3], op.map[4], op.map[5], op.tint,
                                  area, colour);
    }
    // The one opaque colour the op that hides all of `area` lays there, if it lays one.
    static std::optional<std::uint32_t> FlatCovering(const Op& op, const IRect& area) {
        std::uint32_t colour = 0;
        if (op.type == Op::Fill) return raster::FillColour(op.tint);
        if (op.type == Op::Mapped && MappedOver(op, area, colour) == raster::Laid::One) return colour;
        return std::nullopt;
    }
    // Draws the op that hides all of `area`: a turned quad of one colour there is a fill.
    void ExecuteCovering(const Op& op, const IRect& area) const {
        std::uint32_t colour = 0;
        if (op.type == Op::Mapped && MappedOver(op, area, colour) == raster::Laid::One) {
            raster::Fill(target, area, area,
                         Tint{static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                              static_cast<std::uint8_t>(colour), 0xff});
            return;
        }
        Execute(op, area);
    }

    // Whether the op alone hides every pixel of `area` (so what lies under it need not be drawn).
    static bool Covers(const Op& op, const IRect& area) {
        if (op.tint.a != 0xff) return false;
        const IRect shown = op.clip.Intersect(area);
        if (shown.x != area.x || shown.y != area.y || shown.w != area.w || shown.h != area.h) return false;
        if (op.type == Op::Fill) {
            const IRect r = op.rect.Intersect(area);
            return r.x == area.x && r.y == area.y && r.w == area.w && r.h == area.h;
        }
        if (op.type == Op::Mapped) {
            std::uint32_t colour = 0;
            return MappedOver(op, area, colour) == raster::Laid::One && (colour >> 24) == 0xff;
        }
        if (op.type != Op::Copy) return false;
        const int x0 = area.x - op.x, x1 = area.x + area.w - op.x;
        if (x0 < 0 || x1 > op.columns || area.y < op.y || area.y + area.h > op.y + op.art->Height()) return false;
        if (op.art->Opaque()) return true;
        for (int y = area.y; y < area.y + area.h; ++y)
            if (!op.art->IsSolid(y - op.y, x0, x1)) return false;
        return true;
    }

    // The pixels of the tile the list's change can touch: those of the copies between the part
    // that starts both lists and the part that ends both, as last drawn and as now. Every other
    // pixel has the same copies over it in the same order, so it stays as it is.
    IRect Changed(const IRect& tile, const std::vector<std::uint32_t>& list, const KeptTile& keep, size_t same) const {
        size_t tail = 0;
        while (same + tail < list.size() && same + tail < keep.drawn.size() &&
               opHashes[list[list.size() - 1 - tail]] == keep.drawn[keep.drawn.size() - 1 - tail])
            ++tail;
        int x0 = tile.x + tile.w, y0 = tile.y + tile.h, x1 = tile.x, y1 = tile.y;
        const auto add = [&](const IRect& b) {
            const IRect r = b.Intersect(tile);
            if (r.Empty()) return;
            x0 = std::min(x0, r.x);
            y0 = std::min(y0, r.y);
            x1 = std::max(x1, r.x + r.w);
            y1 = std::max(y1, r.y + r.h);
        };
        for (size_t k = same; k + tail < list.size(); ++k) add(ops[list[k]].bounds);
        for (size_t k = same; k + tail < keep.drawn.size(); ++k) add(keep.bounds[k]);
        return x0 < x1 && y0 < y1 ? IRect{x0, y0, x1 - x0, y1 - y0} : IRect{};
    }

    // Draws one tile from its list of copies: from the last one that hides the whole tile, from
    // the tile's kept pixels when they hold more of the list, or from the background. When the
    // tile's pixels are as its last list left them, only the part the change touches is drawn
    // again, unless that is most of the tile.
    void DrawTile(const IRect& tile, const std::vector<std::uint32_t>& list, KeptTile& keep, bool fromScratch,
                  bool pixelsKept) const {
        // How many of the list's first copies are those last drawn here.
        size_t same = 0;
        while (same < list.size() && same < keep.drawn.size() && opHashes[list[same]] == keep.drawn[same]) ++same;
        if (keep.keptOps > same) keep.keptOps = 0;
        IRect area = tile;
        if (pixelsKept && !fromScratch) {
            const IRect changed = Changed(tile, list, keep, same);
            if (2 * changed.w * changed.h <= tile.w * tile.h) area = changed;
        }
        if (!area.Empty()) DrawArea(tile, area, list, keep, same, fromScratch);
        keep.drawn.resize(list.size());
        keep.bounds.resize(list.size());
        for (size_t k = 0; k < list.size(); ++k) {
            keep.drawn[k] = opHashes[list[k]];
            keep.bounds[k] = ops[list[k]].bounds;
        }
    }
    // Draws `area` of the tile (the whole tile, or the part of it that changed).
    void DrawArea(const IRect& tile, const IRect& area, const std::vector<std::uint32_t>& list, KeptTile& keep,
                  size_t same, bool fromScratch) const {
        size_t first = 0;
        for (size_t k = list.size(); k-- > 0;)
            if (Covers(ops[list[k]], area)) {
                first = k + 1;
                break;
            }
        // Kept pixels under a group of see-through layers go straight into the blend: read once,
        // not copied out first.
        bool restore = !fromScratch && keep.keptOps > first;
        // While the area is all one opaque colour (the background, a fill, a turned quad's inside)
        // it is not written: layers of one colour over it make one colour too, worked out for a
        // pixel, and the area is filled once, when something else is drawn or at the end.
        std::optional<std::uint32_t> flat;
        if (restore) {
            first = keep.keptOps;
        } else if (first > 0) {
            flat = FlatCovering(ops[list[first - 1]], area);
            if (!flat) ExecuteCovering(ops[list[first - 1]], area);
        } else {
            flat = ClearColour | 0xff000000u;
        }
        // The copies that stayed are kept as drawn, when something changed above them; only a
        // whole tile's pixels are kept.
        const bool whole = area.w == tile.w && area.h == tile.h;
        const size_t keepAt = whole && same > first && same < list.size() && same != keep.keptOps ? same : 0;
        // See-through layers of one colour each over the whole area (a popup's dimmings, stacked)
        // are blended in one pass over the pixels, each run of one colour under them worked out once.
        const auto restored = [&] {
            if (restore) Rows(tile, area, keep.pixels, true);
            restore = false;
            if (flat)
                raster::Fill(target, area, area,
                             Tint{static_cast<std::uint8_t>(*flat >> 16), static_cast<std::uint8_t>(*flat >> 8),
                                  static_cast<std::uint8_t>(*flat), 0xff});
            flat.reset();
        };
        for (size_t k = first; k < list.size();) {
            if (keepAt != 0 && k == keepAt) {
                restored();
                keep.pixels.resize(static_cast<size_t>(TileSize) * TileSize);
                Rows(tile, area, keep.pixels, false);
                keep.keptOps = keepAt;
            }
            // A group of layers stops where the pixels are kept, which blending them one after
            // another gives too.
            const size_t end = k < keepAt ? keepAt : list.size();
            // A copy hidden by a later one (a cell's shadow under the cell) is not drawn; not past
            // the kept pixels, which hold what it drew.
            if (Hidden(list, k, end, area)) {
                ++k;
                continue;
            }
            constexpr size_t kMost = 8;
            std::uint32_t colours[kMost];
            size_t n = 0;
            while (n < kMost && k + n < end && UniformOver(ops[list[k + n]], area, colours[n])) ++n;
            if (n > 0 && flat) {
                std::uint32_t pixel = *flat;
                raster::BlendColours(raster::Target{&pixel, 1, 1, 1}, IRect{0, 0, 1, 1}, colours, n);
                flat = pixel;
                k += n;
            } else if (n > 0) {
                const std::uint32_t* from =
                    restore
                        ? keep.pixels.data() + static_cast<ptrdiff_t>(area.y - tile.y) * TileSize + (area.x - tile.x)
                        : nullptr;
                raster::BlendColours(target, area, colours, n, from, TileSize);
                restore = false;
                k += n;
            } else {
                restored();
                Execute(ops[list[k]], area);
                ++k;
            }
        }
        restored();
    }
    // Whether a later copy of the list, before `end`, hides every pixel the k-th one draws in `area`.
    bool Hidden(const std::vector<std::uint32_t>& list, size_t k, size_t end, const IRect& area) const {
        constexpr size_t kLook = 16;  // a cell's parts lie close together in the list
        const Op& op = ops[list[k]];
        const IRect drawn = op.bounds.Intersect(op.clip).Intersect(area);
        if (drawn.Empty()) return false;
        for (size_t j = k + 1; j < end && j <= k + kLook; ++j) {
            const IRect& b = ops[list[j]].bounds;
            if (b.x <= drawn.x && b.y <= drawn.y && b.x + b.w >= drawn.x + drawn.w && b.y + b.h >= drawn.y + drawn.h &&
                Covers(ops[list[j]], drawn))
                return true;
        }
        return false;
    }
    // Copies `area` of the tile's pixels into `pixels` (the tile's, TileSize a row), or back out of them.
    void Rows(const IRect& tile, const IRect& area, std::vector<std::uint32_t>& pixels, bool out) const {
        for (int y = area.y; y < area.y + area.h; ++y) {
            std::uint32_t* at = target.pixels + static_cast<ptrdiff_t>(y) * target.pitch + area.x;
            std::uint32_t* own =
                pixels.data() + static_cast<ptrdiff_t>(y - tile.y) * TileSize + static_cast<ptrdiff_t>(area.x - tile.x);
            std::memcpy(out ? at : own, out ? own : at, static_cast<size_t>(area.w) * sizeof(std::uint32_t));
        }
    }

    // Whether the op lays one see-through colour over every pixel of `area`, and which.
    static bool UniformOver(const Op& op, const IRect& area, std::uint32_t& colour) {
        const IRect shown = op.clip.Intersect(area);
        if (shown.x != area.x || shown.y != area.y || shown.w != area.w || shown.h != area.h) return false;
        if (op.type == Op::Fill) {
            const IRect r = op.rect.Intersect(area);
            if (r.x != area.x || r.y != area.y || r.w != area.w || r.h != area.h) return false;
            colour = raster::FillColour(op.tint);
        } else if (op.type == Op::Mapped) {
            if (MappedOver(op, area, colour) != raster::Laid::One) return false;
        } else if (op.type != Op::Copy ||
                   !raster::UniformOver(*op.art, op.x, op.y, op.columns, area, op.tint, colour)) {
            return false;
        }
        const std::uint32_t alpha = colour >> 24;
        return alpha != 0 && alpha != 0xff;
    }

    // The frame is cut into tiles, each with the list of copies that touch it; a tile is drawn
    // again only when its list differs from the one last drawn into the same pixels. Tiles touch
    // no common pixel, so the workers may draw them in any order and give the same bytes.
    void Compose(bool fromScratch) {
        const int columns = (target.width + TileSize - 1) / TileSize, rows = (target.height + TileSize - 1) / TileSize;
        const size_t count = static_cast<size_t>(columns) * static_cast<size_t>(rows);
        const bool samePixels = lastTarget.pixels == target.pixels && lastTarget.width == target.width &&
                                lastTarget.height == target.height && lastTarget.pitch == target.pitch &&
                                tileHashes.size() == count;
        const size_t lanes = workers.Count() + 1;
        if (keptWidth != target.width || keptHeight != target.height) {
            keptTiles.assign(count, {});
            // Tiles not drawn yet take the threads in turn.
            for (size_t t = 0; t < count; ++t) keptTiles[t].owner = static_cast<unsigned>(t % lanes);
            keptWidth = target.width;
            keptHeight = target.height;
        }
        tileOps.resize(count);
        for (auto& list : tileOps) list.clear();
        // One pass over the copies: each one's hash, and the tiles its bounds touch.
        opHashes.resize(ops.size());
        for (size_t i = 0; i < ops.size(); ++i) {
            opHashes[i] = ops[i].Hash();
            const IRect& b = ops[i].bounds;
            const int c0 = b.x / TileSize, c1 = (b.x + b.w - 1) / TileSize;
            const int r0 = b.y / TileSize, r1 = (b.y + b.h - 1) / TileSize;
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) {
                    // A turned quad that lays nothing on a tile (outside it, or clear there) is left off its list.
                    if (ops[i].type == Op::Mapped) {
                        const IRect shown = IRect{c * TileSize, r * TileSize, TileSize, TileSize}
                                                .Intersect(target.Bounds())
                                                .Intersect(ops[i].clip.Intersect(b));
                        std::uint32_t colour = 0;
                        if (MappedOver(ops[i], shown, colour) == raster::Laid::Nothing) continue;
                    }
                    tileOps[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)].push_back(
                        static_cast<std::uint32_t>(i));
                }
        }
        newTileHashes.resize(count);
        dirtyTiles.clear();
        for (size_t t = 0; t < count; ++t) {
            std::uint64_t h = 1469598103934665603ull ^ tileOps[t].size();
            for (std::uint32_t i : tileOps[t]) h = (h ^ opHashes[i]) * 1099511628211ull + (h >> 29);
            newTileHashes[t] = h;
            // Each tile goes to the thread that drew it last, whose cache may still hold its pixels;
            // in each lane the longest lists first, so that no thread is left with a costly tile as
            // the others finish.
            if (fromScratch || !samePixels || h != tileHashes[t])
                dirtyTiles.push_back(
                    static_cast<std::uint64_t>(keptTiles[t].owner % lanes) << 56 |
                    static_cast<std::uint64_t>(~std::min<size_t>(tileOps[t].size(), 0xffffff) & 0xffffffu) << 32 | t);
        }
        std::sort(dirtyTiles.begin(), dirtyTiles.end());
        laneEnds.assign(lanes, 0);
        for (std::uint64_t d : dirtyTiles) ++laneEnds[d >> 56];
        for (size_t l = 1; l < lanes; ++l) laneEnds[l] += laneEnds[l - 1];
        const auto draw = [this, columns, fromScratch, samePixels](size_t k) {
            const auto t = static_cast<std::uint32_t>(dirtyTiles[k]);
            const IRect tile =
                IRect{static_cast<int>(t % static_cast<std::uint32_t>(columns)) * TileSize,
                      static_cast<int>(t / static_cast<std::uint32_t>(columns)) * TileSize, TileSize, TileSize}
                    .Intersect(target.Bounds());
            DrawTile(tile, tileOps[t], keptTiles[t], fromScratch, samePixels);
            keptTiles[t].owner = Workers::Slot();
        };
        if (!workers.Run(dirtyTiles.size(), draw, 2 * TilesPerWorker, &laneEnds))
            // Drawn on this thread alone: the tiles stay with the threads that drew them before.
            for (std::uint64_t d : dirtyTiles) keptTiles[static_cast<std::uint32_t>(d)].owner = d >> 56;
        // The last frame's copies keep their art alive, so no new art can take an address a kept
        // list still names.
        lastOps.swap(ops);
        ops.clear();
        tileHashes.swap(newTileHashes);
        lastTarget = target;
    }
};

FrameDrawer::FrameDrawer(int workers)
    : impl_(std::make_unique<Impl>(workers >= 0 ? static_cast<unsigned>(workers) : DefaultWorkers())) {}

unsigned FrameDrawer::DefaultWorkers() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min(MostWorkers, cores - 1);
}
FrameDrawer::~FrameDrawer() = default;

bool FrameDrawer::HasFont() const { return impl_->Font(20, false) != nullptr; }

void FrameDrawer::SetKeepsList(bool keeps) { impl_->keepsList = keeps; }
bool FrameDrawer::KeptList() const { return impl_->keptList; }
int FrameDrawer::KeptCanvases() const { return impl_->keptCanvases; }
int FrameDrawer::KeptObjects() const { return impl_->keptObjects; }
const FrameDrawer::Cost& FrameDrawer::LastCost() const { return impl_->cost; }

void FrameDrawer::Draw(const raster::Target& target, const std::string& overlay, bool fromScratch) {
    Impl& d = *impl_;
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    const Clock::time_point start = Clock::now();
    d.cost = {};
    // Texts tell moving scales from the frame before only when the frames drawn follow on.
    d.followsOn = Time::FrameCount() == d.drawnFrame + 1;
    d.sameFrame = Time::FrameCount() == d.drawnFrame;
    d.drawnFrame = Time::FrameCount();
    const std::uint64_t changes = DrawChanges::Count();
    if (!fromScratch && d.keepsList && d.listMade && !d.provisional && changes == d.listChanges &&
        target.width == d.width && target.height == d.height && overlay == d.listOverlay) {
        // Nothing drawn changed: the same pixels stay as they are, other pixels take the last list.
        d.keptList = true;
        d.keptCanvases = 0;
        d.keptObjects = 0;
        const raster::Target& last = d.lastTarget;
        if (last.pixels == target.pixels && last.pitch == target.pitch) return;
        d.target = target;
        d.ops = d.lastOps;
        d.Compose(false);
        d.cost.tilesMs = since(start);
        d.cost.copies = d.lastOps.size();
        d.cost.tilesDrawn = d.dirtyTiles.size();
        return;
    }
    d.keptList = false;
    d.keptCanvases = 0;
    d.workers.Rouse();
    struct Resting {
        Workers& workers;
        ~Resting() { workers.Rest(); }
    } resting{d.workers};
    d.provisional = false;
    // Copies made at another size are of no use.
    if (target.width != d.width || target.height != d.height) {
        d.segments.clear();
        d.cameraWorlds.clear();
    }
    d.keepCanvases = d.keepsList && !fromScratch;
    d.listMade = true;
    d.listChanges = changes;
    d.listOverlay = overlay;
    ++d.frame;
    d.width = target.width;
    d.height = target.height;
    d.target = target;
    d.clip = target.Bounds();
    d.hole.reset();
    d.ForgetWorlds();
    d.ops.clear();
    d.DrawFrame();
    if (!overlay.empty()) {
        const float px = std::max(14.0f, static_cast<float>(target.height) / 60.0f);
        d.DrawText(overlay, Color::white(), false, TextAnchor::UpperLeft,
                   {8.0f, 8.0f, static_cast<float>(target.width), px * 2.0f}, px, 1.0f);
    }
    d.cost.listMs = since(start);
    const Clock::time_point turning = Clock::now();
    d.MakeTurned();
    d.cost.turnedMs = since(turning);
    const Clock::time_point composing = Clock::now();
    d.Compose(fromScratch);
    d.cost.tilesMs = since(composing);
    d.cost.copies = d.lastOps.size();
    d.cost.tilesDrawn = d.dirtyTiles.size();
    // Art let go leaves no pointer to it behind: in the address tables or in a kept canvas.
    const size_t art = d.textures.size() + d.painted.size();
    d.ForgetUnused(d.textures);
    d.ForgetUnused(d.painted);
    if (d.textures.size() + d.painted.size() != art) {
        d.spriteArt.clear();
        d.meshArt.clear();
        d.layouts.clear();
        d.segments.clear();
        d.cameraWorlds.clear();
    }
    // Storage no large copy asked for in a while goes back.
    if (d.frame - d.spares->taken > KeepFrames) {
        const std::lock_guard<std::mutex> hold(d.spares->lock);
        d.spares->kept.clear();
    }
}

}  // namespace engine
