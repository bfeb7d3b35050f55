// Each kind of clip on a real widget, played by a timeline over the engine's frames.
#include <gtest/gtest.h>

#include "platform/anim/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineWorld.h"
#include "ui/timeline/KSTimelineBuilder.h"

using namespace Kestro::KSTimeline;
using engine::Color;
using engine::Vector2;
using engine::Vector3;
using Kestro::KSEase::EaseType;

namespace {

// Compares each axis within 0.001. It is used for Euler angles, while positions and scales are
// compared with plain equality.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

class KSClipKindsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        // The base set-up runs first, before any engine object is created.
        testing_support::EngineTest::SetUp();
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>();
        player = canvas->AddComponent<KSAnimatorPlayer>();
        player->SetFullDuration(1.0f);
        // With a full duration of 1, two frames reach 0.5 and four reach the end. The step counts
        // in the tests rest on this.
        player->SetSpeed(12.5f);  // 0.25 of the timeline a frame
    }
    // The RectTransform is added before the widget, so that Rect below finds one as the transform.
    // Without a parent the object goes under the canvas.
    template <class T>
    T* Widget(const char* name, engine::GameObject* parent = nullptr) {
        auto* go = engine::GameObject::Create(name);
        go->AddComponent<engine::RectTransform>();
        go->SetParent(parent != nullptr ? parent : canvas);
        return go->AddComponent<T>();
    }
    // Gives null when the transform is not a RectTransform.
    engine::RectTransform* Rect(engine::Component* c) { return dynamic_cast<engine::RectTransform*>(c->transform()); }

    engine::GameObject* canvas = nullptr;
    KSAnimatorPlayer* player = nullptr;
};

}  // namespace

