/*
 * Checks how type descriptors compare and are cached, and what the build settings keep when they
 * are read from JSON. The two groups share no state. The settings half reads the real asset text,
 * so a change to that asset can fail it.
 */
#include <gtest/gtest.h>

#include "framework/resources/BuildSettings.h"
#include "framework/resources/SerializableType.h"
#include "platform/assets/DataAssets.h"

using Kestro::Util::SerializableType;

namespace {
namespace one {
// Shares its short name with the other Widget, so equality has to rest on the namespace too.
struct Widget {};
}  // namespace one
namespace two {
struct Widget {};
}  // namespace two

TEST(SerializableTypeTest, EqualByQualifiedNameAndCachedOnce) {
    // The cache outlives a single test, so its growth is compared: three lookups of two distinct
    // types add 2.
    size_t before = SerializableType::CacheSize();
    SerializableType a = SerializableType::From<one::Widget>();
    SerializableType b = SerializableType::From<one::Widget>();
    SerializableType c = SerializableType::From<two::Widget>();
    EXPECT_EQ(SerializableType::CacheSize(), before + 2);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_FALSE(a == c);
    EXPECT_EQ(a.TypeFriendlyName, "Widget");
    EXPECT_EQ(a.Type(), std::type_index(typeid(one::Widget)));
    EXPECT_EQ(SerializableType("no::Such", "Such").Type(), std::nullopt);
    // The friendly name takes no part in equality.
    EXPECT_EQ(a, SerializableType(a.AssemblyQualifiedName, "other"));
}

TEST(BuildSettingsTest, TheShippedAssetCarriesAVersionAndNoSecrets) {
    auto text = engine::DataAssets::LoadText(Kestro::KSBuildSettings::ResourcePath);
    ASSERT_TRUE(text.has_value());
    auto json = Kestro::Json::Parse(*text);
    EXPECT_FALSE(json.contains("keystorePass"));
    EXPECT_FALSE(json.contains("keyaliasPass"));
    auto settings = Kestro::Json::Decode<Kestro::KSBuildSettings>(json);
    EXPECT_FALSE(settings.buildVersion.empty());
    // A text from an older build that still holds them is read without them.
    auto old = Kestro::Json::Parse(R"({"buildVersion":"1","keystorePass":"hunter2"})");
    // Members the text lacks come out with their default values, and the unknown one is gone after
    // the round trip.
    EXPECT_EQ(
        Kestro::Json::Dump(Kestro::Json::Encode(Kestro::Json::Decode<Kestro::KSBuildSettings>(old))),
        R"({"lastBuildTime":"","buildVersion":"1","privacyPolicyUrl":"","storePageUrl":"https://play.google.com/store/apps/details?id=",)"
        R"("applicationIdentifier":"com.kestro.petalpaint"})");
}

}  // namespace
