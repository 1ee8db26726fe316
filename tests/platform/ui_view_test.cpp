/*
 * Checks geometry and tree behaviour of the base view: frame, bounds and centre under transforms,
 * subview order and reparenting, parent and child ownership, tag search, coordinate conversion,
 * autoresizing, layout and display passes, ending editing, and window-change notices. Small
 * helpers build tagged views and read subview order by tag. Local subclasses record layout,
 * drawing, editing and window moves, so the tests can check when, and in what order, the base
 * class calls them.
 */
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

// The tag defaults to 0, and the order tests use it to tell views apart.
std::shared_ptr<View> makeView(Rect frame, int tag = 0)
{
    auto v = std::make_shared<View>(frame);
    v->setTag(tag);
    return v;
}

// Returns the tags in subview order, back to front.
std::vector<int> tagsOf(const View& v)
{
    std::vector<int> tags;
    for (auto& s : v.subviews())
        tags.push_back(s->tag());
    return tags;
}

// Compares each field within 1e-9, because transformed values come from floating-point arithmetic.
void expectRect(const Rect& r, double x, double y, double w, double h)
{
    EXPECT_NEAR(r.x, x, 1e-9);
    EXPECT_NEAR(r.y, y, 1e-9);
    EXPECT_NEAR(r.width, w, 1e-9);
    EXPECT_NEAR(r.height, h, 1e-9);
}

}

TEST(UiView, FrameBoundsAndCentre)
{
    auto v = makeView({ 10, 20, 100, 40 });
    expectRect(v->bounds(), 0, 0, 100, 40);
    // The centre is the frame origin plus half the size: (10 + 50, 20 + 20).
    EXPECT_EQ(v->center(), (Point { 60, 40 }));
    v->setCenter({ 0, 0 });
    // Setting the centre keeps the size, so the origin becomes (0 - 50, 0 - 20).
    expectRect(v->frame(), -50, -20, 100, 40);
    // The frame is read under the transform: scaled about the centre.
    v->setFrame({ 0, 0, 100, 40 });
    v->setTransform(AffineTransform::identity().scaled(1.5, 2));
    // Scaling 100 by 40 about the centre (50, 20) by 1.5 and 2 gives 150 by 80. The origin is (50
    // - 75, 20 - 40).
    expectRect(v->frame(), -25, -20, 150, 80);
    expectRect(v->bounds(), 0, 0, 100, 40);
    // Setting the frame under a scale keeps the transform and sizes the bounds to match.
    v->setFrame({ 0, 0, 300, 80 });
    // Under the 1.5 by 2 scale, a 300 by 80 frame needs 200 by 40 bounds.
    expectRect(v->bounds(), 0, 0, 200, 40);
    expectRect(v->frame(), 0, 0, 300, 80);
}

TEST(UiView, SubviewOrderOperations)
{
    auto root = makeView({ 0, 0, 100, 100 });
    auto a = makeView({}, 1), b = makeView({}, 2), c = makeView({}, 3), d = makeView({}, 4);
    root->addSubview(a);
    root->addSubview(b);
    root->addSubview(c);
    EXPECT_EQ(tagsOf(*root), (std::vector<int> { 1, 2, 3 }));
    root->bringSubviewToFront(a.get());
    EXPECT_EQ(tagsOf(*root), (std::vector<int> { 2, 3, 1 }));
    root->sendSubviewToBack(c.get());
    EXPECT_EQ(tagsOf(*root), (std::vector<int> { 3, 2, 1 }));
    root->insertSubviewBelow(d, b.get());
    // d goes directly behind b: from [3, 2, 1] to [3, 4, 2, 1].
    EXPECT_EQ(tagsOf(*root), (std::vector<int> { 3, 4, 2, 1 }));
    // Moving a subview within the same superview.
    root->insertSubviewAbove(c, a.get());
    // c is first taken out, leaving [4, 2, 1], and then placed just above a.
    EXPECT_EQ(tagsOf(*root), (std::vector<int> { 4, 2, 1, 3 }));
    root->insertSubviewBelow(c, d.get());
    EXPECT_EQ(tagsOf(*root), (std::vector<int> { 3, 4, 2, 1 }));
    // a leaves [3, 4, 2, 1], giving [3, 4, 2], and is inserted at index 1.
    root->insertSubview(a, 1);
    EXPECT_EQ(tagsOf(*root), (std::vector<int> { 3, 1, 4, 2 }));
    // Adding an existing subview again brings it to the front.
    root->addSubview(c);
    // Re-adding an existing subview moves it to the end of the order.
    EXPECT_EQ(tagsOf(*root), (std::vector<int> { 1, 4, 2, 3 }));

    // Moving to another superview takes it out of the first.
    auto other = makeView({});
    other->addSubview(b);
    EXPECT_EQ(tagsOf(*root), (std::vector<int> { 1, 4, 3 }));
    EXPECT_EQ(b->superview(), other);
    b->removeFromSuperview();
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_TRUE(other->subviews().empty());
    // A view cannot become its own descendant.
    a->addSubview(d);
    d->addSubview(a);
    EXPECT_EQ(d->superview(), a);
    EXPECT_EQ(a->superview(), root);
}