TEST_F(KSClipKindsTest, EveryTweenKindMovesItsPropertyAlongTheEase) {
    auto* group = Widget<engine::CanvasGroup>("Group");
    auto* image = Widget<engine::Image>("Image");
    // The three colour channels differ, so an alpha clip that touched one of them would show.
    image->SetColor({0.1f, 0.2f, 0.3f, 1.0f});
    auto* label = Widget<engine::Text>("Label");
    auto* panel = Rect(Widget<engine::Image>("Panel"));
    // The position clip has no From, so it must read its start here on entry. From z 5 to z 1,
    // half way is 3.
    panel->SetLocalPosition({0.0f, 0.0f, 5.0f});
    auto* icon = Widget<engine::Image>("Icon")->transform();

    // Each Add begins a new clip, and the calls after it set up that clip until the next Add. The
    // panel and the icon carry two clips each, which run together because they write different
    // properties.
    KSTimelineBuilder(*player)
        .Add<ClipCanvasGroup>(group)
        .At(0.0f, 1.0f)
        .From(1.0f)
        .To(0.0f)
        .Add<ClipGraphicAlpha>(image)
        .At(0.0f, 1.0f)
        .From(0.0f)
        .To(1.0f)
        .Ease(EaseType::InQuad)
        .Add<ClipTextColor>(label)
        .At(0.0f, 1.0f)
        .From(Color(0, 0, 0, 0))
        .To(Color(1, 0.5f, 0, 1))
        .Add<ClipRectTransformAnchorPosition>(panel)
        .At(0.0f, 1.0f)
        .To({100.0f, -40.0f, 1.0f})
        .Add<ClipRectTransformSizeDelta>(panel)
        .At(0.0f, 1.0f)
        .From({0, 0})
        .To({200.0f, 80.0f})
        .Ease(EaseType::OutBack)
        .Add<ClipTransformScale>(icon)
        .At(0.0f, 1.0f)
        .From({0, 0, 1})
        .To({2, 2, 1})
        .Add<ClipTransformRotation>(icon)
        .At(0.0f, 1.0f)
        .From({0, 0, 350})
        .To({0, 0, 10});
    player->Play();
    // Clips without an ease are linear and stand at 0.5. In-quad gives 0.5 squared, 0.25, and
    // out-back gives about 1.088, so the width of 200 reads about 217.5.
    StepFrames(2);  // half way

    EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.25f);
    EXPECT_FLOAT_EQ(image->GetColor().r, 0.1f);
    EXPECT_EQ(label->GetColor(), Color(0.5f, 0.25f, 0.0f, 0.5f));
    // From where it stood when the clip entered: (0, 0) and local z 5.
    EXPECT_EQ(panel->AnchoredPosition3D(), Vector3(50.0f, -20.0f, 3.0f));
    // Out-back overshoots and is not clamped.
    EXPECT_NEAR(panel->SizeDelta().x, 200.0f * 1.0876975f, 1e-3f);
    EXPECT_EQ(icon->LocalScale(), Vector3(1.0f, 1.0f, 1.0f));
    // Blended angle by angle: 350 to 10 goes back through 180.
    ExpectNear(icon->LocalEulerAngles(), {0.0f, 0.0f, 180.0f});

    StepFrames(2);
    // At the end each property holds its To value exactly. Out-back has come back from its
    // overshoot to the full size.
    EXPECT_EQ(player->PlayState(), KSAnimatorPlayState::Finished);
    EXPECT_EQ(group->Alpha(), 0.0f);
    EXPECT_EQ(image->GetColor(), Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(label->GetColor(), Color(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_EQ(panel->AnchoredPosition3D(), Vector3(100.0f, -40.0f, 1.0f));
    EXPECT_EQ(panel->SizeDelta(), Vector2(200.0f, 80.0f));
    EXPECT_EQ(icon->LocalScale(), Vector3(2.0f, 2.0f, 1.0f));
    ExpectNear(icon->LocalEulerAngles(), {0.0f, 0.0f, 10.0f});
}

TEST_F(KSClipKindsTest, StartValuesInitialValuesAndTheRotationsSpace) {
    auto* image = Widget<engine::Image>("Image");
    image->SetColor({1, 1, 1, 0.3f});
    auto* holder = Widget<engine::Image>("Holder");
    // The parent is turned by 30 degrees so that world and local rotation give different results
    // for its two children.
    holder->transform()->SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
    auto* world = Widget<engine::Image>("World", holder->gameObject())->transform();
    auto* local = Widget<engine::Image>("Local", holder->gameObject())->transform();
    auto* fade = Widget<engine::Image>("Fade");

    // The fade clip starts only at 0.5, so until then its Initial value of 0 shows, not its From
    // of 0.5. The last call reaches the clip itself to make its rotation local; the other rotation
    // clip keeps the default, world space.
    KSTimelineBuilder(*player)
        .Add<ClipGraphicAlpha>(image)
        .At(0.0f, 1.0f)
        .To(1.0f)
        .Add<ClipGraphicAlpha>(fade)
        .At(0.5f, 0.5f)
        .From(0.5f)
        .To(1.0f)
        .Initial(0.0f)
        .Add<ClipTransformRotation>(world)
        .At(0.0f, 0.5f)
        .From({0, 0, 0})
        .To({0, 0, 90})
        .Add<ClipTransformRotation>(local)
        .At(0.0f, 0.5f)
        .From({0, 0, 0})
        .To({0, 0, 90})
        .Clip()
        .local = true;
    // Set after the timeline is built and before it plays, so the 0 read next must have been
    // written by Play.
    fade->SetColor({1, 1, 1, 0.8f});
    player->Play();
    // The initial value is on before anything is evaluated.
    EXPECT_EQ(fade->GetColor().a, 0.0f);
    StepFrames(2);
    // 0.3 plus half of the remaining 0.7.
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.65f);  // from the 0.3 it had on entry
    // The world clip ends at 90 whatever the parent's angle. The local one adds the parent's 30
    // and reaches 120 in world space.
    ExpectNear(world->EulerAngles(), {0.0f, 0.0f, 90.0f});
    ExpectNear(local->EulerAngles(), {0.0f, 0.0f, 120.0f});
    ExpectNear(local->LocalEulerAngles(), {0.0f, 0.0f, 90.0f});
    StepFrames(2);

    // Played again without a reset: the clip at 0 re-enters Finished -> Running and keeps its first start.
    image->SetColor({1, 1, 1, 0.9f});
    player->Play();
    // The first run left this alpha at 1, so Play writes the Initial value every time, not only on
    // the first run.
    EXPECT_EQ(fade->GetColor().a, 0.0f);
    StepFrames(2);
    // The 0.9 just written is ignored: the start is still 0.3, which gives 0.65 again.
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.65f);
    // After a reset the clip enters afresh and takes the value it finds.
    player->Reset();
    image->SetColor({1, 1, 1, 0.9f});
    player->Play();
    StepFrames(2);
    // Now the start is the 0.9 found on entry: 0.9 plus half of 0.1.
    EXPECT_FLOAT_EQ(image->GetColor().a, 0.95f);
}

