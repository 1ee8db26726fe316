#include "platform/ui/color.h"
#include "platform/ui/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

void expectRect(const Rect& r, double x, double y, double w, double h)
{
    EXPECT_NEAR(r.x, x, 1e-9);
    EXPECT_NEAR(r.y, y, 1e-9);
    EXPECT_NEAR(r.width, w, 1e-9);
    EXPECT_NEAR(r.height, h, 1e-9);
}

}

TEST(UiGeometry, RectEdgesAndContainment)
{
    Rect r { 10, 20, 100, 50 };
    EXPECT_EQ(r.minX(), 10);
    EXPECT_EQ(r.maxX(), 110);
    EXPECT_EQ(r.midX(), 60);
    EXPECT_EQ(r.midY(), 45);
    EXPECT_TRUE(r.contains(Point { 10, 20 }));
    // The far edges are outside, as the platform tests points.
    EXPECT_FALSE(r.contains(Point { 110, 45 }));
    EXPECT_FALSE(r.contains(Point { 60, 70 }));
    EXPECT_TRUE(r.contains(Rect { 20, 30, 10, 10 }));
    // A negative size covers the same area as its standardised form.
    expectRect(Rect { 110, 70, -100, -50 }.standardized(), 10, 20, 100, 50);
}

TEST(UiGeometry, IntersectUniteInsetIntegral)
{
    Rect a { 0, 0, 100, 100 };
    Rect b { 50, 60, 100, 100 };
    EXPECT_TRUE(a.intersects(b));
    expectRect(a.intersection(b), 50, 60, 50, 40);
    // Touching edges do not intersect.
    EXPECT_FALSE(a.intersects(Rect { 100, 0, 10, 10 }));
    expectRect(a.intersection(Rect { 200, 0, 10, 10 }), 0, 0, 0, 0);
    expectRect(a.united(b), 0, 0, 150, 160);
    expectRect(Rect {}.united(b), 50, 60, 100, 100);
    expectRect(a.insetBy(10, 5), 10, 5, 80, 90);
    expectRect(a.insetBy(EdgeInsets { 1, 2, 3, 4 }), 2, 1, 94, 96);
    expectRect(a.offsetBy(-5, 7), -5, 7, 100, 100);
    expectRect(Rect { 0.5, 1.2, 10.1, 3.3 }.integral(), 0, 1, 11, 4);
}

TEST(UiGeometry, SinglePrecisionRounding)
{
    EXPECT_EQ(toSingle(0.1), static_cast<double>(0.1f));
    EXPECT_NE(toSingle(0.1), 0.1);
    Rect r = Rect { 0.1, 0.2, 320 * 1.171875, 1.29375 }.toSingle();
    EXPECT_EQ(r.width, 375.0);
    EXPECT_EQ(r.height, static_cast<double>(1.29375f));
}

TEST(UiGeometry, TransformsComposeInPlatformOrder)
{
    // Scale after translate: the helpers put the new step before the existing transform.
    AffineTransform t = AffineTransform::makeTranslation(10, 0).scaled(2, 3);
    Point p = t.apply(Point { 1, 1 });
    EXPECT_DOUBLE_EQ(p.x, 12);
    EXPECT_DOUBLE_EQ(p.y, 3);

    AffineTransform r = AffineTransform::makeRotation(std::acos(-1.0) / 2);
    Point q = r.apply(Point { 1, 0 });
    EXPECT_NEAR(q.x, 0, 1e-12);
    EXPECT_NEAR(q.y, 1, 1e-12);

    AffineTransform m = AffineTransform::makeRotation(0.314).scaled(1.5, 0.5).translated(3, -4);
    Point back = m.inverted().apply(m.apply(Point { 7, 9 }));
    EXPECT_NEAR(back.x, 7, 1e-9);
    EXPECT_NEAR(back.y, 9, 1e-9);
    AffineTransform one = m.concat(m.inverted());
    EXPECT_NEAR(one.a, 1, 1e-12);
    EXPECT_NEAR(one.b, 0, 1e-12);
    EXPECT_NEAR(one.tx, 0, 1e-12);
    EXPECT_NEAR(one.ty, 0, 1e-12);

    // A rectangle under rotation maps to the bounding box of its corners.
    expectRect(AffineTransform::makeRotation(std::acos(-1.0)).apply(Rect { 0, 0, 10, 20 }), -10, -20, 10, 20);
    // A transform that cannot be inverted stays as it is.
    AffineTransform flat = AffineTransform::makeScale(0, 1);
    EXPECT_EQ(flat.inverted(), flat);
}

TEST(UiColor, FactoriesAndNamedColours)
{
    EXPECT_EQ(Color::rgb255(255, 0, 51), Color::rgb(1, 0, 0.2));
    EXPECT_EQ(Color::white(0.5, 0.3), (Color { 0.5, 0.5, 0.5, 0.3 }));
    EXPECT_EQ(Color::gray(), Color::white(0.5, 1));
    EXPECT_TRUE(Color::lightGray().nearlyEquals(Color::white(2.0 / 3, 1)));
    EXPECT_TRUE(Color::darkGray().nearlyEquals(Color::white(1.0 / 3, 1)));
    EXPECT_TRUE(Color::clear().isClear());
    // Channels that went through single precision still compare equal within the tolerance.
    Color single { static_cast<float>(240.0f / 255.0f), static_cast<float>(40.0f / 255.0f), 150.0f / 255.0f, 1 };
    EXPECT_NE(single, Color::rgb255(240, 40, 150));
    EXPECT_TRUE(single.nearlyEquals(Color::rgb255(240, 40, 150)));
    EXPECT_FALSE(single.nearlyEquals(Color::rgb255(241, 40, 150)));
}
