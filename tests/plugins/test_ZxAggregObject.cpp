// The framework object base: event chains that stop at the first objection,
// handler identity and names without regard to case, refused registrations,
// and aggregation (an inner object answering with its controller's identity,
// lifetime and events).
#include "plugins/ZxAggregObject.h"

#include "ZxFixture.h"
#include "plugins/ZoSortedTree.h"
#include "plugins/ZxSortedTree.h"

namespace {

// Each On<N> is a method of its own, so handlers differ by N, not by listener.
struct Listener
{
    std::vector<int>* log;
    // Indexed by the N of On<N>, so it needs an entry for each handler that may run: {false, true}
    // makes On<0> object and On<1> agree.
    std::vector<bool> answers; // by N
    QString lastName;

    // Logs N before it answers, so the log also holds the handler whose objection ended the chain.
    // The answer goes back through `result`, not as a return value.
    template <int N> void On(const QString& eventName, bool& result, IZxAggregate*)
    {
        log->push_back(N);
        lastName = eventName;
        result = answers[N];
    }
    template <int N> TZxEventHandler handler() { return TZxEventHandler::bind<&Listener::On<N>>(this); }
};

} // namespace

using ZxAggregObjectTest = ZxFixture;

TEST_F(ZxAggregObjectTest, FireEventRunsTheChainUntilAHandlerObjects)
{
    struct Case
    {
        std::vector<bool> answers;
        bool result;
        std::vector<int> ran;
    };
    // In the row {true, false, true} handler 1 objects: its false becomes the result of FireEvent,
    // and handler 2 is not reached, so the log is {0, 1}. The first row registers nothing and
    // expects true.
    const Case cases[] = {
        {{}, true, {}},
        {{true, true, true}, true, {0, 1, 2}},
        {{false, true, true}, false, {0}},
        {{true, false, true}, false, {0, 1}},
        {{true, true, false}, false, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<int> log;
        Listener l{&log, c.answers, {}};
        const ZxPtr<IZxAggregate> obj(new Probe);
        if (c.answers.size() == 3) {
            obj->RegisterHandler(QStringLiteral("EVENT_X"), l.handler<0>());
            obj->RegisterHandler(QStringLiteral("EVENT_X"), l.handler<1>());
            obj->RegisterHandler(QStringLiteral("EVENT_X"), l.handler<2>());
        }
        EXPECT_EQ(obj->FireEvent(QStringLiteral("EVENT_X")), c.result);
        EXPECT_EQ(log, c.ran);
        // An event without handlers gives true even on an object that has just refused EVENT_X.
        EXPECT_TRUE(obj->FireEvent(QStringLiteral("EVENT_NEVER_REGISTERED")));
    }
}

TEST_F(ZxAggregObjectTest, HandlersAreKeyedByNameWithoutCaseAndByMethod)
{
    std::vector<int> log;
    Listener a{&log, {true, true}, {}};
    Listener b{&log, {false, true}, {}};
    const ZxPtr<IZxAggregate> obj(new Probe);

    obj->RegisterHandler(QStringLiteral("Event_Close_Window"), a.handler<0>());
    obj->RegisterHandler(EVENT_CLOSE_WINDOW, a.handler<0>()); // the same pair: one record
    obj->RegisterHandler(EVENT_CLOSE_WINDOW, b.handler<0>()); // same method, other object: the same handler
    obj->RegisterHandler(QStringLiteral("EVENT_MODAL_CHECK"), a.handler<0>());
    // `b` would answer false, so true here shows that its handler did not get in beside that of
    // `a`. The single 0 in the log shows that registering the pair twice did not make it run
    // twice.
    EXPECT_TRUE(obj->FireEvent(QStringLiteral("event_close_window")));
    EXPECT_EQ(log, std::vector<int>{0});
    // The handler gets the name in upper case, whatever case was used to register or to fire.
    EXPECT_EQ(a.lastName, QStringLiteral("EVENT_CLOSE_WINDOW"));

    // Unregistering through `b` removes the record made with `a`, because only the method is
    // compared. The same method under EVENT_MODAL_CHECK stays, since the name is the other half of
    // the key.
    obj->UnregisterHandler(QStringLiteral("event_close_window"), b.handler<0>());
    log.clear();
    EXPECT_TRUE(obj->FireEvent(EVENT_CLOSE_WINDOW));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(obj->FireEvent(QStringLiteral("EVENT_MODAL_CHECK")));
    EXPECT_EQ(log, std::vector<int>{0});
}

TEST_F(ZxAggregObjectTest, InvalidRegistrationsShowTheParameterMessageAndRegisterNothing)
{
    std::vector<int> log;
    Listener l{&log, {false}, {}};
    const ZxPtr<IZxAggregate> obj(new Probe);
    obj->RegisterHandler(QString(), l.handler<0>());
    obj->RegisterHandler(QStringLiteral("EVENT_X"), TZxEventHandler{});
    // One message for the null name and one for the empty handler; both calls return normally
    // instead of throwing.
    EXPECT_EQ(messages, (std::vector<QString>(
                            2, QStringLiteral("Niepoprawne parametry procedury \"RegisterHandler\""))));
    EXPECT_TRUE(obj->FireEvent(QStringLiteral("EVENT_X")));
    EXPECT_TRUE(log.empty());
}

TEST_F(ZxAggregObjectTest, AnAggregatedObjectAnswersWithItsControllersIdentityLifetimeAndEvents)
{
    auto* outer = new TZxSortedTree(1);
    const ZxPtr<IZxSortedTree> outerRef(outer);
    auto* inner = new Probe(static_cast<IZxAggregate*>(outer));

    EXPECT_EQ(Supports<IZxSortedTree>(static_cast<IZxAggregate*>(inner)).get(), outerRef.get());
    // The counts below are measured from this value, so only the change made by innerRef matters.
    const int before = outer->GetRefCount();
    {
        const ZxPtr<IZxAggregate> innerRef(inner);
        EXPECT_EQ(outer->GetRefCount(), before + 1);
        EXPECT_EQ(inner->GetRefCount(), before + 1);
    }
    // Dropping innerRef gave a reference back to the outer object and did not destroy the inner
    // one, hence the explicit delete at the end.
    EXPECT_EQ(Probe::alive, 1); // the outer owns it, its references do not

    std::vector<int> log;
    Listener l{&log, {false}, {}};
    inner->RegisterHandler(QStringLiteral("EVENT_X"), l.handler<0>());
    // Registered on the inner object, fired on the outer: both use one chain of handlers.
    EXPECT_FALSE(outer->FireEvent(QStringLiteral("EVENT_X")));
    EXPECT_EQ(log, std::vector<int>{0});
    EXPECT_EQ(inner->GetController(), static_cast<IUnknown*>(outer));
    delete inner;
}

TEST_F(ZxAggregObjectTest, AControllerWithoutEventsSharesLifetimeButNotHandlers)
{
    auto* outer = new TZoSortedTree(1);
    const ZxPtr<IZoSortedTree> outerRef(outer);
    auto* inner = new Probe(outer);
    {
        const ZxPtr<IZxAggregate> innerRef(inner);
        // One reference from outerRef and one from innerRef, which counts on the outer tree.
        EXPECT_EQ(outer->RefCount(), 2);
    }
    std::vector<int> log;
    Listener l{&log, {false}, {}};
    inner->RegisterHandler(QStringLiteral("EVENT_X"), l.handler<0>());
    // The false comes from the listener, so the inner object keeps a chain of its own when its
    // controller has none to share.
    EXPECT_FALSE(inner->FireEvent(QStringLiteral("EVENT_X")));
    EXPECT_EQ(inner->GetInterfaceID(), ZxNullID);
    delete inner;
}