TEST_F(KSClipKindsTest, AParticleClipPlaysItsEmitterWithTheClip) {
    struct Case {
        bool loop;
        bool stopWhenFinished;
        bool playingAfterClip;
        bool playingAfterTimeline;
    };
    // A one-shot emitter stops with its clip. A looping one plays on past it and stops at the end
    // of the timeline only if stopWhenFinished is set.
    const Case cases[] = {
        {false, true, false, false},
        {true, true, true, false},
        {true, false, true, true},
    };
    for (const Case& c : cases) {
        auto* emitter = Widget<engine::UIParticle>("Sparkles");
        auto* ps = emitter->gameObject()->AddComponent<engine::ParticleSystem>();
        // The emitter must not start by itself, so that it plays only through the calls below.
        ps->main.playOnAwake = false;
        ps->main.loop = c.loop;
        // Far longer than the few frames played here, so an emitter that has stopped was stopped
        // by the timeline and did not run out.
        ps->main.duration = 5.0f;
        ps->emission.bursts = {{0.0f, 4}};
        // The player is shared by the cases, so the clip of the previous emitter has to go first.
        player->GetClips().clear();
        // The clip covers 0.25 to 0.5: the first frame enters it and the second ends it.
        KSTimelineBuilder(*player).Particles(emitter, c.stopWhenFinished).At(0.25f, 0.25f);
        // Started by hand beforehand, so there is something for the timeline's start to clear.
        ps->Play();
        player->Play();
        EXPECT_FALSE(emitter->IsPlaying()) << "cleared when the timeline starts";
        StepFrame();
        EXPECT_TRUE(emitter->IsPlaying());
        EXPECT_GT(ps->ParticleCount(), 0);
        StepFrame();
        EXPECT_EQ(emitter->IsPlaying(), c.playingAfterClip) << c.loop;
        StepFrames(2);
        EXPECT_EQ(player->PlayState(), KSAnimatorPlayState::Finished);
        EXPECT_EQ(emitter->IsPlaying(), c.playingAfterTimeline) << c.loop << c.stopWhenFinished;
        if (!c.playingAfterTimeline) {
            // Stopping also removes the live particles; it does not merely end the emission.
            EXPECT_EQ(ps->ParticleCount(), 0);
        }
    }
}

TEST_F(KSClipKindsTest, ASplineClipMovesItsTargetAlongThePathInTheParentsSpace) {
    auto* pathObject = Widget<engine::Image>("Path");
    Rect(pathObject)->SetAnchoredPosition({100.0f, 50.0f});
    auto* path = pathObject->gameObject()->AddComponent<engine::SplineContainer>();
    // The last knot has a z of 7, but only x and y are compared on the targets.
    path->SetSpline(engine::Spline({{0, 0, 0}, {40, 80, 7}}));
    auto* holder = Widget<engine::Image>("Holder");
    Rect(holder)->SetAnchoredPosition({30.0f, 10.0f});
    auto* coin = Rect(Widget<engine::Image>("Coin", holder->gameObject()));
    // This target has no parent, so the path's own position is its whole offset.
    auto* loose = engine::GameObject::Create("Loose")->AddComponent<engine::RectTransform>();

    KSTimelineBuilder(*player)
        .AlongSpline(path, coin)
        .At(0.0f, 1.0f)
        .Initial(Vector2{-5.0f, -5.0f})
        .AlongSpline(path, loose)
        .At(0.0f, 1.0f)
        .Ease(EaseType::InQuad);
    // Coin has an Initial value of (-5, -5), but its clip starts at 0, so Play already places it
    // on the path. The offset is (100, 50) less (30, 10), which is (70, 40).
    player->Play();
    // At the start: the first knot, offset by the path's position less the parent's.
    EXPECT_EQ(coin->AnchoredPosition(), Vector2(70.0f, 40.0f));
    EXPECT_EQ(loose->AnchoredPosition(), Vector2(100.0f, 50.0f));
    StepFrames(2);
    // The expected point is asked of the spline itself, so the test assumes nothing about the
    // curve between the knots.
    const Vector3 half = path->GetSpline().EvaluatePosition(0.5f);
    EXPECT_EQ(coin->AnchoredPosition(), Vector2(70.0f + half.x, 40.0f + half.y));
    // In-quad at half time: a quarter of the way along the path.
    const Vector3 quarter = path->GetSpline().EvaluatePosition(0.25f);
    EXPECT_EQ(loose->AnchoredPosition(), Vector2(100.0f + quarter.x, 50.0f + quarter.y));
    StepFrames(2);
    // The last knot (40, 80) plus the offset (70, 40).
    EXPECT_EQ(coin->AnchoredPosition(), Vector2(110.0f, 120.0f));
    player->Reset();
    // Reset brings back the Initial value, and the last check below relies on coin standing there.
    EXPECT_EQ(coin->AnchoredPosition(), Vector2(-5.0f, -5.0f));

    // Without a path the clip writes nothing.
    player->GetClips().clear();
    KSTimelineBuilder(*player).AlongSpline(nullptr, coin).At(0.0f, 1.0f);
    player->Play();
    StepFrames(2);
    EXPECT_EQ(coin->AnchoredPosition(), Vector2(-5.0f, -5.0f));
}
