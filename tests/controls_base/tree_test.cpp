// tree_test.cpp -- the control tree: ADD, TOFRONT, SEND, BROADCAST, GETRECT, ISVISIBLE, ISENABLED
#include "controls/control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A control that records every message it receives, with its name.
struct Probe : CONTROL {
    // Prefixed to every entry this probe adds to deliveries, so a test can read the delivery order
    // as a list of names.
    std::string name;
    // Returned by ProbeHandler for every message, CM_ATTACHED included; the broadcast test sets it
    // negative to make BROADCAST stop there and return that value.
    int32_t result = 0; // what the handler returns
    // Optional hook run after the delivery is recorded, so a test can inspect the tree or reorder
    // it in the middle of a message; captureless lambdas convert to this plain function pointer.
    void (*onMessage)(Probe*, uint32_t) = nullptr;
    explicit Probe(std::string n);
};

// Global because the handler is a plain function with no user data; SetUp and AddPQR clear it so
// each check sees only its own deliveries.
std::vector<std::string> deliveries;

// Records only the probe's name, with ":attached" added for CM_ATTACHED; all other messages look
// alike in the log.
int32_t ProbeHandler(CONTROL* control, uint32_t message, WPARAM, LPARAM)
{
    Probe* probe = static_cast<Probe*>(control);
    deliveries.push_back(probe->name + (message == CM_ATTACHED ? ":attached" : ""));
    // Runs after the push_back, so anything the hook triggers, such as a reorder, shows up after
    // this delivery.
    if (probe->onMessage) probe->onMessage(probe, message);
    return probe->result;
}

Probe::Probe(std::string n) : name(std::move(n))
{
    handler = ProbeHandler;
}

// Follows next pointers for up to `steps` nodes and stops early only at a null pointer. Because
// the list is a ring, extra steps wrap around: 4 steps over P, Q, R give P, Q, R, P, which proves
// the ring closes.
std::vector<CONTROL*> Forward(CONTROL* parent, int steps)
{
    std::vector<CONTROL*> seen;
    CHILDNODE* node = parent->firstChild;
    for (int i = 0; i < steps && node; ++i, node = node->next) seen.push_back(node->control);
    return seen;
}

// Mirror of Forward over prev pointers from the tail: 4 steps over P, Q, R give R, Q, P, R.
std::vector<CONTROL*> Backward(CONTROL* parent, int steps)
{
    std::vector<CONTROL*> seen;
    CHILDNODE* node = parent->lastChild;
    for (int i = 0; i < steps && node; ++i, node = node->prev) seen.push_back(node->control);
    return seen;
}

class Tree : public ::testing::Test {
protected:
    void SetUp() override { deliveries.clear(); }
    CONTROL root;
    Probe P{"P"}, Q{"Q"}, R{"R"};
    // Clears deliveries afterwards to drop the three ":attached" records that ADD produced.
    void AddPQR()
    {
        ADD(&root, &P);
        ADD(&root, &Q);
        ADD(&root, &R);
        deliveries.clear();
    }
};

TEST(Control, NewControlHasItsDefaults)
{
    CONTROL c;
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.y, 0);
    EXPECT_EQ(c.width, 0);
    EXPECT_EQ(c.height, 0);
    EXPECT_EQ(c.enabled, 1);
    EXPECT_EQ(c.visible, 1);
    EXPECT_EQ(c.handler, nullptr);
    EXPECT_EQ(c.parent, nullptr);
    EXPECT_EQ(c.firstChild, nullptr);
    EXPECT_EQ(c.lastChild, nullptr);
    EXPECT_EQ(SEND(&c, WM_PAINT, 0, 0), 0) << "a control without handler answers 0";
}

TEST_F(Tree, FirstAddLinksTheNodeToItselfAndAnnouncesTheParent)
{
    CONTROL* parentSeen = nullptr;
    // At CM_ATTACHED time the parent pointer is already set but firstChild is still null, so ADD
    // sends the message before it links the node.
    P.onMessage = [](Probe* p, uint32_t message) {
        // The parent is set, but the node is not in the list yet.
        if (message == CM_ATTACHED) {
            EXPECT_EQ(p->parent->firstChild, nullptr);
        }
    };
    EXPECT_EQ(ADD(&root, &P), 0);
    parentSeen = P.parent;
    EXPECT_EQ(parentSeen, &root);
    ASSERT_NE(root.firstChild, nullptr);
    EXPECT_EQ(root.firstChild, root.lastChild);
    // A lone node is its own next and prev.
    EXPECT_EQ(root.firstChild->next, root.firstChild);
    EXPECT_EQ(root.firstChild->prev, root.firstChild);
    EXPECT_EQ(root.firstChild->control, &P);
    EXPECT_EQ(deliveries, (std::vector<std::string>{"P:attached"}));
}