TEST(UiView, SuperviewIsWeakAndSubviewsAreOwned)
{
    std::weak_ptr<View> child;
    std::shared_ptr<View> orphan = makeView({});
    {
        // The parent owns its subviews. When it goes out of scope, `c` is freed, and the
        // externally held orphan survives without a superview.
        auto parent = makeView({});
        auto c = makeView({});
        child = c;
        parent->addSubview(c);
        parent->addSubview(orphan);
    }
    EXPECT_TRUE(child.expired());
    EXPECT_EQ(orphan->superview(), nullptr);
}

TEST(UiView, ViewWithTagSearchesDepthFirstIncludingItself)
{
    auto root = makeView({}, 300);
    auto bar = makeView({}, 1);
    auto title = makeView({}, 298);
    auto later = makeView({}, 298);
    root->addSubview(bar);
    bar->addSubview(title);
    root->addSubview(later);
    EXPECT_EQ(root->viewWithTag(300), root);
    // The search covers bar's subtree before the later sibling, so the title is found first.
    EXPECT_EQ(root->viewWithTag(298), title);
    EXPECT_EQ(bar->viewWithTag(298), title);
    EXPECT_EQ(root->viewWithTag(77), nullptr);
}

TEST(UiView, ConvertsPointsAndRectsThroughTransforms)
{
    auto window = std::make_shared<Window>(Rect { 0, 0, 320, 568 });
    auto page = makeView({ 0, 64, 320, 504 });
    auto cell = makeView({ 10, 100, 300, 44 });
    window->addSubview(page);
    page->addSubview(cell);
    EXPECT_EQ(cell->window(), window);
    // nullptr as the target means window coordinates: (10, 64 + 100).
    expectRect(cell->convertRectTo({ 0, 0, 300, 44 }, nullptr), 10, 164, 300, 44);
    expectRect(cell->convertRectTo({ 0, 0, 300, 44 }, window.get()), 10, 164, 300, 44);
    expectRect(page->convertRectFrom({ 10, 164, 10, 10 }, window.get()), 10, 100, 10, 10);
    EXPECT_EQ(cell->convertPointTo({ 5, 5 }, page.get()), (Point { 15, 105 }));

    // A page scrolled by its bounds origin moves what it holds.
    page->setBounds({ 0, 50, 320, 504 });
    // A bounds origin of y 50 shifts the contents up by 50: 164 - 50 = 114.
    expectRect(cell->convertRectTo({ 0, 0, 300, 44 }, nullptr), 10, 114, 300, 44);

    // Rotated by 180 degrees about its centre: the top-left corner lands at the bottom-right.
    page->setBounds({ 0, 0, 320, 504 });
    // The cell's centre in the window is (160, 186). The corner lies at (-150, -22) from that
    // centre, and rotated it lands at (+150, +22), which is (310, 208).
    cell->setTransform(AffineTransform::makeRotation(std::acos(-1.0)));
    Point p = cell->convertPointTo({ 0, 0 }, nullptr);
    EXPECT_NEAR(p.x, 310, 1e-9);
    EXPECT_NEAR(p.y, 208, 1e-9);
    // Converting back applies the inverse transform and returns the corner.
    Point back = cell->convertPointFrom(p, nullptr);
    EXPECT_NEAR(back.x, 0, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
    // A view without a window has none.
    EXPECT_EQ(makeView({})->window(), nullptr);
}

TEST(UiView, AutoresizingFollowsTheSuperviewsSize)
{
    struct Case {
        unsigned mask;
        Rect expected;
    };
    // Superview 100×100 grows to 200×150; the child starts at (10, 10, 50, 50).
    Case cases[] = {
        { Autoresizing::None, { 10, 10, 50, 50 } },
        { Autoresizing::FlexibleWidth, { 10, 10, 150, 50 } },
        { Autoresizing::FlexibleHeight, { 10, 10, 50, 100 } },
        { Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight, { 10, 10, 150, 100 } },
        { Autoresizing::FlexibleLeftMargin, { 110, 10, 50, 50 } },
        { Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleBottomMargin, { 10, 10 + 50.0 * 10 / 50, 50, 50 } },
        // Shared in proportion to the current lengths: margins 10 and 40, width 50.
        { Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleWidth | Autoresizing::FlexibleRightMargin,
            { 20, 10, 100, 50 } },
    };
    // The parent grows by 100 in width and 50 in height. Flexible parts share that growth in
    // proportion to their current lengths. With left margin, width and right margin flexible,
    // 10:50:40 gives x 10 + 10 and width 50 + 50. With the top and bottom margins flexible (10 and
    // 40), the top gets 10 of the 50.
    for (auto& c : cases) {
        auto parent = makeView({ 0, 0, 100, 100 });
        auto child = makeView({ 10, 10, 50, 50 });
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        parent->setFrame({ 0, 0, 200, 150 });
        Rect f = child->frame();
        expectRect(f, c.expected.x, c.expected.y, c.expected.width, c.expected.height);
    }
    // Turned off on the superview, nothing moves.
    auto parent = makeView({ 0, 0, 100, 100 });
    auto child = makeView({ 10, 10, 50, 50 });
    child->setAutoresizingMask(Autoresizing::FlexibleWidth);
    // With this off on the superview, the child's mask is ignored.
    parent->setAutoresizesSubviews(false);
    parent->addSubview(child);
    parent->setFrame({ 0, 0, 200, 100 });
    expectRect(child->frame(), 10, 10, 50, 50);
}

namespace {

class RecordingView : public View {
public:
    using View::View;
    // Must be set before any layout or drawing, because both methods write through it.
    std::vector<std::string>* log { nullptr };
    std::string name;
    void layoutSubviews() override
    {
        // The base call runs first, and the log shows the parent entry ahead of the child's.
        View::layoutSubviews();
        log->push_back("layout " + name);
    }
    // The test expects `rect` to span the current bounds: after resizing to 120, the top line is
    // 120 wide.
    void drawRect(Graphics& g, const Rect& rect) override
    {
        g.fillRect({ 0, 0, rect.width, 1 }, Color::red());
        g.strokeLine({ 0, 0 }, { rect.width, rect.height }, Color::black(), 0.5, { 2, 2 });
        g.fillEllipse({ 0, 0, 4, 4 }, Color::blue());
        log->push_back("draw " + name);
    }
};

}

TEST(UiView, LayoutAndDisplayRunWhenDue)
{
    std::vector<std::string> log;
    auto parent = std::make_shared<RecordingView>(Rect { 0, 0, 100, 100 });
    auto child = std::make_shared<RecordingView>(Rect { 0, 0, 10, 10 });
    parent->log = child->log = &log;
    parent->name = "parent";
    child->name = "child";
    parent->addSubview(child);
    parent->layoutIfNeeded();
    // The first pass lays out both views, the parent before the child.
    EXPECT_EQ(log, (std::vector<std::string> { "layout parent", "layout child" }));
    log.clear();
    parent->layoutIfNeeded();
    EXPECT_TRUE(log.empty());
    child->setNeedsLayout();
    parent->layoutIfNeeded();
    // Marking only the child lays out only the child.
    EXPECT_EQ(log, (std::vector<std::string> { "layout child" }));
    // A change of size makes the layout due again.
    log.clear();
    // Two changes to the same size make the layout due once. The child has no autoresizing mask,
    // so only the parent runs.
    parent->setFrame({ 0, 0, 120, 100 });
    parent->setFrame({ 0, 0, 120, 100 });
    parent->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string> { "layout parent" }));

    log.clear();
    parent->displayIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string> { "draw parent", "draw child" }));
    // The parent's drawing holds only its own three operations, and the child's are recorded
    // separately.
    EXPECT_EQ(parent->drawing().ops().size(), 3u);
    EXPECT_EQ(parent->drawing().count(DrawOp::Kind::FillEllipse), 1u);
    EXPECT_EQ(parent->drawing().ops()[1].dashes, (std::vector<double> { 2, 2 }));
    EXPECT_EQ(parent->drawing().ops()[0].rect, (Rect { 0, 0, 120, 1 }));
    log.clear();
    parent->displayIfNeeded();
    EXPECT_TRUE(log.empty());
    child->setNeedsDisplay();
    parent->displayIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string> { "draw child" }));
    // A redraw replaces what was drawn before.
    EXPECT_EQ(child->drawing().ops().size(), 3u);
}

