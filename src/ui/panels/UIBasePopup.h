#pragma once
// What every popup that animates in and out shares: an animator on its container with a show and a
// hide state, the show played and awaited before the popup takes touches, the hide played and
// awaited before it goes, and its button handlers added once shown and taken off as it closes.
//
// A new popup derives from UIBasePopup, builds its template with MakeAnimator (or a PopupParts
// window helper, which also gives the states their look), lists its wired parts as WiredPart entries
// (WiredParts.h) read by both the builder and Init, and overrides Listen; the rest is its own.
#include <string>

#include "platform/anim/Animator.h"
#include "ui/panels/UIBasePanel.h"

namespace Kestro::UI {

class UIBasePopup : public UIBasePanel {
public:
    // The states most popups share and their lengths: the one place these are set.
    static constexpr const char* ShowState = "Popup_TransitionIn";
    static constexpr const char* HideState = "Popup_TransitionOut";
    static constexpr float ShowLength = 0.3f;
    static constexpr float HideLength = 0.2f;

    // Checks that the builder gave the popup its animator (a missing one stops the game, naming
    // "_animator"); overrides call it first.
    void Init(const std::string& id) override;
    // Puts the animator on the container with the popup's two states over these lengths and keeps
    // it in _animator; the builder calls it once, then gives the states their look.
    engine::Animator* MakeAnimator(engine::RectTransform* container, float showLength = ShowLength,
                                   float hideLength = HideLength);

    engine::Animator* _animator = nullptr;
    // The hashes of the show and hide states.
    const int _showAnimation;
    const int _hideAnimation;

protected:
    // A popup of the shared states, or of states of its own.
    explicit UIBasePopup(const char* showState = ShowState, const char* hideState = HideState);

    // Plays the show state once over its own length; ends when it has played or when another play
    // on the animator stops it, and ends cancelled when the panel's token is (the UI service's, at
    // teardown). A close asked meanwhile waits for it: the panel runs its requests one after another.
    engine::Task<> TransitionInAsync(engine::CancellationToken token) override;
    // The same with the hide state; an instant close skips it.
    engine::Task<> TransitionOutAsync(engine::CancellationToken token) override;
    // Adds (on) or removes (off) the popup's button handlers; none by default. With
    // PopupParts::Listen a handler is added at most once however often it is called.
    virtual void Listen(bool on);
    // Listen(true) once the show has ended and the popup takes touches; an override calls it.
    void OnAfterFocus() override;
    // Listen(false) as closing starts, before the hide; an override calls it.
    void OnBeforeLostFocus() override;

private:
    const char* showState_;
    const char* hideState_;
};

}  // namespace Kestro::UI
