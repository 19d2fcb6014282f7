#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/ui/view/LayoutConstraint.h"
#include "platform/ui/view/Transform.h"
#include "platform/ui/window/Window.h"

#include <cmath>

using namespace platform::ui;

namespace {

std::vector<const Layer*> sublayerOrder(const View& view)
{
    std::vector<const Layer*> order;
    for (const auto& layer : view.layer()->sublayers())
        order.push_back(layer.get());
    return order;
}

bool near(const QPointF& a, const QPointF& b)
{
    return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9;
}

class CountingView : public View {
public:
    using View::View;
    void layoutSubviews() override { ++layouts; }
    int layouts = 0;
};

} // namespace

TEST(ViewGeometry, FrameBoundsCentreAndTransformAgree)
{
    View view(QRectF(10, 20, 100, 50));
    EXPECT_EQ(view.bounds(), QRectF(0, 0, 100, 50));
    EXPECT_EQ(view.center(), QPointF(60, 45));

    view.setCenter(QPointF(100, 100));
    EXPECT_EQ(view.frame(), QRectF(50, 75, 100, 50));

    // The transform acts about the centre: scaling keeps the centre, the frame is its box.
    view.setTransform(scaleTransform(2, 2));
    EXPECT_EQ(view.frame(), QRectF(0, 50, 200, 100));
    EXPECT_EQ(view.bounds(), QRectF(0, 0, 100, 50));

    // A scale followed by a translation: the translation is not scaled.
    view.setTransform(scaleTransform(0.5, 0.5) * translationTransform(10, 0));
    EXPECT_EQ(view.frame(), QRectF(85, 87.5, 50, 25));

    view.setTransform(rotationTransform(M_PI / 2));
    const QRectF turned = view.frame();
    EXPECT_NEAR(turned.width(), 50, 1e-9);
    EXPECT_NEAR(turned.height(), 100, 1e-9);

    view.setTransform(QTransform());
    view.setBounds(QRectF(0, 0, 20, 20));
    EXPECT_EQ(view.frame(), QRectF(90, 90, 20, 20)) << "new bounds keep the centre";
}

TEST(ViewGeometry, PointsAndRectanglesConvertBetweenViews)
{
    auto window = std::make_shared<Window>(QSizeF(400, 300));
    auto panel = std::make_shared<View>(QRectF(100, 50, 200, 200));
    auto inner = std::make_shared<View>(QRectF(10, 10, 50, 50));
    window->addSubview(panel);
    panel->addSubview(inner);

    EXPECT_EQ(inner->convertPointToView(QPointF(0, 0), nullptr), QPointF(110, 60));
    EXPECT_EQ(inner->convertPointFromView(QPointF(110, 60), nullptr), QPointF(0, 0));
    EXPECT_EQ(inner->convertRectToView(inner->bounds(), panel.get()), QRectF(10, 10, 50, 50));

    panel->setTransform(scaleTransform(2, 2));  // about the panel's centre (200, 150)
    EXPECT_TRUE(near(inner->convertPointToView(QPointF(0, 0), nullptr), QPointF(20, -30)));
    EXPECT_TRUE(near(panel->convertPointFromView(QPointF(20, -30), nullptr), QPointF(10, 10)));
    auto sibling = std::make_shared<View>(QRectF(0, 0, 10, 10));
    window->addSubview(sibling);
    EXPECT_TRUE(near(inner->convertPointToView(QPointF(0, 0), sibling.get()), QPointF(20, -30)));
}

TEST(ViewHierarchy, SubviewOrderAndLayerOrderStayTogether)
{
    View parent(QRectF(0, 0, 100, 100));
    auto a = std::make_shared<View>(), b = std::make_shared<View>(), c = std::make_shared<View>();
    parent.addSubview(a);
    auto plain = Layer::make();  // a layer of the view's own, among the subviews' layers
    parent.layer()->addSublayer(plain);
    parent.addSubview(c);
    parent.insertSubviewBelow(b, c.get());
    EXPECT_EQ(parent.subviews(), (std::vector<std::shared_ptr<View>>{a, b, c}));
    EXPECT_EQ(sublayerOrder(parent), (std::vector<const Layer*>{a->layer().get(), plain.get(), b->layer().get(), c->layer().get()}));

    parent.bringSubviewToFront(a.get());
    EXPECT_EQ(parent.subviews(), (std::vector<std::shared_ptr<View>>{b, c, a}));
    EXPECT_EQ(parent.layer()->sublayers().back().get(), a->layer().get());
    parent.sendSubviewToBack(c.get());
    EXPECT_EQ(parent.subviews(), (std::vector<std::shared_ptr<View>>{c, b, a}));
    EXPECT_EQ(parent.layer()->sublayers().front().get(), c->layer().get());
    parent.insertSubviewAbove(c, b.get());
    EXPECT_EQ(parent.subviews(), (std::vector<std::shared_ptr<View>>{b, c, a}));

    b->removeFromSuperview();
    EXPECT_EQ(b->layer()->superlayer(), nullptr);
    EXPECT_EQ(parent.layer()->sublayers().size(), 3u);

    c->setTag(7);
    auto deep = std::make_shared<View>();
    deep->setTag(9);
    deep->setAccessibilityIdentifier("deep");
    c->addSubview(deep);
    EXPECT_EQ(parent.viewWithTag(9), deep);
    EXPECT_EQ(parent.viewWithTag(7), c);
    EXPECT_EQ(parent.viewWithTag(42), nullptr);
    EXPECT_EQ(parent.viewWithAccessibilityIdentifier("deep"), deep);
}

