#pragma once
// A headless service world whose SDK stand-ins record into events.jsonl in a temporary data
// folder, as the launcher sets them up, with a reader for what they were sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/sdk/RemoteConfig.h"
#include "platform/sdk/SdkEventLog.h"
#include "platform/storage/DataFolder.h"
#include "support/EngineWorld.h"
#include "support/ServiceWorld.h"
#include "support/TempDir.h"

namespace testing_support {

class SdkTest : public HeadlessFixture<ServiceTest> {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        // A case table runs SetUp again in the same folder: each case starts with no files.
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) std::filesystem::remove_all(entry);
        engine::DataFolder::SetPath(dir.Path());
        engine::sdk::SdkEventLog::SetFile((dir.Path() / engine::sdk::SdkEventLog::FileName).string());
        engine::sdk::RemoteConfig::SetSourceFile(RemoteFile());
    }
    void TearDown() override {
        HeadlessFixture::TearDown();
        engine::DataFolder::SetPath(std::nullopt);
    }

    std::string RemoteFile() const { return (dir.Path() / "remote_config.json").string(); }
    void WriteRemote(const std::string& text) const { std::ofstream(RemoteFile(), std::ios::binary) << text; }

    // Every line of events.jsonl, parsed; a line that is not JSON fails the test.
    std::vector<nlohmann::ordered_json> Events(const std::string& sdk = {}) const {
        std::vector<nlohmann::ordered_json> out;
        std::ifstream in(dir.Path() / engine::sdk::SdkEventLog::FileName);
        std::string line;
        while (std::getline(in, line)) {
            auto json = nlohmann::ordered_json::parse(line, nullptr, false);
            EXPECT_FALSE(json.is_discarded()) << line;
            if (sdk.empty() || json.value("sdk", "") == sdk) out.push_back(json);
        }
        return out;
    }
    std::vector<std::string> EventNames(const std::string& sdk) const {
        std::vector<std::string> names;
        for (const auto& e : Events(sdk)) names.push_back(e["name"].get<std::string>());
        return names;
    }
    // The console's log lines, in order.
    std::vector<std::string> Lines() const { return console->Messages(engine::ConsoleEntryType::Log); }

    TempDir dir;
};

}  // namespace testing_support