TEST(UiView, SizeToFitAndClassNames)
{
    auto label = std::make_shared<Label>(Rect { 5, 6, 0, 0 });
    label->setText("中文");
    label->setFont(Font::systemFont(15));
    // sizeToFit keeps the origin. It sizes the width to the text: two characters of 15 points
    // each.
    label->sizeToFit();
    EXPECT_EQ(label->frame().origin(), (Point { 5, 6 }));
    EXPECT_NEAR(label->frame().width, 30, 0.5);
    EXPECT_EQ(label->className(), "Label");
    EXPECT_EQ(makeView({})->className(), "View");
    EXPECT_EQ(std::make_shared<ImageView>()->className(), "ImageView");
}

namespace {

// Refuses to end editing unless it is forced.
class Field : public View {
public:
    bool editing { true };
    bool refuses { false };
    bool endEditing(bool force) override
    {
        if (refuses && !force)
            return false;
        editing = false;
        return View::endEditing(force);
    }
};

class WindowWatcher : public View {
public:
    int moves { 0 };
    void didMoveToWindow() override { ++moves; }
};

}

TEST(UiView, EndEditingReachesTheWholeSubtree)
{
    auto root = makeView({});
    auto box = makeView({});
    auto a = std::make_shared<Field>();
    auto b = std::make_shared<Field>();
    b->refuses = true;
    root->addSubview(box);
    box->addSubview(a);
    box->addSubview(b);
    // a, earlier in the tree, still ends editing. The call returns false because b refuses.
    EXPECT_FALSE(root->endEditing(false));
    EXPECT_FALSE(a->editing);
    EXPECT_TRUE(b->editing);
    // Forcing overrides b's refusal, and the result is true.
    EXPECT_TRUE(root->endEditing(true));
    EXPECT_FALSE(b->editing);
}

