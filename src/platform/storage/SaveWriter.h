#pragma once
// Writes values into the save store on a thread of its own, so that no frame waits for the disk
// or for another program's lock. The caller hands over a finished text (its snapshot); a newer
// text for the same key replaces one not yet written. Outcomes come back to the calling thread.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/IKeyValueStore.h"

namespace engine {

class SaveWriter {
public:
    // Opens the store the writes go to; called once, on the writer's thread.
    using Opener = std::function<std::shared_ptr<IKeyValueStore>()>;

    struct Outcome {
        std::string key;
        std::string value;
        WriteResult result;
    };

    explicit SaveWriter(Opener open);
    // Writes what is still waiting, then ends the thread.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    void Write(const std::string& key, std::string value);
    // Until every value handed over has been written or has failed.
    void Wait();
    // The outcomes since the last call, in the order they were written.
    std::vector<Outcome> TakeOutcomes();

    // Until no writer of the process has a value left to write.
    static void WaitForAll();

private:
    void Run();

    Opener open_;
    std::shared_ptr<IKeyValueStore> store_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::map<std::string, std::string> waiting_;
    std::vector<Outcome> outcomes_;
    bool writing_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace engine
