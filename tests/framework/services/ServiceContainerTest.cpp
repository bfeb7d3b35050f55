/*
 * Checks how the static ServiceContainer registers, finds and disposes of services, and in which
 * order. Small services write their Load and Unload calls to g_trace, which the tests compare with
 * the expected sequence. A service is found by the type it was registered under together with an
 * ID. It loads on registration or, if lazy, on the first lookup, and Dispose unloads in reverse
 * load order. The trace is global, so the fixture clears it before each test, and some tests clear
 * it again to look at the unloads alone.
 */
#include "framework/services/container/ServiceContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/services/eventbus/IEventBusService.h"
#include "support/ServiceWorld.h"

using namespace Kestro::Services;

namespace {
std::vector<std::string> g_trace;

// Virtual inheritance lets a class that also reaches IService through another virtual base hold
// just one copy of it.
class IGreeter : public virtual IService {
public:
    virtual std::string Hello() const = 0;
};

class Greeter : public IGreeter, public IServiceLoad, public IServiceUnload {
public:
    void Load() override { g_trace.push_back("Greeter.Load"); }
    void Unload() override { g_trace.push_back("Greeter.Unload"); }
    std::string Hello() const override { return "hi"; }
};

// Asks for its own type while it is still loading. This works only if the container stores the
// object before it calls Load; otherwise the lookup would fail or start a second load, which the
// counter would show.
class SelfResolver : public IServiceLoad, public IServiceUnload {
public:
    void Load() override {
        ++loads;
        self = &ServiceContainer::Get<SelfResolver>();
        if (alsoGet) alsoGet();
    }
    void Unload() override { g_trace.push_back("SelfResolver.Unload"); }
    int loads = 0;
    SelfResolver* self = nullptr;
    std::function<void()> alsoGet;
};

class Plain : public IServiceUnload {
public:
    void Unload() override { g_trace.push_back("Plain.Unload"); }
};

class FailingUnload : public IServiceUnload {
public:
    void Unload() override {
        // Written before the throw, so the trace proves that the unload was attempted.
        g_trace.push_back("FailingUnload.Unload");
        throw std::runtime_error("disk gone");
    }
};

class ServiceContainerTest : public testing_support::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        g_trace.clear();
    }
};
}  // namespace

TEST_F(ServiceContainerTest, FirstRegistrationLoadsTheBusFirst) {
    ServiceContainer::RegisterService<IGreeter, Greeter>();
    auto order = ServiceContainer::LoadOrder();
    ASSERT_EQ(order.size(), 2u);
    // The bus was not asked for: the container adds it ahead of the first service, so it is there
    // when that service loads. "base" is the ID used when none is given.
    EXPECT_EQ(order[0], (std::pair<std::string, std::string>{"IEventBusService", "base"}));
    EXPECT_EQ(order[1], (std::pair<std::string, std::string>{"IGreeter", "base"}));
    EXPECT_EQ(ServiceContainer::Get<IGreeter>().Hello(), "hi");
}

TEST_F(ServiceContainerTest, LazyServiceLoadsOnceOnFirstGet) {
    ServiceContainer::RegisterLazyService<IGreeter, Greeter>("base");
    // A lazy registration stores only how to make the service; nothing has been loaded at this
    // point.
    EXPECT_TRUE(g_trace.empty());
    IGreeter& a = ServiceContainer::Get<IGreeter>();
    IGreeter& b = ServiceContainer::Get<IGreeter>();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(g_trace, std::vector<std::string>{"Greeter.Load"});
}

TEST_F(ServiceContainerTest, LoadThatResolvesItselfGetsTheSameObjectWithoutRecursion) {
    // With one type argument the class is registered under itself, which is the key its own Load
    // looks up.
    auto& s = ServiceContainer::RegisterService<SelfResolver>();
    EXPECT_EQ(s.loads, 1);
    EXPECT_EQ(s.self, &s);
}

