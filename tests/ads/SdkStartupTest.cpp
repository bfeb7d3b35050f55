// The analytics queue, the remote-configuration fetch and the native start-up that drives them,
// read back from what the SDK stand-ins recorded in events.jsonl.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ads/analytics/AnalyticService.h"
#include "ads/native/NativePluginService.h"
#include "ads/native/SdkSettings.h"
#include "ads/remote/RemoteService.h"
#include "framework/serialization/MemberTable.h"
#include "platform/loop/Application.h"
#include "platform/loop/Time.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/NativeServices.h"
#include "platform/sdk/RemoteConfig.h"
#include "support/SdkWorld.h"

using namespace Kestro::Services;
using engine::sdk::DependencyStatus;
using engine::sdk::FirebaseApp;
using engine::sdk::PlayServices;
using engine::sdk::RemoteConfig;
using Params = std::vector<AnalyticParameter>;

namespace {

class SdkStartupTest : public testing_support::SdkTest {
protected:
    // The three services in the start-up's order; the native start-up's Load runs at registration.
    void Start() {
        analytics = &ServiceContainer::RegisterService<IAnalyticService, AnalyticService>();
        remote = &ServiceContainer::RegisterService<IRemoteService, RemoteService>();
        native = &ServiceContainer::RegisterService<NativePluginService>();
    }
    // Reaches the concrete class for QueuedCount and IsReady. Call it only after Start, since the
    // pointer is null before that.
    AnalyticService& Analytics() { return dynamic_cast<AnalyticService&>(*analytics); }
    // Analytics events as recorded, without the consent call.
    std::vector<std::string> Sent() {
        // The consent call is recorded under "analytics" as well, so without the erase it would
        // turn up among the logged events on every path that reaches readiness.
        auto names = EventNames("analytics");
        std::erase(names, "set_consent");
        return names;
    }
    // Takes an absolute time since start-up, not a duration, and returns at once when that time
    // has passed. It moves in whole frames, so it can end slightly late; the 1e-9 keeps a rounding
    // error in the clock from costing one more frame.
    void StepUntil(double realSeconds) {
        while (engine::Time::RealtimeSinceStartup() + 1e-9 < realSeconds) StepFrame();
    }
    // Matches a whole line exactly. Where a test knows only part of a message it uses
    // console->Contains instead.
    bool HasLine(const std::string& line) {
        auto lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Set only by Start, from references the container hands out, so the fixture must not delete
    // them. A test that restarts its world has to call Start again before using them.
    IAnalyticService* analytics = nullptr;
    IRemoteService* remote = nullptr;
    NativePluginService* native = nullptr;
};

}  // namespace

// ---- Analytics queue ----

TEST_F(SdkStartupTest, EventsBeforeReadinessGoOutInOrderWithTheirOwnParameters) {
    // The dependency check answers after one second, so the ten frames below must stay short of
    // that for the queue to be seen still holding its events.
    FirebaseApp::SetCheckDelay(1.0f);
    Start();
    analytics->LogEvent("first", Params{{"level", std::int64_t{3}}});
    analytics->LogEvent("second");
    analytics->LogEvent("third", Params{{"ratio", 0.5}, {"who", std::string("bot")}});
    StepFrames(10);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Analytics().QueuedCount(), 3u);

    StepUntil(1.2);
    ASSERT_TRUE(native->IsFirebaseReadyToUse());
    EXPECT_EQ(Sent(), (std::vector<std::string>{"first", "second", "third"}));
    // Unlike Sent, this list keeps the consent call. Indexes 0 to 2 therefore also require that
    // the queue goes out before consent is recorded.
    auto events = Events("analytics");
    EXPECT_EQ(events[0]["params"].dump(), R"({"level":3})");
    EXPECT_EQ(events[1]["params"].dump(), "{}");
    EXPECT_EQ(events[2]["params"].dump(), R"({"ratio":0.5,"who":"bot"})");
    // The one without parameters reached the SDK without a parameter array.
    auto sdk = engine::sdk::Analytics::Sent();
    EXPECT_FALSE(sdk[1].parameters.has_value());
    EXPECT_TRUE(sdk[0].parameters.has_value());