TEST(ViewHierarchy, LayersAreFoundByNameAndKeepOneOfEachWhenReplaced)
{
    View picture(QRectF(0, 0, 100, 60));
    auto addNamed = [&](const QString& name) {
        if (auto old = picture.layer()->sublayerNamed(name))
            old->removeFromSuperlayer();
        auto layer = Layer::make();
        layer->setName(name);
        picture.layer()->addSublayer(layer);
        return layer;
    };
    addNamed("gradientBottom");
    auto second = addNamed("gradientBottom");
    addNamed("darkLayer");
    EXPECT_EQ(picture.layer()->sublayers().size(), 2u);
    EXPECT_EQ(picture.layer()->sublayerNamed("gradientBottom"), second);
    EXPECT_EQ(picture.layer()->sublayerNamed("none"), nullptr);
}

TEST(ViewLayout, ConstraintsMarkTheirViewAndTheWindowLaysOutOnTheNextTurn)
{
    TestLoop loop;
    auto window = std::make_shared<Window>(QSizeF(400, 300));
    auto view = std::make_shared<CountingView>(QRectF(0, 0, 100, 100));
    window->addSubview(view);
    loop.drainPosted();
    EXPECT_EQ(view->layouts, 1) << "laid out once on entering the window";

    auto width = LayoutConstraint::make("width", 10, 0.5);
    view->addConstraint(width);
    EXPECT_EQ(view->constraintNamed("width"), width);
    EXPECT_EQ(width->valueFor(200), 110);
    loop.drainPosted();
    EXPECT_EQ(view->layouts, 2);

    width->setConstant(20);
    width->setMultiplier(1);
    width->setActive(false);
    EXPECT_EQ(width->valueFor(200, -1), -1) << "an inactive constraint gives the fallback";
    loop.drainPosted();
    EXPECT_EQ(view->layouts, 3) << "several changes, one layout";

    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 3) << "nothing marked, nothing done";
    view->setFrame(QRectF(0, 0, 150, 100));
    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 4) << "a new size marks the view";
    view->setFrame(QRectF(10, 0, 150, 100));
    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 4) << "moving does not";
}

TEST(ViewLayout, AutoresizingSubviewsFollowTheirSuperview)
{
    View parent(QRectF(0, 0, 200, 100));
    auto filling = std::make_shared<View>(QRectF(0, 0, 200, 100));
    filling->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    auto pinnedRight = std::make_shared<View>(QRectF(150, 10, 40, 20));
    pinnedRight->setAutoresizingMask(Autoresizing::FlexibleLeftMargin);
    auto fixed = std::make_shared<View>(QRectF(10, 10, 40, 20));
    parent.addSubview(filling);
    parent.addSubview(pinnedRight);
    parent.addSubview(fixed);

    parent.setFrame(QRectF(0, 0, 300, 150));
    EXPECT_EQ(filling->frame(), QRectF(0, 0, 300, 150));
    EXPECT_EQ(pinnedRight->frame(), QRectF(250, 10, 40, 20));
    EXPECT_EQ(fixed->frame(), QRectF(10, 10, 40, 20));
}

TEST(ViewAppearance, TintIsInheritedUntilAViewSetsItsOwn)
{
    View parent;
    auto childPtr = std::make_shared<View>();
    parent.addSubview(childPtr);
    EXPECT_EQ(childPtr->tintColor(), QColor(0, 122, 255));
    parent.setTintColor(Qt::red);
    EXPECT_EQ(childPtr->tintColor(), QColor(Qt::red));
    childPtr->setTintColor(Qt::green);
    EXPECT_EQ(childPtr->tintColor(), QColor(Qt::green));
}
