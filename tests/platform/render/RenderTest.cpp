/*
 * Tests how pixels travel through the render layer: set on a texture, encoded to PNG, saved, read
 * back, or stamped by a decal. Encoding is checked by a small chunk walker built here on zlib, so
 * the writer is not judged by the engine's own reader; a separate test pairs writer and reader.
 * Other tests cover which value a renderer resolves when a property block lies over a shared
 * material, and how tile cells map to world positions. In the painting tests, steps build on the
 * texture left by earlier ones, so their order matters.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>

#include "platform/core/Exceptions.h"
#include "platform/core/Transform.h"
#include "platform/paint/Paint2D.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"
#include "platform/render/Tilemap.h"
#include "support/TempDir.h"
#include "support/World.h"

using namespace engine;

namespace {

class RenderTest : public testing_support::WorldTest {};

// Reads four bytes, most significant first, as PNG stores its integers. The top bytes are widened
// before the shift, because a plain byte promotes to a signed int and shifting it by 24 could
// reach the sign bit. The caller must leave four bytes after the given offset.
std::uint32_t Big32(const std::vector<std::uint8_t>& b, size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

// The PNG's chunks checked (lengths, CRCs), its header read and its image data inflated.
struct DecodedPng {
    std::uint32_t width = 0, height = 0;
    std::uint8_t bitDepth = 0, colorType = 0;
    std::vector<std::uint8_t> raw;  // filter byte + RGBA per row, top row first
};

// Walks the chunks from just after the signature, gathers the image data, then inflates it in one
// go. Its checks are EXPECTs, so a mismatch is reported but the walk carries on and still returns
// what it read.
DecodedPng Decode(const std::vector<std::uint8_t>& png) {
    DecodedPng out;
    const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(std::memcmp(png.data(), signature, 8), 0);
    std::vector<std::uint8_t> idat;
    size_t at = 8;
    std::vector<std::string> order;
    // Twelve bytes are the fixed cost of a chunk: length, type and CRC at four each. The closing
    // IEND has no data and is exactly that long, so the comparison must include equality.
    while (at + 12 <= png.size()) {
        const std::uint32_t length = Big32(png, at);
        const std::string type(reinterpret_cast<const char*>(&png[at + 4]), 4);
        order.push_back(type);
        // The CRC covers the type and the data but not the length field, hence the start at offset
        // 4 and the four extra bytes.
        const uLong crc = crc32(0L, &png[at + 4], static_cast<uInt>(length + 4));
        EXPECT_EQ(Big32(png, at + 8 + length), static_cast<std::uint32_t>(crc)) << type;
        const std::uint8_t* data = &png[at + 8];
        if (type == "IHDR") {
            out.width = Big32(png, at + 8);
            out.height = Big32(png, at + 12);
            // Width and height fill the first eight header bytes, so depth and colour type follow
            // at 8 and 9.
            out.bitDepth = data[8];
            out.colorType = data[9];
        } else if (type == "IDAT") {
            idat.insert(idat.end(), data, data + length);
        }
        at += 12 + length;
    }
    // Ending exactly at the size shows that no bytes trail the last chunk.
    EXPECT_EQ(at, png.size());
    EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    // Each row is one filter byte plus four bytes per pixel: a 3 x 2 image needs 2 * (1 + 12) = 26
    // bytes.
    out.raw.resize(static_cast<size_t>(out.height) * (1 + out.width * 4));
    // Goes in as the room available and comes back as the bytes written. A stream that is too
    // short still inflates with Z_OK, so the size is compared afterwards.
    uLongf size = static_cast<uLongf>(out.raw.size());
    EXPECT_EQ(uncompress(out.raw.data(), &size, idat.data(), static_cast<uLong>(idat.size())), Z_OK);
    EXPECT_EQ(size, out.raw.size());
    return out;
}

}  // namespace

TEST_F(RenderTest, ATextureEncodesAsAnRgbaPngWithItsTopRowFirst) {
    Texture2D texture(3, 2);
    // A new texture starts out clear, which the untouched pixel (1, 0) relies on at the end of the
    // test.
    EXPECT_EQ(texture.GetPixel(2, 1), Color::clear());
    texture.SetPixel(0, 0, {1.0f, 0.0f, 0.0f, 1.0f});   // bottom left
    texture.SetPixel(2, 1, {0.0f, 0.5f, 1.0f, 0.25f});  // top right
    texture.SetPixel(1, 1, {2.0f, -1.0f, 0.2f, 1.0f});  // out-of-range channels clamp
    const DecodedPng png = Decode(texture.EncodeToPNG());
    EXPECT_EQ(png.width, 3u);
    EXPECT_EQ(png.height, 2u);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colorType, 6);
    // Rows count from the top here while texture y counts from the bottom, so px(2, 0) reads
    // texture pixel (2, 1). The stride of 13 is one filter byte plus 3 * 4: px(0, 1) starts at 13
    // + 1 = 14.
    auto px = [&](int x, int row) {
        const size_t at = static_cast<size_t>(row) * 13 + 1 + static_cast<size_t>(x) * 4;
        return Color32(png.raw[at], png.raw[at + 1], png.raw[at + 2], png.raw[at + 3]);
    };
    EXPECT_EQ(png.raw[0], 0);  // no filter
    // Channels round to the nearest step: 0.5 * 255 = 127.5 becomes 128, and 0.25 * 255 = 63.75
    // becomes 64.
    EXPECT_EQ(px(2, 0), Color32(0, 128, 255, 64));
    EXPECT_EQ(px(1, 0), Color32(255, 0, 51, 255));
    EXPECT_EQ(px(0, 1), Color32(255, 0, 0, 255));
    EXPECT_EQ(px(1, 1), Color32(0, 0, 0, 0));
}

TEST_F(RenderTest, TexturePixelsAreCheckedAndCopiesAreTheirOwn) {
    Texture2D texture(2, 2);
    EXPECT_THROW(texture.GetPixel(2, 0), ArgumentOutOfRangeException);
    EXPECT_THROW(texture.SetPixel(0, -1, Color::white()), ArgumentOutOfRangeException);
    // A 2 x 2 texture takes four colours, so three are refused.
    EXPECT_THROW(texture.SetPixels(std::vector<Color>(3)), ArgumentException);
    EXPECT_THROW(Texture2D(-1, 2), ArgumentException);
    texture.Clear(Color::white());
    EXPECT_TRUE(texture.IsDirty());
    texture.Apply();
    EXPECT_FALSE(texture.IsDirty());
    EXPECT_EQ(texture.ApplyCount(), 1);
    auto copy = texture.Copy();
    texture.SetPixel(0, 0, Color::black());
    // The copy was taken before the black pixel was set and must still show the white.
    EXPECT_EQ(copy->GetPixel(0, 0), Color::white());
}

TEST_F(RenderTest, SavingAPngMakesItsFolderAndReportsWhatFails) {
    testing_support::TempDir dir;
    Texture2D texture(1, 1);
    const auto path = dir.Path() / "shots" / "one.png";
    ASSERT_TRUE(texture.SavePNG(path));
    // Binary mode matters: the PNG signature holds a carriage return and a line feed that text
    // mode could translate.
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(bytes, texture.EncodeToPNG());
    std::string error;
    // This path exists as a folder because the save above made it, so this check has to come
    // second.
    EXPECT_FALSE(texture.SavePNG(dir.Path() / "shots", &error));  // a folder, not a file
    EXPECT_FALSE(error.empty());
}

TEST_F(RenderTest, APngReadsBackAsTheTextureItWasWrittenFrom) {
    Texture2D texture(3, 2);
    texture.SetPixel(0, 0, {1.0f, 0.0f, 0.0f, 1.0f});
    texture.SetPixel(2, 1, {0.0f, 0.2f, 1.0f, 0.4f});
    const auto bytes = texture.EncodeToPNG();
    EXPECT_EQ(bytes, texture.EncodeToPNG()) << "the same pixels give the same bytes";
    PngImage image;
    ASSERT_TRUE(DecodePNG(bytes.data(), bytes.size(), image));
    const auto back = Texture2D::FromImage(image);
    ASSERT_EQ(back->width(), 3);
    ASSERT_EQ(back->height(), 2);
    // Compared at eight bits a channel, since that is all the file keeps; the floats read back
    // need not equal the ones set.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(Color32(back->GetPixel(x, y)), Color32(texture.GetPixel(x, y))) << x << y;
}

TEST_F(RenderTest, APngThatIsDamagedOrTooLargeIsRefusedWithAReason) {
    Texture2D wide(40, 2);
    const auto good = wide.EncodeToPNG();
    auto cut = good;
    cut.resize(cut.size() / 2);
    auto flipped = good;
    flipped[40] ^= 0xFF;  // inside the image data: its checksum no longer matches
    const std::vector<std::uint8_t> text{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    struct Case {
        const char* name;
        // Held by reference, so the byte vectors above must outlive the table.
        const std::vector<std::uint8_t>& bytes;
        int maxSide;
        const char* reason;
    } cases[] = {
        {"not a PNG", text, MaxPngSide, "not a PNG"},
        {"cut short", cut, MaxPngSide, "damaged"},
        {"corrupted", flipped, MaxPngSide, "damaged"},
        {"too wide", good, 32, "40 x 2"},
    };
    for (const auto& c : cases) {
        PngImage image;
        std::string error;
        EXPECT_FALSE(DecodePNG(c.bytes.data(), c.bytes.size(), image, &error, c.maxSide)) << c.name;
        // The reason is looked for as a part of the message, so the wording around it is free to
        // change.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    testing_support::TempDir dir;
    std::string error;
    PngImage image;
    EXPECT_FALSE(ReadPNG(dir.Path() / "missing.png", image, &error));
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
}

TEST_F(RenderTest, PropertyBlocksOverrideTheSharedMaterialPerRenderer) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    auto* first = a->AddComponent<MeshRenderer>();
    auto* second = b->AddComponent<MeshRenderer>();
    auto shared = std::make_shared<Material>("Petal");
    const int st = Shader::PropertyToID("_BaseMap_ST");
    shared->SetVector(st, {1, 1, 0, 0});
    first->SetSharedMaterial(shared);
    second->SetSharedMaterial(shared);
    MaterialPropertyBlock block;
    first->GetPropertyBlock(block);
    EXPECT_TRUE(block.IsEmpty());
    block.SetVector(st, {1, 1, 0.4f, 0.2f});
    first->SetPropertyBlock(block);
    // Both renderers share the material, but the block was set on the first alone; the second
    // still resolves to the material's own value.
    EXPECT_EQ(*first->ResolvedVector(st), (Vector4{1, 1, 0.4f, 0.2f}));
    EXPECT_EQ(*second->ResolvedVector(st), (Vector4{1, 1, 0, 0}));
    EXPECT_FALSE(block.GetColor(st).has_value()) << "a vector is not read as a colour";
    // A renderer's own material is a copy; the shared one stays.
    first->GetMaterial().SetMainColor(Color::red());
    EXPECT_EQ(shared->GetMainColor(), Color::white());
    EXPECT_EQ(second->SharedMaterial(), shared);
}

TEST_F(RenderTest, ABlockKeepsEveryValueInOrderThroughARendererWhateverItsSize) {
    auto* renderer = GameObject::Create("Petal")->AddComponent<MeshRenderer>();
    // Sizes around the few values a block keeps inline, and past them.
    for (int count : {0, 1, 3, 4, 5, 9}) {
        MaterialPropertyBlock block;
        for (int i = 0; i < count; ++i) {
            const auto f = static_cast<float>(i);
            // The kinds take turns, so a count of 5 gives floats at 100 and 103, vectors at 101
            // and 104, and a colour at 102.
            if (i % 3 == 0) block.SetFloat(100 + i, f);
            if (i % 3 == 1) block.SetVector(100 + i, {f, 1, 2, 3});
            if (i % 3 == 2) block.SetColor(100 + i, {f / 10, 0, 0, 1});
        }
        renderer->SetPropertyBlock(block);
        MaterialPropertyBlock back;
        renderer->GetPropertyBlock(back);
        EXPECT_EQ(back.IsEmpty(), count == 0);
        EXPECT_TRUE(back.SameValues(block)) << count;
        for (int i = 0; i < count; ++i) {
            const auto f = static_cast<float>(i);
            EXPECT_TRUE(back.HasProperty(100 + i)) << count << " " << i;
            if (i % 3 == 0) {
                EXPECT_EQ(back.GetFloat(100 + i), f);
            } else if (i % 3 == 1) {
                EXPECT_EQ(back.GetVector(100 + i), (Vector4{f, 1, 2, 3}));
            } else {
                EXPECT_EQ(back.GetColor(100 + i), (Color{f / 10, 0, 0, 1}));
            }
        }
        // The first ID past those set, which must not be found even when the block is full to its
        // last place.
        EXPECT_FALSE(back.HasProperty(100 + count));
        // A value set again changes in place: the same values in another order are not the same block.
        if (count >= 2) {
            // Property 100 was stored as 0 by the loop, so 7 is a real change and the two blocks
            // must now differ.
            back.SetFloat(100, 7.0f);
            EXPECT_FALSE(back.SameValues(block));
            EXPECT_EQ(back.GetFloat(100), 7.0f);
            // Both small blocks hold 100 = 0 and 101 = (1, 1, 2, 3), differing just in the order
            // they were set.
            MaterialPropertyBlock swapped;
            swapped.SetVector(101, {1, 1, 2, 3});
            swapped.SetFloat(100, 0.0f);
            MaterialPropertyBlock firstTwo;
            firstTwo.SetFloat(100, 0.0f);
            firstTwo.SetVector(101, {1, 1, 2, 3});
            EXPECT_FALSE(swapped.SameValues(firstTwo));
        }
        back.Clear();
        EXPECT_TRUE(back.IsEmpty());
        EXPECT_FALSE(back.HasProperty(100));
        back.SetFloat(200, 1.0f);
        EXPECT_EQ(back.GetFloat(200), 1.0f);
        EXPECT_FALSE(back.HasProperty(100)) << "a cleared block holds only what is set after";
    }
}

TEST_F(RenderTest, TileMapsLayOneUnitTilesInTheirFlatPlane) {
    GameObject* map = GameObject::Create("Walls");
    map->transform()->SetPosition({-3.0f, 0.5f, -5.0f});
    auto* tilemap = map->AddComponent<Tilemap>();
    auto wall = std::make_shared<const Tile>(Tile{"Wall", nullptr});
    tilemap->SetTile({2, -1, 0}, wall);
    tilemap->SetTile({0, 4, 0}, wall);
    // Setting a filled cell again replaces its tile, so three calls leave two tiles.
    tilemap->SetTile({2, -1, 0}, wall);
    EXPECT_EQ(tilemap->TileCount(), 2);
    EXPECT_EQ(tilemap->GetTile({2, -1, 0}), wall);
    // Cell x runs along world x and cell y along world z, with centres on whole steps from the
    // map's position: -3 + 2 = -1 and -5 - 1 = -6, at the map's height of 0.5.
    EXPECT_EQ(tilemap->GetCellCenterWorld({2, -1, 0}), (Vector3{-1.0f, 0.5f, -6.0f}));
    // The nearest centre wins: -0.6 + 3 = 2.4 gives 2, and -5.4 + 5 = -0.4 gives 0. Rounding down
    // would give -1 for the second.
    EXPECT_EQ(tilemap->WorldToCell({-0.6f, 0.0f, -5.4f}), (Vector3Int{2, 0, 0}));
    // A null tile empties the cell.
    tilemap->SetTile({0, 4, 0}, nullptr);
    EXPECT_FALSE(tilemap->HasTile({0, 4, 0}));
    tilemap->ClearAllTiles();
    EXPECT_EQ(tilemap->TileCount(), 0);
}

TEST_F(RenderTest, TheHitCacheStampsTheDecalOnTheTexelUnderTheWorldPoint) {
    // A 4 x 4 texture over a 2-unit square lying flat (its X-Y plane on the world's X-Z plane).
    GameObject* picture = GameObject::Create("Picture");
    picture->transform()->SetEulerAngles({90.0f, 0.0f, 0.0f});
    auto* paintable = picture->AddComponent<PaintableSpriteTexture>();
    // Four texels over two units make each 0.5 wide. Local (0.75, -0.25) lies (1.75, 0.75) from
    // the corner, which is 3.5 and 1.5 texels, so texel (3, 1).
    paintable->Setup(4, 4, {-1.0f, -1.0f, 2.0f, 2.0f});
    HitCache cache;
    PaintDecal2D decal;
    decal.color = {0.2f, 0.4f, 0.6f, 1.0f};
    const Quaternion rotation = picture->transform()->Rotation();
    // Texel (3, 1): local (0.75, -0.25); lying flat, local y runs along world z.
    const Vector3 world = picture->transform()->TransformPoint({0.75f, -0.25f, 0.0f});
    // The point hovers at height 3 and still hits, so distance from the flat picture does not
    // matter here. A preview reports the hit as a real stamp does.
    EXPECT_TRUE(cache.Paint(decal, {world.x, 3.0f, world.z}, rotation, true, 0, 50));
    EXPECT_EQ(paintable->Texture()->GetPixel(3, 1), Color::clear()) << "a preview paints nothing";
    EXPECT_TRUE(cache.Paint(decal, {world.x, 3.0f, world.z}, rotation, false, 0, 50));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(paintable->Texture()->GetPixel(x, y), (x == 3 && y == 1) ? decal.color : Color::clear())
                << x << "," << y;
    // Well outside the square, which reaches one unit from its centre, so there is no hit.
    EXPECT_FALSE(cache.Paint(decal, {5.0f, 0.0f, 5.0f}, rotation, false, 0, 50));
    // Half-opaque red over it blends; Replace takes the stamp as it is.
    decal.color = {1.0f, 0.0f, 0.0f, 1.0f};
    decal.opacity = 0.5f;
    cache.Paint(decal, world, rotation, false, 0, 50);
    // Half of the old colour plus half of the new: red is 0.2 * 0.5 + 1 * 0.5 = 0.6 and blue is
    // 0.6 * 0.5 = 0.3. Alpha stays 1 because the texel was already opaque.
    const Color blended = paintable->Texture()->GetPixel(3, 1);
    EXPECT_NEAR(blended.r, 0.6f, 1e-5f);
    EXPECT_NEAR(blended.b, 0.3f, 1e-5f);
    EXPECT_NEAR(blended.a, 1.0f, 1e-5f);
    decal.blendMode = PaintBlendMode::Replace;
    cache.Paint(decal, world, rotation, false, 0, 50);
    // Replace ignores what was there, so the opacity of 0.5 ends up in the stored alpha.
    EXPECT_EQ(paintable->Texture()->GetPixel(3, 1), (Color{1.0f, 0.0f, 0.0f, 0.5f}));
    auto copy = paintable->GetReadableCopy();
    paintable->ClearTexture();
    EXPECT_EQ(copy->GetPixel(3, 1), (Color{1.0f, 0.0f, 0.0f, 0.5f}));
    EXPECT_EQ(paintable->Texture()->GetPixel(3, 1), Color::clear());
}

TEST_F(RenderTest, AStampFollowsItsMaskTurnedInTheTexturesPlane) {
    GameObject* picture = GameObject::Create("Picture");
    auto* paintable = picture->AddComponent<PaintableSpriteTexture>();
    paintable->Setup(5, 5, {0.0f, 0.0f, 5.0f, 5.0f});
    // A 3 x 1 bar; turned a quarter turn it stands upright.
    auto bar = std::make_shared<Texture2D>(3, 1);
    bar->Clear(Color::white());
    PaintDecal2D decal;
    decal.texture = bar;
    // The mask is centred on the given texel: three wide around x = 2 covers 1 to 3 on row 2, and
    // nothing above it.
    paintable->Stamp(decal, 2, 2, 0.0f);
    EXPECT_EQ(paintable->Texture()->GetPixel(1, 2), Color::white());
    EXPECT_EQ(paintable->Texture()->GetPixel(3, 2), Color::white());
    EXPECT_EQ(paintable->Texture()->GetPixel(2, 3), Color::clear());
    // Without this, the first bar would still be white at (1, 2) and the last check would fail.
    paintable->ClearTexture();
    paintable->Stamp(decal, 2, 2, 90.0f);
    EXPECT_EQ(paintable->Texture()->GetPixel(2, 1), Color::white());
    EXPECT_EQ(paintable->Texture()->GetPixel(2, 3), Color::white());
    EXPECT_EQ(paintable->Texture()->GetPixel(1, 2), Color::clear());
}
