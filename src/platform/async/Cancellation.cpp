/*
 * Cancellation built on one state shared by a source and its tokens, which registrations refer to
 * only weakly. Cancel and Register decide under the same mutex, so a callback is either queued in
 * time for Cancel to run it or run at once by Register. A linked source hangs a callback on each
 * parent that cancels the child's state. Disposing a source removes those links and leaves the
 * state as it was.
 */
#include "platform/async/Cancellation.h"

#include <algorithm>

#include "platform/loop/Console.h"

namespace engine {

namespace detail {

bool CancelState::Cancel() {
    std::vector<std::pair<std::uint64_t, std::function<void()>>> toRun;
    {
        std::lock_guard lock(mutex);
        // The exchange lets one caller through; a later one gets false, perhaps while the
        // callbacks are still running on the first caller's thread.
        if (cancelled.exchange(true, std::memory_order_acq_rel)) return false;
        // Once swapped out, a callback can no longer be unregistered: it runs even if an earlier
        // one in the batch disposes its registration.
        toRun.swap(callbacks);
    }
    // Outside the lock: a callback may register, unregister or cancel other sources.
    for (auto it = toRun.rbegin(); it != toRun.rend(); ++it) {
        try {
            it->second();
        } catch (const std::exception& e) {
            Console::LogException(e);
        } catch (...) {
            Console::LogError("A cancellation callback threw a non-standard exception");
        }
    }
    return true;
}

std::uint64_t CancelState::Register(std::function<void()> callback) {
    {
        std::lock_guard lock(mutex);
        if (!cancelled.load(std::memory_order_acquire)) {
            std::uint64_t id = nextId++;
            callbacks.emplace_back(id, std::move(callback));
            return id;
        }
    }
    // Reached only when already cancelled. It runs on the caller's thread with the lock released,
    // and what it throws reaches the caller. Real ids start at 1, so 0 can mean nothing to
    // unregister.
    callback();
    return 0;
}

void CancelState::Unregister(std::uint64_t id) {
    std::lock_guard lock(mutex);
    auto it = std::find_if(callbacks.begin(), callbacks.end(), [id](const auto& c) { return c.first == id; });
    if (it != callbacks.end()) callbacks.erase(it);
}

}  // namespace detail

OperationCanceledException::OperationCanceledException()
    : std::runtime_error("The operation was canceled."), token_(std::make_shared<CancellationToken>()) {}

OperationCanceledException::OperationCanceledException(const CancellationToken& token)
    : std::runtime_error("The operation was canceled."), token_(std::make_shared<CancellationToken>(token)) {}

void CancellationTokenRegistration::Dispose() {
    // The state may be gone by now, in which case there is nothing to remove. Clearing both fields
    // makes a second Dispose do nothing.
    if (auto state = state_.lock(); state && id_ != 0) state->Unregister(id_);
    state_.reset();
    id_ = 0;
}

CancellationToken CancellationToken::Cancelled() {
    static const CancellationToken cancelled = [] {
        auto state = std::make_shared<detail::CancelState>();
        state->cancelled = true;
        return CancellationToken(std::move(state));
    }();
    return cancelled;
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledException(*this);
}

CancellationTokenRegistration CancellationToken::Register(std::function<void()> callback) const {
    // A token without a state can never be cancelled, so the callback is dropped and the
    // registration is an empty one.
    if (!state_ || !callback) return {};
    std::uint64_t id = state_->Register(std::move(callback));
    return CancellationTokenRegistration(state_, id);
}

CancellationTokenSource::CancellationTokenSource() : state_(std::make_shared<detail::CancelState>()) {}

CancellationTokenSource::~CancellationTokenSource() {
    for (auto& link : links_) link.Dispose();
}

std::shared_ptr<CancellationTokenSource> CancellationTokenSource::CreateLinkedTokenSource(
    const std::vector<CancellationToken>& tokens) {
    auto source = std::make_shared<CancellationTokenSource>();
    // The parents hold the child's state only weakly: a dropped child costs them nothing.
    std::weak_ptr<detail::CancelState> child = source->state_;
    for (const auto& token : tokens) {
        if (!token.CanBeCanceled()) continue;
        source->links_.push_back(token.Register([child] {
            if (auto state = child.lock()) state->Cancel();
        }));
        // A parent that was already cancelled ran the callback inside Register, so further links
        // would add nothing.
        if (source->IsCancellationRequested()) break;
    }
    return source;
}

CancellationToken CancellationTokenSource::Token() const {
    if (disposed_) throw ObjectDisposedException("CancellationTokenSource");
    return CancellationToken(state_);
}

void CancellationTokenSource::Cancel() {
    if (disposed_) throw ObjectDisposedException("CancellationTokenSource");
    state_->Cancel();
}

void CancellationTokenSource::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    for (auto& link : links_) link.Dispose();
    links_.clear();
}

}  // namespace engine
