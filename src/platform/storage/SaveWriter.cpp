/*
 * Runs one background thread that takes values out of waiting_ one at a time and stores them with
 * mutex_ released, so Write is not held up by the disk. Run puts each result in outcomes_ and
 * signals idle_ once nothing waits. A count over all writers serves WaitForAll. Where both locks
 * are held, mutex_ is taken before g_countLock, and that order must stay to avoid a deadlock.
 */
#include "platform/storage/SaveWriter.h"

#include <exception>
#include <utility>

namespace engine {

namespace {
// Values handed over and not yet written, over every writer.
std::mutex g_countLock;
std::condition_variable g_allWritten;
int g_writing = 0;

void CountWriting(int change) {
    std::lock_guard lock(g_countLock);
    g_writing += change;
    if (g_writing == 0) g_allWritten.notify_all();
}
}  // namespace

SaveWriter::SaveWriter(Opener open) : open_(std::move(open)) {
    thread_ = std::thread([this] { Run(); });
}

SaveWriter::~SaveWriter() {
    {
        // Set under the lock, so Run cannot miss it between testing its condition and going to
        // sleep.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SaveWriter::Write(const std::string& key, std::string value) {
    {
        std::lock_guard lock(mutex_);
        // second is true only for a new key: two texts for one key before it is written count
        // once, matching the single decrement in Run.
        if (waiting_.insert_or_assign(key, std::move(value)).second) CountWriting(1);
    }
    wake_.notify_one();
}

void SaveWriter::Wait() {
    std::unique_lock lock(mutex_);
    // Run erases an entry before writing it, so an empty map alone does not mean the work is done.
    idle_.wait(lock, [this] { return waiting_.empty() && !writing_; });
}

std::vector<SaveWriter::Outcome> SaveWriter::TakeOutcomes() {
    std::lock_guard lock(mutex_);
    return std::exchange(outcomes_, {});
}

void SaveWriter::WaitForAll() {
    std::unique_lock lock(g_countLock);
    g_allWritten.wait(lock, [] { return g_writing == 0; });
}

void SaveWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
        // Stopping still writes what waits: the quit path's last save is one of them.
        if (waiting_.empty()) return;
        auto first = waiting_.begin();
        Outcome outcome{first->first, std::move(first->second), {}};
        waiting_.erase(first);
        writing_ = true;
        lock.unlock();
        // An exception becomes this value's failed outcome; one leaving the thread function would
        // end the process.
        try {
            if (!store_) store_ = open_();
            outcome.result =
                store_ ? store_->Set(outcome.key, outcome.value) : WriteResult{false, "there is no save store"};
        } catch (const std::exception& e) {
            outcome.result = {false, e.what()};
        }
        lock.lock();
        writing_ = false;
        outcomes_.push_back(std::move(outcome));
        // Counted down after the outcome is stored, so a caller back from WaitForAll can find it
        // with TakeOutcomes.
        CountWriting(-1);
        if (waiting_.empty()) idle_.notify_all();
    }
}

}  // namespace engine
