/*
 * Checks the JSON layer, from strict decoding through member tables to the exact text written, and
 * then the remote configuration values that build on it. Small sample types declare tables with
 * the various member kinds, and decoding starts from their constructor values. The remote tests
 * put text into a fake source and ask for it by type, where an unreadable value gives false
 * instead of an exception.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "framework/serialization/MemberTable.h"
#include "support/DataWorld.h"

using namespace Kestro::Json;

namespace {

// One byte wide, so that values can be outside the type (256, 300) or inside it without a name
// (7).
enum class Small : std::uint8_t { A = 0, B = 1 };

// Both defaults are non-zero, so a member the text leaves out can be told from one that was
// cleared.
struct Inner {
    int a = 1;
    int b = 2;
    static const MemberTable<Inner>& JsonMembers() {
        // Built on the first call and shared from then on; the reference returned stays valid
        // because the table is static.
        static const auto table = MemberTable<Inner>().Field("a", &Inner::a).Field("b", &Inner::b);
        return table;
    }
};

// The vectors begin with a 9, which shows whether reading adds to a member or replaces it.
struct Sample {
    std::vector<int> list{9};
    std::vector<int> array{9};
    Inner inner;
    std::optional<Inner> maybe;
    int locked = 5;
    std::string authored;
    static const MemberTable<Sample>& JsonMembers() {
        static const auto table = MemberTable<Sample>()
                                      .Field("list", &Sample::list)
                                      .ArrayField("array", &Sample::array)
                                      .Field("inner", &Sample::inner)
                                      .Field("maybe", &Sample::maybe)
                                      .ReadOnly("locked", [](const Sample& s) { return s.locked; })
                                      .AuthoredOnly("authored", &Sample::authored);
        return table;
    }
};

// True for a failed parse as well as a failed conversion. An exception of another type is not
// caught and fails the test.
template <class T>
bool Fails(const char* text) {
    try {
        Decode<T>(Parse(text));
        return false;
    } catch (const DecodeError&) {
        return true;
    }
}

TEST(JsonTest, ReadingIsStrictAboutKindsAndRanges) {
    // One past the largest int. The smallest, -2147483648, is itself accepted, and one below it is
    // not.
    EXPECT_TRUE(Fails<int>("2147483648"));
    EXPECT_TRUE(Fails<int>("-2147483649"));
    EXPECT_FALSE(Fails<int>("-2147483648"));
    // A fraction part is refused for an integer even when it is zero, though a whole number may be
    // read as a float.
    EXPECT_TRUE(Fails<int>("1.0"));
    EXPECT_TRUE(Fails<int>("true"));
    EXPECT_TRUE(Fails<std::uint8_t>("256"));
    EXPECT_TRUE(Fails<std::uint8_t>("-1"));
    EXPECT_TRUE(Fails<Small>("300"));
    EXPECT_FALSE(Fails<Small>("7"));  // an unnamed value of the right width is kept, as an integer
    EXPECT_TRUE(Fails<bool>("0"));
    EXPECT_TRUE(Fails<std::string>("null"));
    // Beyond the largest float, about 3.4e38, so it is an error and not infinity.
    EXPECT_TRUE(Fails<float>("1e39"));
    EXPECT_FALSE(Fails<float>("3"));
    // Dates are whole counts starting from 0, which is MinValue; a negative, a fraction and a
    // count past the end are refused.
    EXPECT_TRUE(Fails<engine::DateTime>("-1"));
    EXPECT_TRUE(Fails<engine::DateTime>("3155378976000000000"));
    EXPECT_TRUE(Fails<engine::DateTime>("1.5"));
    EXPECT_EQ(Decode<engine::DateTime>(Parse("0")), engine::DateTime::MinValue());
    // A map key must be a number from its first character to its last: neither a trailing letter
    // nor a leading space is tolerated.
    EXPECT_TRUE((Fails<engine::OrderedMap<int, int>>(R"({"01x":1})")));
    EXPECT_TRUE((Fails<engine::OrderedMap<int, int>>(R"({" 1":1})")));
    EXPECT_TRUE(Fails<Inner>("[]"));
}

TEST(JsonTest, FailuresNameWhereWithoutQuotingTheText) {
    try {
        // The empty first element decodes from defaults, so the failure lies in the second: index
        // 1, then inner, then b. The message gives the kind of value found but not the value.
        Decode<std::vector<Sample>>(Parse(R"([{}, {"inner":{"b":"secret"}}])"));
        FAIL();
    } catch (const DecodeError& e) {
        EXPECT_STREQ(e.what(), "[1].inner.b: expected an integer, got a string");
    }
    try {
        Parse(R"({"secret": tru)");
        FAIL();
    } catch (const DecodeError& e) {
        EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos);
        EXPECT_EQ(std::string(e.what()).find("tru"), std::string::npos);
    }
}

TEST(JsonTest, MembersAreWrittenInTableOrderAndReadOverConstructorValues) {
    Sample s;
    s.maybe = Inner{};
    s.authored = "icon";
    // The authored member is left out although it is set, while the read-only one is written.
    EXPECT_EQ(Dump(Encode(s)), R"({"list":[9],"array":[9],"inner":{"a":1,"b":2},"maybe":{"a":1,"b":2},"locked":5})");

    Sample read = Decode<Sample>(
        Parse(R"({"unknown":1,"list":[1,2],"array":[1,2],"inner":{"b":7},"maybe":null,"locked":8,"authored":"x"})"));
    EXPECT_EQ(read.list, (std::vector<int>{9, 1, 2}));  // a list is filled in place
    EXPECT_EQ(read.array, (std::vector<int>{1, 2}));    // an array is replaced
    EXPECT_EQ(read.inner.a, 1);                         // a nested object keeps what the text lacks
    EXPECT_EQ(read.inner.b, 7);
    EXPECT_FALSE(read.maybe.has_value());
    EXPECT_EQ(read.locked, 5);  // written, never read back
    EXPECT_EQ(read.authored, "x");
}

TEST(JsonTest, NumbersAndMapsKeepTheirSavedForms) {
    // Floats are written in the short form that reads back as the same float, not with the digits
    // of the wider double, and whole ones keep their ".0".
    EXPECT_EQ(Dump(Encode(0.3f)), "0.3");
    EXPECT_EQ(Dump(Encode(1.0f)), "1.0");
    EXPECT_EQ(Dump(Encode(-0.4688291f)), "-0.4688291");
    // JSON has no form for infinity, so writing it throws.
    EXPECT_THROW(Encode(std::numeric_limits<float>::infinity()), EncodeError);
    // Keys are written as the enum's numbers and in insertion order, so B, set first, comes before
    // A.
    engine::OrderedMap<Small, int> map;
    map.Set(Small::B, 1);
    map.Set(Small::A, 2);
    EXPECT_EQ(Dump(Encode(map)), R"({"1":1,"0":2})");
    // These bytes are not valid UTF-8 and so cannot become JSON text.
    EXPECT_THROW(Dump(Value(std::string("\xff\xfe"))), EncodeError);
}

// ---- Remote configuration values ----

struct RemoteTest : testing_support::WorldTest {
    testing_support::FakeRemote remote;
    void SetUp() override {
        WorldTest::SetUp();
        remote.fetched = true;
    }
    // Stores the text under one key and asks for it as T; an empty optional means GetValue
    // returned false.
    template <class T>
    std::optional<T> Read(const std::string& text) {
        remote.values["k"] = text;
        T value{};
        if (!remote.GetValue<T>("k", value)) return std::nullopt;
        return value;
    }
};

TEST_F(RemoteTest, ValuesConvertByTheTypeAskedFor) {
    EXPECT_EQ(Read<int>("5"), 5);
    EXPECT_EQ(Read<float>("0.5"), 0.5f);
    EXPECT_EQ(Read<double>("-2.25"), -2.25);
    // Too large for 32 bits, but fine for the 64-bit type asked for; the same text fails as an
    // int.
    EXPECT_EQ(Read<std::int64_t>("9000000000"), 9000000000LL);
    EXPECT_EQ(Read<std::string>("any text"), "any text");
    EXPECT_EQ(Read<bool>("TRUE"), true);
    EXPECT_EQ(Read<bool>("off"), false);
    EXPECT_EQ(Read<Small>("1"), Small::B);
    auto inner = Read<Inner>(R"({"a":4})");
    ASSERT_TRUE(inner.has_value());
    EXPECT_EQ(inner->a, 4);
    // Not in the text, so it keeps its constructor value.
    EXPECT_EQ(inner->b, 2);
    EXPECT_EQ(console->Count(engine::ConsoleEntryType::Error), 0u);
}

TEST_F(RemoteTest, UnreadableValuesGiveFalseAndLogTheKey) {
    EXPECT_FALSE(Read<int>("9000000000"));
    EXPECT_FALSE(Read<int>("5.5"));
    EXPECT_FALSE(Read<bool>("maybe"));
    EXPECT_FALSE(Read<Small>("256"));
    EXPECT_FALSE(Read<Inner>(R"({"a":"x"})"));
    // One line for each of the five failed reads above.
    EXPECT_EQ(console->Count(engine::ConsoleEntryType::Error), 5u);
    EXPECT_EQ(console->Messages(engine::ConsoleEntryType::Error).back(),
              "Error deserializing value for key k: a: expected an integer, got a string");
    // An empty text for a JSON value is false without a line; a type it cannot give is false too.
    EXPECT_FALSE(Read<Inner>(""));
    EXPECT_FALSE(Read<engine::DateTime>("0"));
    EXPECT_EQ(console->Count(engine::ConsoleEntryType::Error), 5u);
}

TEST_F(RemoteTest, NothingIsReadBeforeAFetchOrForAnAbsentKey) {
    remote.values["k"] = "7";
    int value = 3;
    remote.fetched = false;
    EXPECT_FALSE(remote.GetValue("k", value));
    // A refused read still resets the output, from 3 to 0, so a caller cannot keep its fallback in
    // the same variable.
    EXPECT_EQ(value, 0);
    remote.fetched = true;
    EXPECT_FALSE(remote.GetValue("absent", value));
    EXPECT_TRUE(remote.GetValue("k", value));
    EXPECT_EQ(value, 7);
}

// A remote key on a member the value cannot be written into leaves it alone.
struct WithReadOnlyRemote {
    int value = 1;
    int Value() const { return value; }
    static const MemberTable<WithReadOnlyRemote>& JsonMembers() {
        // The remote key belongs to the member added just before it, here one that has a getter
        // and no way to write.
        static const auto table = MemberTable<WithReadOnlyRemote>()
                                      .ReadOnly("Value", [](const WithReadOnlyRemote& w) { return w.Value(); })
                                      .Remote("v");
        return table;
    }
};

TEST_F(RemoteTest, APropertyWithoutASetterIsNeverChangedByBinding) {
    // The value is present and readable, so the missing setter alone is what keeps the target at
    // 1.
    remote.values["v"] = "9";
    WithReadOnlyRemote target;
    WithReadOnlyRemote::JsonMembers().ApplyRemote(target, remote);
    EXPECT_EQ(target.value, 1);
}

}  // namespace