TEST_F(ServiceContainerTest, RegistrationErrorsNameTheTypeAndId) {
    ServiceContainer::RegisterService<IGreeter, Greeter>();
    try {
        ServiceContainer::RegisterService<IGreeter, Greeter>();
        // FAIL returns from the test without throwing, so the catch below sees only what the
        // container throws.
        FAIL() << "second registration accepted";
    } catch (const engine::Exception& e) {
        // The message names the concrete class Greeter, although the key that clashed is IGreeter.
        EXPECT_STREQ(e.what(), "Tried to re-register a service of type 'Greeter' with ID 'base'");
    }
    EXPECT_EQ(ServiceContainer::Get<IGreeter>().Hello(), "hi");  // the first stays

    // The registration type is the only key.
    try {
        ServiceContainer::Get<Greeter>();
        FAIL() << "resolved by the concrete class";
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "No service of type 'Greeter' with ID 'base' has been registered");
    }
}

TEST_F(ServiceContainerTest, TwoIdsGiveTwoServices) {
    ServiceContainer::RegisterService<IGreeter, Greeter>("a");
    ServiceContainer::RegisterService<IGreeter, Greeter>("b");
    EXPECT_NE(&ServiceContainer::Get<IGreeter>("a"), &ServiceContainer::Get<IGreeter>("b"));
    // A lookup without an ID means "base" and does not fall back to "a" or "b".
    EXPECT_THROW(ServiceContainer::Get<IGreeter>(), engine::Exception);
}

TEST_F(ServiceContainerTest, DisposeUnloadsInReverseLoadOrderAndSkipsUnresolved) {
    ServiceContainer::RegisterLazyService<Plain, Plain>("base");
    ServiceContainer::RegisterService<IGreeter, Greeter>();
    ServiceContainer::RegisterService<SelfResolver>();
    ServiceContainer::RegisterLazyService<IGreeter, Greeter>("never");
    ServiceContainer::Get<Plain>();  // loaded last though registered first
    g_trace.clear();

    ServiceContainer::Dispose();
    // Load order was Greeter, SelfResolver, Plain, so this is its exact reverse; registration
    // order plays no part. The lazy "never" was not resolved, and a second "Greeter.Unload" would
    // show that Dispose had created it just to unload it.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"Plain.Unload", "SelfResolver.Unload", "Greeter.Unload"}));
    EXPECT_FALSE(ServiceContainer::HasInstance());
    EXPECT_THROW(ServiceContainer::Get<IGreeter>(), engine::Exception);
    EXPECT_NO_THROW(ServiceContainer::Get<IEventBusService>());  // a new container holds only a new bus
}

TEST_F(ServiceContainerTest, DisposeOfAnUnusedContainerDoesNothing) {
    ServiceContainer::Dispose();
    // Dispose must not create a container merely to empty it.
    EXPECT_FALSE(ServiceContainer::HasInstance());
}

TEST_F(ServiceContainerTest, AFailingUnloadIsLoggedAndTheRestStillUnload) {
    ServiceContainer::RegisterService<Plain>();
    // Placed in the middle on purpose: Plain loaded earlier and so unloads after the failure,
    // which shows that the loop carries on.
    ServiceContainer::RegisterService<FailingUnload>();
    ServiceContainer::RegisterService<IGreeter, Greeter>();
    g_trace.clear();
    ServiceContainer::Dispose();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"Greeter.Unload", "FailingUnload.Unload", "Plain.Unload"}));
    EXPECT_FALSE(ServiceContainer::HasInstance());
    // The log entry holds both the type of the service and the text of its exception, as Dispose
    // itself does not throw.
    EXPECT_TRUE(console->Contains("FailingUnload"));
    EXPECT_TRUE(console->Contains("disk gone"));
}

TEST_F(ServiceContainerTest, ALoadErrorReachesTheCallerAndTheServiceStaysLoaded) {
    struct Boom : IServiceLoad {
        void Load() override {
            ++loads;
            throw std::runtime_error("bad asset");
        }
        int loads = 0;
    };
    // The exception arrives with its own type, not wrapped in engine::Exception.
    EXPECT_THROW(ServiceContainer::RegisterService<Boom>(), std::runtime_error);
    // The object was stored before Load ran and stays registered after the failure. The count of 1
    // shows that a later Get does not try to load it again.
    EXPECT_EQ(ServiceContainer::Get<Boom>().loads, 1);
}

namespace {
// A component belongs to its game object, not to the container, so it can be destroyed while its
// registration still exists.
class SceneService : public engine::Behaviour, public IServiceUnload {
public:
    void Unload() override { g_trace.push_back("SceneService.Unload"); }
};
}  // namespace