TEST_F(Tree, SecondAddOfTheSameChildIsRefusedWithoutMessage)
{
    ASSERT_EQ(ADD(&root, &P), 0);
    ASSERT_EQ(ADD(&root, &Q), 0);
    deliveries.clear();
    CHILDNODE* first = root.firstChild;
    CHILDNODE* last = root.lastChild;
    // ADD returns -1 both for the head and for the tail; the list and its ends stay untouched and
    // no message is sent.
    EXPECT_EQ(ADD(&root, &P), -1);
    EXPECT_EQ(ADD(&root, &Q), -1);
    EXPECT_TRUE(deliveries.empty());
    EXPECT_EQ(root.firstChild, first);
    EXPECT_EQ(root.lastChild, last);
    // Three steps over two nodes wrap back to P, so the refused ADDs inserted no extra node.
    EXPECT_EQ(Forward(&root, 3), (std::vector<CONTROL*>{&P, &Q, &P}));
}

TEST_F(Tree, ListIsARingBothWays)
{
    AddPQR();
    EXPECT_EQ(Forward(&root, 4), (std::vector<CONTROL*>{&P, &Q, &R, &P}));
    EXPECT_EQ(Backward(&root, 4), (std::vector<CONTROL*>{&R, &Q, &P, &R}));
}

TEST_F(Tree, ToFrontCases)
{
    struct Case {
        const char* what;
        int moved; // 0 P, 1 Q, 2 R
        std::vector<const char*> order;
    };
    const Case cases[] = {
        {"tail stays", 2, {"P", "Q", "R"}},
        {"head rotates", 0, {"Q", "R", "P"}},
        {"middle moves", 1, {"P", "R", "Q"}},
    };
    // Each case builds its own parent and probes so that one reorder does not change the starting
    // order of the next case.
    for (const Case& c : cases) {
        CONTROL parent;
        Probe p{"P"}, q{"Q"}, r{"R"};
        Probe* all[] = {&p, &q, &r};
        for (Probe* each : all) ADD(&parent, each);
        deliveries.clear();
        EXPECT_EQ(TOFRONT(&parent, all[c.moved]), 0) << c.what;
        std::vector<const char*> forward, backward;
        CHILDNODE* node = parent.firstChild;
        for (int i = 0; i < 3; ++i, node = node->next)
            forward.push_back(static_cast<Probe*>(node->control)->name.c_str());
        // After exactly three steps the walk is back at firstChild, which proves the ring still
        // holds three nodes.
        EXPECT_EQ(node, parent.firstChild) << c.what << ": ring closes forward";
        node = parent.lastChild;
        for (int i = 0; i < 3; ++i, node = node->prev)
            backward.insert(backward.begin(), static_cast<Probe*>(node->control)->name.c_str());
        EXPECT_EQ(node, parent.lastChild) << c.what << ": ring closes backward";
        for (int i = 0; i < 3; ++i) {
            EXPECT_STREQ(forward[i], c.order[i]) << c.what;
            EXPECT_STREQ(backward[i], c.order[i]) << c.what;
        }
        EXPECT_TRUE(deliveries.empty()) << c.what << ": TOFRONT sends nothing";
    }
}

TEST_F(Tree, ToFrontOfHeadOnlyRotatesTheRing)
{
    AddPQR();
    CHILDNODE* nodeP = root.firstChild;
    CHILDNODE* nodeQ = nodeP->next;
    CHILDNODE* nodeR = nodeQ->next;
    // With the head moved to the tail of a ring, only firstChild and lastChild change; the node
    // links stay as they were.
    ASSERT_EQ(TOFRONT(&root, &P), 0);
    EXPECT_EQ(nodeP->next, nodeQ);
    EXPECT_EQ(nodeP->prev, nodeR);
    EXPECT_EQ(nodeR->next, nodeP);
    EXPECT_EQ(root.firstChild, nodeQ);
    EXPECT_EQ(root.lastChild, nodeP);
}

TEST_F(Tree, ToFrontErrors)
{
    CONTROL empty;
    ADD(&root, &P);
    // -1 when the parent has no children at all, -2 when it has children but none of them is this
    // control.
    EXPECT_EQ(TOFRONT(&empty, &P), -1) << "no children, even though P exists elsewhere";
    EXPECT_EQ(TOFRONT(&root, &Q), -2) << "not a child";
    EXPECT_EQ(root.firstChild->control, &P);
    EXPECT_EQ(root.firstChild, root.lastChild);
}

TEST_F(Tree, BroadcastIsPreOrderAndStopsAtTheFirstFailure)
{
    CONTROL bare;
    EXPECT_EQ(BROADCAST(&bare, WM_PAINT, 0, 0), 0);

    Probe P1{"P1"};
    ADD(&root, &P);
    ADD(&P, &P1);
    ADD(&root, &Q);
    deliveries.clear();
    // Pre-order: P, then its child P1, then Q.
    EXPECT_EQ(BROADCAST(&root, WM_PAINT, 0, 0), 0);
    EXPECT_EQ(deliveries, (std::vector<std::string>{"P", "P1", "Q"}));

    deliveries.clear();
    P1.result = -5;
    // P1's failure also keeps Q from being reached.
    EXPECT_EQ(BROADCAST(&root, WM_PAINT, 0, 0), -5);
    EXPECT_EQ(deliveries, (std::vector<std::string>{"P", "P1"}));

    deliveries.clear();
    P1.result = 0;
    P.result = -7;
    EXPECT_EQ(BROADCAST(&root, WM_PAINT, 0, 0), -7) << "a failing parent stops before its children";
    EXPECT_EQ(deliveries, (std::vector<std::string>{"P"}));
}