    auto lines = Lines();
    auto count = std::find(lines.begin(), lines.end(), "Log queued events! Count: 3");
    ASSERT_NE(count, lines.end());
    // The count line and the three after it make four, so this guard must hold before count + 1 to
    // count + 3 are dereferenced.
    ASSERT_GE(lines.end() - count, 4);
    EXPECT_EQ(*(count + 1), "Queued Firebase Log: first");
    EXPECT_EQ(*(count + 2), "Queued Firebase Log: second");
    EXPECT_EQ(*(count + 3), "Queued Firebase Log: third");

    // Once ready, an event goes out inside LogEvent itself: no frame is stepped before the checks,
    // and the log line says "Instantly" instead of "Queued".
    analytics->LogEvent("fourth");
    EXPECT_EQ(Sent().back(), "fourth");
    EXPECT_EQ(Lines().back(), "Instantly Firebase Log: fourth");
}

// The queue goes out at the time limit even though the SDK is not ready; what is logged after
// that and before readiness is sent once the SDK is ready, not held for the rest of the run.
TEST_F(SdkStartupTest, AfterTheTimeLimitFlushLateEventsGoOutAtReadiness) {
    // Fifteen seconds puts readiness well after the time limit of about ten, so the limit and
    // readiness can be observed as two separate flushes.
    FirebaseApp::SetCheckDelay(15.0f);
    Start();
    analytics->LogEvent("early");
    StepUntil(9.9);
    EXPECT_TRUE(Sent().empty());
    StepUntil(10.05);
    EXPECT_TRUE(HasLine("Log queued events! Count: 1"));
    EXPECT_EQ(Sent(), std::vector<std::string>{"early"});
    // The flush at the limit empties the queue but does not count as readiness, which is why
    // "late" below is held again and not sent directly.
    EXPECT_FALSE(Analytics().IsReady());

    StepUntil(12.0);
    analytics->LogEvent("late");
    EXPECT_EQ(Sent(), std::vector<std::string>{"early"});
    StepUntil(15.1);
    ASSERT_TRUE(native->IsFirebaseReadyToUse());
    EXPECT_EQ(Sent(), (std::vector<std::string>{"early", "late"}));
    // The "Queued" wording shows that "late" went through the queue and out with the second flush
    // at readiness.
    EXPECT_TRUE(HasLine("Queued Firebase Log: late"));

    StepUntil(16.0);
    analytics->LogEvent("after");
    EXPECT_EQ(Sent(), (std::vector<std::string>{"early", "late", "after"}));
    EXPECT_EQ(Analytics().QueuedCount(), 0u);
}

// ---- Native start-up ----

