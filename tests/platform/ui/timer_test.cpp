// Timers on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/form.h"
#include "platform/ui/timer.h"
#include "ui_fixture.h"

namespace {

class Timers : public UiTest {
protected:
    TTimer* Make(const std::string& name, int interval) {
        auto* t = owner->CreateComponent<TTimer>(name);
        t->SetInterval(interval);
        t->OnTimer = [this, name](TComponent*) { events.push_back(name + "@" + std::to_string(Headless().TickCount())); };
        return t;
    }
    TOwned<TForm> owner = MakeOwned<TForm>(nullptr);
};

TEST_F(Timers, FireInTimeOrderWithTiesInStartOrder) {
    Make("slow", 300);
    Make("fast", 100);
    Make("mid", 150);
    Headless().AdvanceTime(300);
    EXPECT_EQ(events, (std::vector<std::string>{"fast@100", "mid@150", "fast@200", "slow@300", "fast@300", "mid@300"}));
    EXPECT_EQ(Headless().TickCount(), 300);
}

TEST_F(Timers, StoppedTimersNeverFire) {
    TTimer* zero = Make("zero", 0);           // interval 0: stopped
    TTimer* disabled = Make("disabled", 50);
    disabled->SetEnabled(false);
    TTimer* a = Make("a", 100);
    TTimer* b = Make("b", 100);
    // a stops b at the very tick b is also due: b must not fire.
    a->OnTimer = [&](TComponent*) {
        events.push_back("a");
        b->SetEnabled(false);
    };
    Headless().AdvanceTime(1000);
    EXPECT_EQ(events, (std::vector<std::string>(10, "a")));
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) {
                                return e.rfind("zero@", 0) == 0 || e.rfind("disabled@", 0) == 0 || e.rfind("b@", 0) == 0;
                            }),
              0);
    EXPECT_FALSE(zero->Running());

    // A freed timer is forgotten by the clock.
    TComponent::Free(a);
    events.clear();
    Headless().AdvanceTime(500);
    EXPECT_TRUE(events.empty());
}

TEST_F(Timers, ChangingTheIntervalRestartsThePeriod) {
    TTimer* t = Make("t", 100);
    Headless().AdvanceTime(60);
    t->SetInterval(100);  // unchanged: nothing restarts
    t->SetInterval(80);   // restarts from now (60)
    Headless().AdvanceTime(200);
    EXPECT_EQ(events, (std::vector<std::string>{"t@140", "t@220"}));
    events.clear();
    t->SetInterval(0);
    Headless().AdvanceTime(500);
    t->SetInterval(1000);  // the monitor timer starts when its interval is set
    Headless().AdvanceTime(1000);
    EXPECT_EQ(events, (std::vector<std::string>{"t@1760"}));
}

}  // namespace
