#pragma once
// Cooperative cancellation: a source cancels, its tokens tell. Tokens are cheap copies of a shared
// state and outlive their source. Waits of the task runner look at their token each time the frame
// loop asks them, so a cancelled wait ends at its next step.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace engine {

class CancellationToken;

namespace detail {
struct CancelState {
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::uint64_t nextId = 1;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;

    // Sets the flag and runs the callbacks, newest first; false when it was set already.
    bool Cancel();
    std::uint64_t Register(std::function<void()> callback);  // 0 when it ran at once
    void Unregister(std::uint64_t id);
};
}  // namespace detail

// The work was cancelled; a task that ends with it ends quietly.
class OperationCanceledException : public std::runtime_error {
public:
    OperationCanceledException();
    explicit OperationCanceledException(const CancellationToken& token);
    const CancellationToken& Token() const { return *token_; }

private:
    std::shared_ptr<CancellationToken> token_;
};

// A source used after Dispose.
class ObjectDisposedException : public std::logic_error {
public:
    explicit ObjectDisposedException(const std::string& objectName)
        : std::logic_error("Cannot access a disposed object.\nObject name: '" + objectName + "'.") {}
};

// Undoes a Register; dropping it without Dispose keeps the callback registered.
class CancellationTokenRegistration {
public:
    CancellationTokenRegistration() = default;
    void Dispose();

private:
    friend class CancellationToken;
    CancellationTokenRegistration(std::weak_ptr<detail::CancelState> state, std::uint64_t id)
        : state_(std::move(state)), id_(id) {}
    std::weak_ptr<detail::CancelState> state_;
    std::uint64_t id_ = 0;
};

class CancellationToken {
public:
    // The token that is never cancelled.
    CancellationToken() = default;
    static CancellationToken None() { return {}; }
    // A token that is cancelled already.
    static CancellationToken Cancelled();

    bool IsCancellationRequested() const { return state_ && state_->cancelled.load(std::memory_order_acquire); }
    bool CanBeCanceled() const { return state_ != nullptr; }
    void ThrowIfCancellationRequested() const;
    // Runs the callback when the token is cancelled, or at once when it is already.
    CancellationTokenRegistration Register(std::function<void()> callback) const;

    friend bool operator==(const CancellationToken& a, const CancellationToken& b) { return a.state_ == b.state_; }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancelState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::CancelState> state_;
};

class CancellationTokenSource {
public:
    CancellationTokenSource();
    ~CancellationTokenSource();
    CancellationTokenSource(const CancellationTokenSource&) = delete;
    CancellationTokenSource& operator=(const CancellationTokenSource&) = delete;

    // A source cancelled as soon as any of the tokens is (at once when one already is).
    static std::shared_ptr<CancellationTokenSource> CreateLinkedTokenSource(
        const std::vector<CancellationToken>& tokens);
    static std::shared_ptr<CancellationTokenSource> CreateLinkedTokenSource(const CancellationToken& a,
                                                                            const CancellationToken& b) {
        return CreateLinkedTokenSource(std::vector<CancellationToken>{a, b});
    }

    // Throws ObjectDisposedException after Dispose.
    CancellationToken Token() const;
    void Cancel();
    bool IsCancellationRequested() const { return state_->cancelled.load(std::memory_order_acquire); }
    // Leaves the tokens as they are (a cancelled token stays cancelled) and unhooks a linked
    // source from its parents.
    void Dispose();
    bool IsDisposed() const { return disposed_; }

private:
    std::shared_ptr<detail::CancelState> state_;
    std::vector<CancellationTokenRegistration> links_;
    bool disposed_ = false;
};

}  // namespace engine