TEST_F(ServiceContainerTest, AComponentServiceDestroyedEarlyIsNeitherResolvedNorUnloaded) {
    auto* go = engine::GameObject::Create("holder");
    auto* component = go->AddComponent<SceneService>();
    ServiceContainer::RegisterServiceInstance<SceneService, SceneService>(component);
    EXPECT_EQ(&ServiceContainer::Get<SceneService>(), component);
    // Destroys the holder and its component at once, while the container's entry remains. From
    // here on the container must notice that the object is gone before it uses it.
    engine::Object::DestroyImmediate(go);
    try {
        ServiceContainer::Get<SceneService>();
        FAIL() << "resolved a destroyed component";
    } catch (const engine::NullReferenceException& e) {
        // The key is still known, so this is a different exception and text from those for a type
        // that was never registered.
        EXPECT_STREQ(e.what(), "No class of type 'SceneService' with id 'base' found");
    }
    g_trace.clear();
    ServiceContainer::Dispose();
    EXPECT_TRUE(g_trace.empty());
}

TEST_F(ServiceContainerTest, AServiceUnderItsInterfaceAndItsClassIsOneInstanceLoadedAndUnloadedOnce) {
    IGreeter& byInterface = ServiceContainer::RegisterServiceUnderBoth<IGreeter, Greeter>();
    // The class's key answers before anything has asked for it (screens look before they Get).
    EXPECT_TRUE(ServiceContainer::IsLoaded<IGreeter>());
    EXPECT_TRUE(ServiceContainer::IsLoaded<Greeter>());
    Greeter& byClass = ServiceContainer::Get<Greeter>();
    // The class reference is converted first, because the interface part of an object need not
    // share the address of the whole.
    EXPECT_EQ(static_cast<IGreeter*>(&byClass), &byInterface);
    EXPECT_EQ(&ServiceContainer::Get<Greeter>(), &byClass);
    EXPECT_EQ(g_trace, std::vector<std::string>{"Greeter.Load"});
    EXPECT_TRUE(ServiceContainer::IsLoaded<Greeter>());

    // Either key taken refuses the pair, and what is there stays.
    EXPECT_THROW((ServiceContainer::RegisterServiceUnderBoth<IGreeter, Greeter>("base")), engine::Exception);
    EXPECT_THROW(ServiceContainer::RegisterService<Greeter>(), engine::Exception);
    EXPECT_EQ(&ServiceContainer::Get<Greeter>(), &byClass);

    g_trace.clear();
    ServiceContainer::Dispose();
    // Two keys lead to the object, yet it is unloaded once, so Dispose counts instances and not
    // keys.
    EXPECT_EQ(g_trace, std::vector<std::string>{"Greeter.Unload"});
}

TEST_F(ServiceContainerTest, FindAnswersWhereGetWouldAndNothingWhereGetWouldThrow) {
    // Makes sure that no container exists, so the HasInstance check below tests Find alone.
    ServiceContainer::Dispose();
    EXPECT_EQ(ServiceContainer::Find<IGreeter>(), nullptr);
    EXPECT_FALSE(ServiceContainer::HasInstance());  // asking made no container

    ServiceContainer::RegisterLazyService<IGreeter, Greeter>("base");
    // Find is more than a peek: it creates and loads a lazy service just as Get does.
    IGreeter* found = ServiceContainer::Find<IGreeter>();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(ServiceContainer::Find<IGreeter>(), found);
    EXPECT_EQ(&ServiceContainer::Get<IGreeter>(), found);
    EXPECT_EQ(g_trace, std::vector<std::string>{"Greeter.Load"});  // loaded once, on the first find
    EXPECT_EQ(ServiceContainer::Find<IGreeter>("other"), nullptr);
    EXPECT_EQ(ServiceContainer::Find<Greeter>(), nullptr);  // the registration type is the key

    auto* go = engine::GameObject::Create("holder");
    auto* component = go->AddComponent<SceneService>();
    ServiceContainer::RegisterServiceInstance<SceneService, SceneService>(component);
    EXPECT_EQ(ServiceContainer::Find<SceneService>(), component);
    engine::Object::DestroyImmediate(go);
    // For the destroyed component Find gives null, where Get throws a NullReferenceException.
    EXPECT_EQ(ServiceContainer::Find<SceneService>(), nullptr);
}
