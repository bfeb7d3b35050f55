#pragma once
// What a routine run by the coroutine service may yield to wait on.
#include <memory>

#include "platform/async/Enumerator.h"

namespace Kestro::Services {

// Waits while KeepWaiting holds: each advance asks again.
class YieldInstruction : public engine::IEnumerator {
public:
    virtual bool KeepWaiting() const = 0;
    std::shared_ptr<engine::IEnumerator> Current() const override { return nullptr; }
    bool MoveNext() override { return KeepWaiting(); }
    void Reset() override {}
};

// One routine wrapped so that another can wait for it to finish.
class Coroutine final : public YieldInstruction {
public:
    explicit Coroutine(std::shared_ptr<engine::IEnumerator> routine_) : routine(std::move(routine_)) {}
    bool KeepWaiting() const override { return !finished; }
    std::shared_ptr<engine::IEnumerator> Current() const override { return routine ? routine->Current() : nullptr; }
    bool MoveNext() override {
        bool more = routine && routine->MoveNext();
        finished = !more;
        return more;
    }
    void Reset() override {
        finished = false;
        if (routine) routine->Reset();
    }

private:
    std::shared_ptr<engine::IEnumerator> routine;
    bool finished = false;
};

}  // namespace Kestro::Services