TEST_F(SdkStartupTest, EachStartUpPathReachesReadinessAndTheFetchOrNot) {
    struct Case {
        std::string name;
        bool development;
        int playAnswer;
        std::optional<std::string> bridgeFailure;
        DependencyStatus status;
        bool ready;
        std::string line;  // a log line (or an error line) the path writes
    };
    // The development row carries a bad Play Services answer and an unusable dependency status and
    // still expects readiness, so neither may be consulted there. The last three rows each spoil a
    // single step of the normal path.
    const Case cases[] = {
        {"normal", false, 0, std::nullopt, DependencyStatus::Available, true, "Is Play Service Available: 0"},
        {"development", true, 2, std::nullopt, DependencyStatus::UnavailableOther, true, "Firebase ready to use"},
        {"no play services", false, 2, std::nullopt, DependencyStatus::Available, false,
         "Is Play Service Available: 2"},
        {"bridge fails", false, 0, std::string("class not found"), DependencyStatus::Available, false,
         "IsPlayServiceAvailable Exception: class not found"},
        {"dependencies unusable", false, 0, std::nullopt, DependencyStatus::UnavailableMissing, false,
         "Could not resolve all Firebase dependencies: UnavailableMissing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already called SetUp for this test and will call TearDown after it, so
        // tearing down first keeps the calls paired while giving every case a fresh world.
        TearDown();
        SetUp();
        engine::Application::SetDevelopment(c.development);
        PlayServices::SetAnswer(c.playAnswer);
        PlayServices::SetFailure(c.bridgeFailure);
        FirebaseApp::SetDependencyStatus(c.status);
        Start();
        analytics->LogEvent("opened");
        // In the development environment everything is ready inside the start-up itself.
        if (c.development) {
            EXPECT_TRUE(native->IsFirebaseReadyToUse());
        }
        // Just past the ten-second limit, so the paths that never become ready have flushed their
        // queue too.
        StepUntil(10.1);
        EXPECT_EQ(native->IsFirebaseReadyToUse(), c.ready);
        EXPECT_EQ(Analytics().IsReady(), c.ready);
        // The native start-up triggers the fetch, once, and only when it reaches readiness.
        EXPECT_EQ(RemoteConfig::FetchCount(), c.ready ? 1 : 0);
        // Development becomes ready without creating the default Firebase app, so being ready is
        // not enough to expect one.
        EXPECT_EQ(FirebaseApp::DefaultInstanceExists(), c.ready && !c.development);
        EXPECT_TRUE(console->Contains(c.line));
        // The queue goes out on every path, at the time limit at the latest.
        EXPECT_EQ(Sent(), std::vector<std::string>{"opened"});
        // Consent is granted, all four kinds, only once the SDK is usable.
        auto consent = Events("analytics");
        std::erase_if(consent, [](const auto& e) { return e["name"] != "set_consent"; });
        // Stops the test on a wrong count, which also keeps consent[0] below within bounds.
        ASSERT_EQ(consent.size(), c.ready ? 1u : 0u);
        if (c.ready) {
            EXPECT_EQ(consent[0]["params"].dump(), R"({"analytics_storage":"granted","ad_storage":"granted",)"
                                                   R"("ad_user_data":"granted","ad_personalization":"granted"})");
        }
    }
}

TEST_F(SdkStartupTest, TheAttributionHostComesFromTheSettingsAndNoSettingIsLogged) {
    const SdkSettings& settings = SdkSettings::Get();
    ASSERT_FALSE(settings.attributionHost.empty());
    Start();
    StepFrames(20);
    // With no name given, this holds the events of all SDKs, so index 0 requires the host to be
    // set before any other recorded SDK call.
    auto events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0]["sdk"], "attribution");
    EXPECT_EQ(events[0]["name"], "set_host");
    EXPECT_EQ(events[0]["params"]["host"], settings.attributionHost);
    EXPECT_EQ(events[0]["params"]["prefix"], "");
    for (const std::string& secret :
         {settings.attributionHost, settings.attributionDevKey, settings.admobAppId, settings.applovinSdkKey}) {
        EXPECT_FALSE(console->Contains(secret)) << secret;
    }
}

// ---- Remote configuration ----

