/*
 * Finishes an operation once, setting done and full progress before listeners run; repeated calls
 * do nothing.
 */
#include "platform/scene/AsyncOperation.h"

namespace engine {

AsyncOperation AsyncOperation::Done() {
    AsyncOperation op;
    op.Finish();
    return op;
}

void AsyncOperation::Finish() {
    if (state_->done) return;
    state_->done = true;
    state_->progress = 1.0f;
    state_->completed.Invoke();
}

}  // namespace engine
