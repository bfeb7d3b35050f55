/*
 * Checks what Core's accessors answer with and without a registered service. A table pairs each
 * accessor with the type of its null service and a way to register a real one, and the first test
 * walks it once before anything is registered and once while registering. The second test calls
 * the null UI service and checks that its tasks are already finished and its lookups empty.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>

#include "framework/core/Core.h"
#include "framework/pools/PrefabPoolService.h"
#include "support/ServiceWorld.h"
#include "support/VideoAds.h"

using namespace Kestro::Services;
using Kestro::UI::NullUIService;

namespace {

// These inherit the null behaviour unchanged; they only serve as separate objects to register and
// recognise again.
struct HeardAnalytics : NullAnalyticService {};
struct OneScreen : NullUIService {};

// One of Core's accessors that may answer with a null service.
struct Accessor {
    const char* name;
    std::function<IService*()> answer;
    // Can be held by reference because type_info objects last as long as the program.
    const std::type_info& null;
    std::function<IService*()> registerOne;  // registers a service of its own; answers it
};

const Accessor Accessors[] = {
    {"UI", [] { return &Core::UI(); }, typeid(NullUIService),
     [] { return &ServiceContainer::RegisterServiceInstance<Kestro::UI::IUIService>(std::make_shared<OneScreen>()); }},
    {"Ads", [] { return &Core::Ads(); }, typeid(NullAdService),
     [] {
         return &ServiceContainer::RegisterServiceInstance<IAdService>(std::make_shared<testing_support::VideoAds>());
     }},
    {"Analytic", [] { return &Core::Analytic(); }, typeid(NullAnalyticService),
     [] { return &ServiceContainer::RegisterServiceInstance<IAnalyticService>(std::make_shared<HeardAnalytics>()); }},
    {"ScenePool", [] { return &Core::ScenePool(); }, typeid(NullPrefabPoolService),
     [] { return &ServiceContainer::RegisterService<ScenePrefabPoolService>(); }},
};

using NullServicesTest = testing_support::ServiceTest;

}  // namespace

TEST_F(NullServicesTest, EachAccessorAnswersTheRegisteredServiceElseItsNullOneWithoutMakingAContainer) {
    // Removes any container there is, so one found in the loop below could only have been made by
    // an accessor.
    ServiceContainer::Dispose();
    for (const Accessor& a : Accessors) {
        IService* none = a.answer();
        // typeid on the dereferenced pointer gives the object's actual type, not IService.
        EXPECT_EQ(typeid(*none), a.null) << a.name;
        EXPECT_EQ(a.answer(), none) << a.name;
        // Asking must not start a run's container (the bus, the load order) as a side effect.
        EXPECT_FALSE(ServiceContainer::HasInstance()) << a.name;
    }
    // A loop of its own, since registering creates the container that the first loop requires to
    // be absent.
    for (const Accessor& a : Accessors) {
        IService* registered = a.registerOne();
        EXPECT_EQ(a.answer(), registered) << a.name;
    }
}

TEST_F(NullServicesTest, TheNullScreensFinishTheirWaitsAtOnceWithNoPanel) {
    Kestro::UI::IUIService& ui = Core::UI();
    engine::Task<Kestro::UI::IPanel*> shown = ui.ShowPanelAsync("PanelGame");
    // Asserted before Result is read, as the value is there only once the task has completed.
    ASSERT_TRUE(shown.IsCompleted());
    EXPECT_EQ(shown.Result(), nullptr);
    for (engine::Task<> wait :
         {ui.CloseAsync("PanelGame"), ui.LoadPanelsAsync("Game", {}), ui.UnloadPanelsAsync("Game", {})})
        EXPECT_TRUE(wait.IsCompletedSuccessfully());
    EXPECT_TRUE(ui.LoadedPanels().empty());
    EXPECT_EQ(ui.FindPanel("PanelGame"), nullptr);
    EXPECT_EQ(ui.pEventSystem(), nullptr);
}
