// What the scripted driver's dump reads of the screen's widgets: a counter's currency and the
// amount it shows, and the level number.
#include "startup/ScriptDriver.h"

#include <gtest/gtest.h>

#include "framework/serialization/Json.h"
#include "support/RewardWorld.h"

using namespace testing_support;

TEST_F(RewardWorld, TheDumpReadsEachCounterAndTheLevelNumber) {
    LoadAll();
    DataShortcut::Currency().SetCurrency(CurrencyType::Coin, 1234);
    DataShortcut::Level().SetLevel(6);
    OpenScreen();
    const auto dump = Kestro::Json::Value::parse(startup::ScriptDriver::DumpJson());
    EXPECT_EQ(dump["level"], 7);
    const Kestro::Json::Value* coin = nullptr;
    for (const auto& panel : dump["panels"])
        for (const auto& object : panel["objects"])
            if (object["path"] == "Container/_coinCurrency") coin = &object;
    ASSERT_NE(coin, nullptr) << dump.dump(2);
    EXPECT_EQ((*coin)["currency"], "Coin");
    EXPECT_EQ((*coin)["value"], 1234);
}