TEST_F(SdkStartupTest, AFetchSucceedsOrFailsByWhatTheSourceAnswers) {
    // The file and the two fetch switches go in; fetched is the expected HasFetched, and line is a
    // message or a part of one that the path must write.
    struct Case {
        std::string name;
        std::optional<std::string> file;  // none: no file at all
        bool failFetches;
        bool throttled;
        bool fetched;
        std::string line;
    };
    // Seventeen arrays inside the outer object make 18 levels, over the limit of 16.
    const std::string deep = std::string(17, '[') + std::string(17, ']');
    // The string alone fills the limit of 262144 bytes and the wrapping adds 8, giving 262152. The
    // text is otherwise valid JSON, so only its size can reject it.
    const std::string huge = "{\"k\":\"" + std::string(RemoteConfig::MaxFileBytes, 'x') + "\"}";
    const Case cases[] = {
        {"no file: nothing configured", std::nullopt, false, false, true, "Fetch completed successfully!"},
        {"an object", R"({"k": 7})", false, false, true, "Fetch completed successfully!"},
        {"broken text", "{\"k\": ", false, false, false, "is not a JSON object"},
        {"not an object", "[1, 2]", false, false, false, "is not a JSON object"},
        {"too deep", "{\"k\": " + deep + "}", false, false, false, "nests deeper than 16 levels"},
        // Deep enough to overflow the stack of a recursive reader or dump.
        {"far too deep", "{\"k\": " + std::string(100000, '[') + std::string(100000, ']') + "}", false, false, false,
         "nests deeper than 16 levels"},
        {"too large", huge, false, false, false, "is larger than 262144 bytes"},
        {"every fetch fails", R"({"k": 7})", true, false, false, "Fetch failed for unknown reason"},
        {"throttled", R"({"k": 7})", false, true, false, "Fetch throttled until 2025-03-14 10:30:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.file) WriteRemote(*c.file);
        RemoteConfig::SetFailFetches(c.failFetches);
        // An hour after the 09:30:00 that the activation test below sees as its fetch time, so the
        // throttle is still in force when the fetch runs.
        if (c.throttled) RemoteConfig::SetThrottledUntil(engine::DateTime(2025, 3, 14, 10, 30, 0));
        Start();
        StepFrames(10);
        EXPECT_TRUE(HasLine("Remote is fetching data..."));
        EXPECT_EQ(remote->HasFetched(), c.fetched);
        EXPECT_TRUE(console->Contains(c.line));
        EXPECT_EQ(HasLine("Fetch encountered an error."), !c.fetched);
        int value = -1;
        // A missing file counts as a successful fetch of nothing, so the key is found only when
        // the fetch succeeded and there was a file.
        EXPECT_EQ(remote->GetValue("k", value), c.fetched && c.file);
        // Starting from -1 makes the reset visible: GetValue must write 0 when it returns false,
        // not leave the variable alone.
        EXPECT_EQ(value, c.fetched && c.file ? 7 : 0);
    }
}

TEST_F(SdkStartupTest, ValuesCountAsFetchedOnlyOnceTheyAreActivated) {
    WriteRemote(R"({"ads_interval": 45})");
    // The fetch finishes without delay and the activation one second later, which opens a gap
    // where data has arrived but must not be readable yet.
    RemoteConfig::SetDelays(0.0f, 1.0f);
    Start();
    StepFrames(5);
    ASSERT_TRUE(HasLine("Fetch completed successfully!"));
    int interval = -1;
    EXPECT_FALSE(remote->HasFetched());
    EXPECT_FALSE(remote->GetValue("ads_interval", interval));
    EXPECT_FALSE(console->Contains("Remote data loaded and ready"));

    StepUntil(1.2);
    EXPECT_TRUE(remote->HasFetched());
    EXPECT_TRUE(remote->GetValue("ads_interval", interval));
    EXPECT_EQ(interval, 45);
    EXPECT_TRUE(console->Contains("Remote data loaded and ready (last fetch time 2025-03-14 09:30:00)."));

    // A failed activation leaves the run on its saved values.
    TearDown();
    // Restarts the world so that the first half's activated values cannot satisfy the checks
    // below.
    SetUp();
    WriteRemote(R"({"ads_interval": 45})");
    RemoteConfig::SetFailActivation(true);
    Start();
    StepFrames(10);
    EXPECT_TRUE(HasLine("Fetch completed successfully!"));
    EXPECT_FALSE(remote->HasFetched());
    EXPECT_TRUE(console->Contains("Remote data could not be activated"));
}

namespace {
enum class Mode : std::int32_t { Off = 0, On = 1 };
// A record type for GetValue. The equality operator is needed by Read, which compares the result
// with a default-constructed value.
struct Shuffle {
    int a = 0;
    int b = 2;
    bool operator==(const Shuffle&) const = default;
    // The table is built on the first call and lives until the program ends, so returning a
    // reference to it is sound.
    static const Kestro::Json::MemberTable<Shuffle>& JsonMembers() {
        static const auto table = Kestro::Json::MemberTable<Shuffle>().Field("a", &Shuffle::a).Field("b", &Shuffle::b);
        return table;
    }
};

// Turns GetValue's bool and output argument into an optional, and checks on every false that the
// output equals T{}. For Shuffle that means a = 0 and b = 2, not all zeros.
template <class T>
std::optional<T> Read(const IRemoteService& remote, const std::string& key) {
    T value{};
    bool ok = remote.GetValue(key, value);
    if (!ok) {
        EXPECT_EQ(value, T{}) << key;  // the default on every false
        return std::nullopt;
    }
    return value;
}
}  // namespace

TEST_F(SdkStartupTest, ValuesReadByTypeAndMissingOrOutOfRangeOnesGiveFalse) {
    // "rec" is a string that itself holds JSON text, not a nested object. "wide" and "low" lie one
    // step outside the 32-bit range at either end.
    WriteRemote(R"({"i": 5, "f": 0.5, "d": -2.25, "l": 9000000000, "s": "text", "b": true, "e": 1,
                    "rec": "{\"a\": 4}", "wide": 2147483648, "low": -2147483649})");
    Start();
    // Any value but 0 would do here: it shows that a failed read overwrites the variable with the
    // default.
    int before = 9;
    EXPECT_FALSE(remote->GetValue("i", before));  // nothing fetched yet
    EXPECT_EQ(before, 0);
    StepFrames(10);
    ASSERT_TRUE(remote->HasFetched());

    EXPECT_EQ(Read<int>(*remote, "i"), 5);
    EXPECT_EQ(Read<float>(*remote, "f"), 0.5f);
    EXPECT_EQ(Read<double>(*remote, "d"), -2.25);
    EXPECT_EQ(Read<std::int64_t>(*remote, "l"), 9000000000LL);
    EXPECT_EQ(Read<std::string>(*remote, "s"), "text");
    EXPECT_EQ(Read<bool>(*remote, "b"), true);
    EXPECT_EQ(Read<Mode>(*remote, "e"), Mode::On);
    auto rec = Read<Shuffle>(*remote, "rec");
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->a, 4);
    // The record names only "a", so "b" keeps its member default of 2.
    EXPECT_EQ(rec->b, 2);
    EXPECT_EQ(Read<std::int64_t>(*remote, "wide"), 2147483648LL);
    // Sets the baseline for the exact error count at the end: none of the reads so far may have
    // logged one.
    EXPECT_EQ(console->Count(engine::ConsoleEntryType::Error), 0u);

    // A key the configuration does not hold is false for every type, without a line.
    EXPECT_FALSE(Read<int>(*remote, "absent"));
    EXPECT_FALSE(Read<std::string>(*remote, "absent"));
    // The check is on the optional being empty, not on the bool inside, so a key wrongly read as
    // false would still fail.
    EXPECT_FALSE(Read<bool>(*remote, "absent"));
    EXPECT_FALSE(Read<double>(*remote, "absent"));
    EXPECT_FALSE(Read<Mode>(*remote, "absent"));
    EXPECT_EQ(console->Count(engine::ConsoleEntryType::Error), 0u);

    // A whole number outside 32 bits is never narrowed: false and one line each.
    EXPECT_FALSE(Read<int>(*remote, "wide"));
    EXPECT_FALSE(Read<int>(*remote, "low"));
    auto errors = console->Messages(engine::ConsoleEntryType::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Error deserializing value for key wide: the value 2147483648 is out of range");
    EXPECT_EQ(errors[1], "Error deserializing value for key low: the value -2147483649 is out of range");
}