TEST(UiView, WindowChangesAreReportedDownTheTree)
{
    auto window = std::make_shared<Window>();
    // A default window is 320 by 568 and stays hidden until makeKeyAndVisible.
    EXPECT_EQ(window->bounds().size(), (Size { 320, 568 }));
    EXPECT_TRUE(window->isHidden());
    window->makeKeyAndVisible();
    EXPECT_FALSE(window->isHidden());
    EXPECT_EQ(Window::keyWindow(), window);
    auto box = makeView({});
    auto watcher = std::make_shared<WindowWatcher>();
    box->addSubview(watcher);
    // The box has no window yet, so adding to it sends no notice.
    EXPECT_EQ(watcher->moves, 0);
    window->addSubview(box);
    // Reaching a window through an ancestor notifies the watcher once, and removing the box
    // notifies it again.
    EXPECT_EQ(watcher->moves, 1);
    EXPECT_EQ(watcher->window(), window);
    box->removeFromSuperview();
    EXPECT_EQ(watcher->moves, 2);
    EXPECT_EQ(watcher->window(), nullptr);
}

namespace {

// A view that builds its subviews in its constructor, as many widgets do.
class SelfBuildingView final : public platform::View {
public:
    // addSubview runs before any shared_ptr owns the new view. The test below still expects the
    // child to report this view as its superview.
    SelfBuildingView()
    {
        m_child = std::make_shared<platform::View>(platform::Rect { 10, 20, 30, 40 });
        addSubview(m_child);
    }
    std::shared_ptr<platform::View> m_child;
};

}

TEST(UiView, SubviewsAddedInAConstructorKnowTheirSuperview)
{
    auto parent = std::make_shared<SelfBuildingView>();
    parent->setFrame({ 100, 100, 200, 200 });
    auto child = parent->m_child;
    EXPECT_EQ(child->superview(), parent);
    // With no window, the top of the tree is the parent itself. The result is therefore in the
    // parent's coordinates: the child's x of 10, without the parent's 100.
    EXPECT_EQ(child->convertPointTo({ 0, 0 }, nullptr).x, 10);

    // A child that outlives its superview forgets it.
    parent.reset();
    // The child keeps only a weak link to its superview, so it becomes null once the parent is
    // freed.
    EXPECT_EQ(child->superview(), nullptr);
}
