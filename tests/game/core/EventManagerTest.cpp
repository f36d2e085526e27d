/*
 * Tests an event bus that maps an event code to an ordered list of listeners and calls them with
 * typed values. Plain Widget objects and a private bus cover order, equality, removal, signature
 * errors and changes made during a raise. Components on the shared EventDispatcher bus then cover
 * owners that are switched off or destroyed. Handlers append to g_calls, so most tests compare
 * that log with the expected calls in order. It and the shared bus must be cleared between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventManager.h"
#include "game/core/EventStringEnum.h"
#include "support/EngineTest.h"

using namespace game;

namespace {

// Shared by every handler in these tests, including the free function and the lambdas, which have
// no object of their own to record into. The fixtures clear it in SetUp.
std::vector<std::string> g_calls;

/// A plain listener owner that records what it hears.
struct Widget {
    std::string name;
    void OnDiamonds() { g_calls.push_back(name + ".OnDiamonds"); }
    void OnStars(int stars) { g_calls.push_back(name + ".OnStars(" + std::to_string(stars) + ")"); }
    void OnOther() { g_calls.push_back(name + ".OnOther"); }
    // to_string writes a float with six decimals, so 3.5f is logged as 3.500000.
    void OnThree(int a, const std::string& b, float c) {
        g_calls.push_back(name + ".OnThree(" + std::to_string(a) + "," + b + "," + std::to_string(c) + ")");
    }
};

void FreeHandler() { g_calls.push_back("free"); }

// Only EventBusError is turned into text; an exception of another type escapes and fails the test.
// The fixed "(no error)" makes a missing throw show up as a readable mismatch.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EventBusError& e) {
        return e.what();
    }
    return "(no error)";
}

// Each test gets its own bus, so codes and signatures registered in one cannot affect another. The
// component tests further down use the shared bus instead and have to clear it.
class EventManagerTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    EventManager bus;
    Widget a{"a"}, b{"b"};
    const std::string diamonds{EventStringEnum::OnPlayerDiamondNumChanged};
    const std::string stars{EventStringEnum::MapItemTotalStarNumChanged};
};

TEST_F(EventManagerTest, RaisingWithNobodyRegisteredDoesNothingAndMakesNoEntry) {
    bus.TriggerEvent(diamonds);
    bus.TriggerEvent(stars, 5);
    EXPECT_FALSE(bus.IsContainsEvent(diamonds));
    // Looking up a code in order to raise it must not insert it. Otherwise IsContainsEvent would
    // report codes that nobody ever listened to.
    EXPECT_TRUE(bus.EventDict().empty());
    bus.RemoveEventListener(diamonds, EventCallback(&a, &Widget::OnDiamonds));
    EXPECT_FALSE(bus.IsContainsEvent(diamonds)) << "removing from a code with no entry is silent too";
}

TEST_F(EventManagerTest, ListenersRunInRegistrationOrderWithTheValues) {
    bus.AddEventListener(stars, EventCallback(&a, &Widget::OnStars));
    bus.AddEventListener(stars, EventCallback(&b, &Widget::OnStars));
    bus.TriggerEvent(stars, 14);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnStars(14)", "b.OnStars(14)"}));

    // Codes are ordinary strings, so one that is not in EventStringEnum works too. The signature
    // is taken from the handler: int, string and float here.
    bus.AddEventListener("three", EventCallback(&a, &Widget::OnThree));
    bus.TriggerEvent("three", 1, "two", 3.5f);  // a string literal counts as a String value
    EXPECT_EQ(g_calls.back(), "a.OnThree(1,two,3.500000)");

    bus.AddEventListener(diamonds, EventCallback(&FreeHandler));
    bus.TriggerEvent(diamonds);
    EXPECT_EQ(g_calls.back(), "free");
}

TEST_F(EventManagerTest, RegisteringTwiceRunsTwiceAndUnregisteringOnceLeavesOne) {
    bus.AddEventListener(diamonds, EventCallback(&a, &Widget::OnDiamonds));
    bus.AddEventListener(diamonds, EventCallback(&a, &Widget::OnDiamonds));
    bus.TriggerEvent(diamonds);
    EXPECT_EQ(g_calls.size(), 2u);

    g_calls.clear();
    // Equality is by owner and handler, so a listener built on the spot removes one added earlier
    // and the caller need not keep the original. Only one of the two equal registrations goes.
    bus.RemoveEventListener(diamonds, EventCallback(&a, &Widget::OnDiamonds));  // a fresh, equal listener
    bus.TriggerEvent(diamonds);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnDiamonds"}));
}

TEST_F(EventManagerTest, ListenersAreEqualByHandlerAndOwner) {
    EXPECT_TRUE(EventCallback(&a, &Widget::OnDiamonds) == EventCallback(&a, &Widget::OnDiamonds));
    EXPECT_FALSE(EventCallback(&a, &Widget::OnDiamonds) == EventCallback(&b, &Widget::OnDiamonds));
    EXPECT_FALSE(EventCallback(&a, &Widget::OnDiamonds) == EventCallback(&a, &Widget::OnOther));
    EXPECT_TRUE(EventCallback(&FreeHandler) == EventCallback(&FreeHandler));

    // A bound callable has no name to compare by: only its own copies equal it.
    auto bound = EventCallback<>::Bind(&a, [] { g_calls.push_back("bound"); });
    auto copy = bound;
    EXPECT_TRUE(bound == copy);
    // The two lambdas read the same, but each lambda expression has its own type and there is no
    // handler name to match, so they count as different. To unregister a bound callable, keep a
    // copy as done above.
    EXPECT_FALSE(bound == EventCallback<>::Bind(&a, [] { g_calls.push_back("bound"); }));

    // Removing another owner's or another handler's listener leaves ours in place.
    bus.AddEventListener(diamonds, EventCallback(&a, &Widget::OnDiamonds));
    bus.AddEventListener(diamonds, bound);
    // Each of these matches a registered listener in only one of the two parts, owner or handler.
    // Both parts must match, so neither call removes anything.
    bus.RemoveEventListener(diamonds, EventCallback(&b, &Widget::OnDiamonds));
    bus.RemoveEventListener(diamonds, EventCallback(&a, &Widget::OnOther));
    bus.TriggerEvent(diamonds);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnDiamonds", "bound"}));
    bus.RemoveEventListener(diamonds, copy);
    // The kept copy removed the bound listener, which leaves just the a.OnDiamonds registration.
    EXPECT_EQ(bus.EventDict().at(diamonds).listeners.size(), 1u);
}

TEST_F(EventManagerTest, RemovingTakesTheLastEqualRegistration) {
    bus.AddEventListener(diamonds, EventCallback(&a, &Widget::OnDiamonds));
    bus.AddEventListener(diamonds, EventCallback(&b, &Widget::OnDiamonds));
    bus.AddEventListener(diamonds, EventCallback(&a, &Widget::OnDiamonds));
    // The order is a, b, a. Taking the last equal entry leaves a, b; taking the first would leave
    // b, a, and the log below would show it.
    bus.RemoveEventListener(diamonds, EventCallback(&a, &Widget::OnDiamonds));
    bus.TriggerEvent(diamonds);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnDiamonds", "b.OnDiamonds"}));
}

TEST_F(EventManagerTest, AnEmptiedEntryStaysAndAcceptsAnotherSignature) {
    bus.AddEventListener(stars, EventCallback(&a, &Widget::OnStars));
    bus.RemoveEventListener(stars, EventCallback(&a, &Widget::OnStars));
    EXPECT_TRUE(bus.IsContainsEvent(stars));
    EXPECT_TRUE(bus.EventDict().at(stars).listeners.empty());
    // The values are checked against listeners, and the list is empty, so a string sent to a code
    // that used to take an int does not throw.
    bus.TriggerEvent(stars, "wrong type, but nobody listens");

    // The signature is not fixed for good: once the last int listener is gone, one without values
    // may take over the same code. Only Clear drops the entry itself.
    EXPECT_NO_THROW(bus.AddEventListener(stars, EventCallback(&a, &Widget::OnDiamonds)));
    bus.TriggerEvent(stars);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnDiamonds"}));

    bus.Clear();
    EXPECT_FALSE(bus.IsContainsEvent(stars));
}

TEST_F(EventManagerTest, AddingOrRemovingWithAnotherSignatureGivesTheFixedTexts) {
    bus.AddEventListener(stars, EventCallback(&a, &Widget::OnStars));
    // The expected texts spell value types as Int32, String and Single for int, std::string and
    // float, and name the code by its stored string, not its constant.
    EXPECT_EQ(ErrorOf([&] { bus.AddEventListener(stars, EventCallback(&a, &Widget::OnDiamonds)); }),
              "trying to add incorrect eventCode Is Map_Stars_Changed  need Listener eventCode Is Callback<Int32> , "
              "given listener eventCode Is Callback.");
    EXPECT_EQ(ErrorOf([&] { bus.RemoveEventListener(stars, EventCallback(&a, &Widget::OnThree)); }),
              "trying to remove incorrect eventCode Is Map_Stars_Changed  need Listener eventCode Is Callback<Int32> "
              ", given listener eventCode Is Callback<Int32, String, Single>.");
    bus.TriggerEvent(stars, 3);
    // The refused removal changed nothing either: the int listener still runs, and runs once.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnStars(3)"})) << "a refused add changes nothing";
}

TEST_F(EventManagerTest, RaisingWithValuesThatDoNotMatchGivesTheFixedTextForEachCount) {
    bus.AddEventListener(stars, EventCallback(&a, &Widget::OnStars));
    // Registered so that the last case has a listener taking no values to be raised with one.
    bus.AddEventListener(diamonds, EventCallback(&a, &Widget::OnDiamonds));
    const std::string head = "triggerEvnet Map_Stars_Changed error : eventCode of parameters are not match.";
    // The raise is kept as a callable and not run while the table is built, so each throw happens
    // inside ErrorOf, where it can be caught and compared.
    struct Case { const char* name; std::function<void()> raise; std::string text; };
    const Case cases[] = {
        {"no value", [&] { bus.TriggerEvent(stars); }, head},
        {"one value", [&] { bus.TriggerEvent(stars, 2.5f); },
         head + " Needed type Callback<Int32>, given p1 type Single."},
        {"two values", [&] { bus.TriggerEvent(stars, 1, true); },
         head + " Needed typeCallback<Int32>, given p1 p2 type [Int32], [typeBoolean]."},
        {"three values", [&] { bus.TriggerEvent(stars, 1, 2.0, std::string("x")); },
         head + " Needed typeCallback<Int32>, given p1 p2 p3 type [Int32], [typeDouble],[4]."},
        {"four values", [&] { bus.TriggerEvent(stars, "a", 2, 3, 4); },
         head + " Needed typeCallback<Int32>, given p1 p2 p3 type [String], [typeInt32],[4]."},
        {"a value to a listener of none", [&] { bus.TriggerEvent(diamonds, 1); },
         "triggerEvnet On_Player_Diamond_Num_Changed error : eventCode of parameters are not match. Needed type "
         "Callback, given p1 type Int32."},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.raise), c.text) << c.name;
    // Types are checked before the first call, so a mismatch leaves no listener half served. No
    // conversion is tried either: 2.5f is refused for an int.
    EXPECT_TRUE(g_calls.empty()) << "no listener runs with values of the wrong types";
}

// A raise calls the listeners that were registered when it began. Changes made by a handler take
// effect from the next raise.
TEST_F(EventManagerTest, HandlersChangingTheListDoNotChangeTheWalkInProgress) {
    Widget late{"late"};
    bool added = false;
    auto adder = EventCallback<>::Bind(&a, [&] {
        g_calls.push_back("adder");
        // The flag keeps the second raise from registering late again, which would leave an extra
        // entry in the list.
        if (!added) bus.AddEventListener(diamonds, EventCallback(&late, &Widget::OnDiamonds));
        added = true;
    });
    auto remover = EventCallback<>::Bind(&b, [&] {
        g_calls.push_back("remover");
        bus.RemoveEventListener(diamonds, EventCallback(&a, &Widget::OnDiamonds));
    });
    bus.AddEventListener(diamonds, adder);
    bus.AddEventListener(diamonds, remover);
    bus.AddEventListener(diamonds, EventCallback(&a, &Widget::OnDiamonds));

    bus.TriggerEvent(diamonds);
    // The remover dropped a.OnDiamonds before its turn, yet it still runs, and late, added in the
    // same raise, does not.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"adder", "remover", "a.OnDiamonds"}));
    g_calls.clear();
    bus.TriggerEvent(diamonds);
    // Now both changes show: a is gone and late runs last. The remover tries to remove a again,
    // which is silent because no equal listener is left.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"adder", "remover", "late.OnDiamonds"}));
}

TEST(EventDispatcherTest, GivesTheSameManagerEveryTime) {
    EventDispatcher* dispatcher = EventDispatcher::GetInstance();
    ASSERT_NE(dispatcher, nullptr);
    EXPECT_EQ(dispatcher, EventDispatcher::GetInstance());
    EventManager* manager = dispatcher->GetEventManagerInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager, EventDispatcher::GetInstance()->GetEventManagerInstance());
}

// ---- listeners owned by components

class DiamondCounter : public engine::Component {
    RUMBLE_COMPONENT(DiamondCounter)
public:
    int heard = 0;
    engine::GameObject* victim = nullptr;  // destroyed by this counter's handler, when set
    void OnEnable() override { Bus().AddEventListener(EventStringEnum::OnPlayerDiamondNumChanged, Listener()); }
    void OnDisable() override { Bus().RemoveEventListener(EventStringEnum::OnPlayerDiamondNumChanged, Listener()); }
    void Refresh() {
        ++heard;
        g_calls.push_back(gameObject().name);
        // Done after logging, so the log shows this handler ran before the victim's turn came.
        if (victim) engine::GameObject::Destroy(victim);
    }
    // Everything below goes through this one accessor, so the components and the fixture work on
    // the same shared bus.
    static EventManager& Bus() { return *EventDispatcher::GetInstance()->GetEventManagerInstance(); }

private:
    // Builds a new value on each call. OnDisable can still remove what OnEnable added, because
    // owner and handler are equal.
    EventCallback<> Listener() { return EventCallback(this, &DiamondCounter::Refresh); }
};
RUMBLE_REGISTER_COMPONENT(DiamondCounter);

/// Registers in Awake and never unregisters: only the bus's own liveness check protects it.
class CarelessCounter : public engine::Component {
    RUMBLE_COMPONENT(CarelessCounter)
public:
    // Nothing pairs with this registration, so after the object is destroyed its listener is still
    // in the bus until the bus drops it.
    void Awake() override {
        DiamondCounter::Bus().AddEventListener(EventStringEnum::OnPlayerDiamondNumChanged,
                                               EventCallback(this, &CarelessCounter::Refresh));
    }
    void Refresh() { g_calls.push_back("careless " + gameObject().name); }
};
RUMBLE_REGISTER_COMPONENT(CarelessCounter);

// The shared bus outlives each test, so it is cleared on both sides: before, to drop anything left
// by earlier code, and after, so that no listener owned by this test's objects stays behind.
class EventBusComponentTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DiamondCounter::Bus().Clear();
        g_calls.clear();
    }
    void TearDown() override {
        DiamondCounter::Bus().Clear();
        EngineTest::TearDown();
    }
    static void Raise() { DiamondCounter::Bus().TriggerEvent(EventStringEnum::OnPlayerDiamondNumChanged); }
    // Uses find, so a missing code counts as 0 and no entry is made. The number is the raw list
    // size, which includes listeners of destroyed owners until the bus has dropped them.
    static size_t Registered() {
        const auto& dict = DiamondCounter::Bus().EventDict();
        auto it = dict.find(EventStringEnum::OnPlayerDiamondNumChanged);
        return it == dict.end() ? 0 : it->second.listeners.size();
    }
};

TEST_F(EventBusComponentTest, AnInactiveWidgetHearsNothing) {
    auto* go = engine::GameObject::Create("counter");
    auto* counter = go->AddComponent<DiamondCounter>();
    Raise();
    go->SetActive(false);
    Raise();
    go->SetActive(true);
    Raise();
    // The first and third raises are heard and the middle one is not. One registration at the end
    // shows that enabling again replaced the old listener and did not add a second.
    EXPECT_EQ(counter->heard, 2);
    EXPECT_EQ(Registered(), 1u);
}

TEST_F(EventBusComponentTest, ADestroyedOwnersListenerIsNeverCalledAndIsDropped) {
    auto* go = engine::GameObject::Create("careless");
    go->AddComponent<CarelessCounter>();
    auto* keep = engine::GameObject::Create("keep");
    keep->AddComponent<CarelessCounter>();
    Raise();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"careless careless", "careless keep"}));

    g_calls.clear();
    engine::GameObject::Destroy(go);
    Raise();  // same frame: the memory is still there, but the owner is already gone
    Frames(1);
    Raise();  // the memory is gone now
    // One "careless keep" for each of the two raises and none from the destroyed object, whether
    // its memory was still there or not.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"careless keep", "careless keep"}));
    // Two were registered and none was removed by hand, so the bus itself dropped the dead owner's
    // listener.
    EXPECT_EQ(Registered(), 1u);
}

// The owner's liveness is checked just before its own call, not once at the start of the raise.
// This differs from a listener that is merely removed during a raise, which still gets its call.
TEST_F(EventBusComponentTest, AnOwnerDestroyedByAnEarlierHandlerIsSkippedInTheSameWalk) {
    auto* first = engine::GameObject::Create("first")->AddComponent<DiamondCounter>();
    auto* second = engine::GameObject::Create("second");
    second->AddComponent<CarelessCounter>();
    engine::GameObject::Create("third")->AddComponent<DiamondCounter>();
    first->victim = second;
    Raise();
    // Registration order is first, second, third. The first handler destroys the second's object,
    // so that one is passed over, and the walk carries on to the third.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first", "third"}));
}

}  // namespace