// Handlers reorder the list while it is being walked; the walk stays finite.
CONTROL* reorderParent;
// Globals because the onMessage hooks are captureless lambdas and cannot capture state.
CONTROL* reorderTarget;

TEST_F(Tree, BroadcastSurvivesToFrontDuringTheWalk)
{
    AddPQR();
    reorderParent = &root;

    // Q brings P (already visited) to the front: P is painted again, on top.
    reorderTarget = &P;
    // List P, Q, R: when Q is delivered it moves P to the tail, giving Q, R, P. The walk goes on
    // from Q to R and then to P, so P is delivered twice.
    Q.onMessage = [](Probe*, uint32_t) { TOFRONT(reorderParent, reorderTarget); };
    EXPECT_EQ(BROADCAST(&root, WM_PAINT, 0, 0), 0);
    EXPECT_EQ(deliveries, (std::vector<std::string>{"P", "Q", "R", "P"}));

    // Now the order is Q, R, P. Q brings itself to the front: the walk of the
    // list ends after Q's own subtree.
    deliveries.clear();
    reorderTarget = &Q;
    // List Q, R, P: Q moves itself to the tail, giving R, P, Q. Q is now last, so the walk ends
    // right after it.
    EXPECT_EQ(BROADCAST(&root, WM_PAINT, 0, 0), 0);
    EXPECT_EQ(deliveries, (std::vector<std::string>{"Q"}));

    // Now R, P, Q. R brings P (not yet reached) to the front: P is reached once, last.
    deliveries.clear();
    Q.onMessage = nullptr;
    reorderTarget = &P;
    // List R, P, Q: R moves P to the tail, giving R, Q, P. The walk goes on to Q and then to P,
    // each reached once.
    R.onMessage = [](Probe*, uint32_t) { TOFRONT(reorderParent, reorderTarget); };
    EXPECT_EQ(BROADCAST(&root, WM_PAINT, 0, 0), 0);
    EXPECT_EQ(deliveries, (std::vector<std::string>{"R", "Q", "P"}));
}

// GETRECT adds the origins of every ancestor: left 10 + 40 + 60 = 110, top 20 + 20 + 30 = 70,
// right 110 + 30 = 140, bottom 70 + 40 = 110.
TEST(Geometry, GetRectAddsTheParentsOrigins)
{
    CONTROL top, mid, leaf;
    top.x = 60;
    top.y = 30;
    mid.x = 40;
    mid.y = 20;
    leaf.x = 10;
    leaf.y = 20;
    leaf.width = 30;
    leaf.height = 40;
    ADD(&top, &mid);
    ADD(&mid, &leaf);
    RECT r;
    GETRECT(&leaf, &r);
    EXPECT_EQ(r.left, 110);
    EXPECT_EQ(r.top, 70);
    EXPECT_EQ(r.right, 140);
    EXPECT_EQ(r.bottom, 110);
    GETRECT(&top, &r);
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.right, 60) << "a control of size 0 has an empty rectangle";
}

TEST(Geometry, VisibleAndEnabledLookAtEveryAncestor)
{
    struct Case {
        uint8_t root, mid, leaf, expected;
    };
    // The flags are uint8_t, and 2 and 255 count as set just like 1.
    const Case cases[] = {
        {1, 1, 1, 1}, {1, 1, 0, 0}, {1, 0, 1, 0}, {0, 1, 1, 0}, {1, 2, 255, 1} /* any non-zero counts */,
    };
    for (const Case& c : cases) {
        CONTROL top, mid, leaf;
        ADD(&top, &mid);
        ADD(&mid, &leaf);
        top.visible = top.enabled = c.root;
        mid.visible = mid.enabled = c.mid;
        leaf.visible = leaf.enabled = c.leaf;
        // The results are compared as truth values, since only their being non-zero is checked.
        EXPECT_EQ(ISVISIBLE(&leaf) != 0, c.expected != 0) << int(c.root) << int(c.mid) << int(c.leaf);
        EXPECT_EQ(ISENABLED(&leaf) != 0, c.expected != 0) << int(c.root) << int(c.mid) << int(c.leaf);
    }
    // The two flags are independent.
    CONTROL top, leaf;
    ADD(&top, &leaf);
    // Clearing visible on the ancestor must leave the enabled check on the leaf untouched.
    top.visible = 0;
    EXPECT_FALSE(ISVISIBLE(&leaf));
    EXPECT_TRUE(ISENABLED(&leaf));
}

} // namespace
