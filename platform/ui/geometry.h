#pragma once

// Points, sizes, rectangles, insets and affine transforms in points, as 64-bit floating point.

#include <algorithm>
#include <cmath>

namespace platform {

// Rounds a value through single precision, for layouts that the app computes in 32-bit floats.
inline double toSingle(double value) { return static_cast<double>(static_cast<float>(value)); }

inline bool nearlyEqual(double a, double b, double tolerance = 1e-9) { return std::fabs(a - b) <= tolerance; }

struct Point {
    double x { 0 };
    double y { 0 };

    Point operator+(Point other) const { return { x + other.x, y + other.y }; }
    Point operator-(Point other) const { return { x - other.x, y - other.y }; }
    bool operator==(const Point&) const = default;
    Point toSingle() const { return { platform::toSingle(x), platform::toSingle(y) }; }
};

struct Size {
    double width { 0 };
    double height { 0 };

    bool operator==(const Size&) const = default;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    Size toSingle() const { return { platform::toSingle(width), platform::toSingle(height) }; }
    // Each side taken up to the next whole point.
    Size ceiled() const { return { std::ceil(width), std::ceil(height) }; }
};

struct EdgeInsets {
    double top { 0 };
    double left { 0 };
    double bottom { 0 };
    double right { 0 };

    bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    double x { 0 };
    double y { 0 };
    double width { 0 };
    double height { 0 };

    Rect() = default;
    Rect(double x_, double y_, double width_, double height_)
        : x(x_)
        , y(y_)
        , width(width_)
        , height(height_)
    {
    }
    Rect(Point origin, Size size)
        : Rect(origin.x, origin.y, size.width, size.height)
    {
    }

    bool operator==(const Rect&) const = default;

    Point origin() const { return { x, y }; }
    Size size() const { return { width, height }; }
    void setOrigin(Point p) { x = p.x, y = p.y; }
    void setSize(Size s) { width = s.width, height = s.height; }

    // The same rectangle with non-negative width and height.
    Rect standardized() const
    {
        Rect r = *this;
        if (r.width < 0) {
            r.x += r.width;
            r.width = -r.width;
        }
        if (r.height < 0) {
            r.y += r.height;
            r.height = -r.height;
        }
        return r;
    }

    double minX() const { return std::min(x, x + width); }
    double maxX() const { return std::max(x, x + width); }
    double midX() const { return x + width / 2; }
    double minY() const { return std::min(y, y + height); }
    double maxY() const { return std::max(y, y + height); }
    double midY() const { return y + height / 2; }
    Point center() const { return { midX(), midY() }; }

    bool isEmpty() const { return width == 0 || height == 0; }

    // Half-open on the far edges, as the platform tests points.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool contains(const Rect& r) const
    {
        return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
    }
    bool intersects(const Rect& r) const
    {
        return !isEmpty() && !r.isEmpty() && r.minX() < maxX() && minX() < r.maxX() && r.minY() < maxY()
            && minY() < r.maxY();
    }
    // The common part; an empty rectangle at the origin when there is none.
    Rect intersection(const Rect& r) const
    {
        if (!intersects(r))
            return {};
        double x0 = std::max(minX(), r.minX());
        double y0 = std::max(minY(), r.minY());
        return { x0, y0, std::min(maxX(), r.maxX()) - x0, std::min(maxY(), r.maxY()) - y0 };
    }
    // The smallest rectangle holding both; an empty rectangle counts for nothing.
    Rect united(const Rect& r) const
    {
        if (isEmpty())
            return r.standardized();
        if (r.isEmpty())
            return standardized();
        double x0 = std::min(minX(), r.minX());
        double y0 = std::min(minY(), r.minY());
        return { x0, y0, std::max(maxX(), r.maxX()) - x0, std::max(maxY(), r.maxY()) - y0 };
    }
    Rect insetBy(double dx, double dy) const { return { x + dx, y + dy, width - 2 * dx, height - 2 * dy }; }
    Rect insetBy(const EdgeInsets& e) const
    {
        return { x + e.left, y + e.top, width - e.left - e.right, height - e.top - e.bottom };
    }
    Rect offsetBy(double dx, double dy) const { return { x + dx, y + dy, width, height }; }
    // The smallest rectangle on whole points that holds this one.
    Rect integral() const
    {
        Rect r = standardized();
        double x0 = std::floor(r.x);
        double y0 = std::floor(r.y);
        return { x0, y0, std::ceil(r.x + r.width) - x0, std::ceil(r.y + r.height) - y0 };
    }
    Rect toSingle() const
    {
        return { platform::toSingle(x), platform::toSingle(y), platform::toSingle(width), platform::toSingle(height) };
    }
};

// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    double a { 1 };
    double b { 0 };
    double c { 0 };
    double d { 1 };
    double tx { 0 };
    double ty { 0 };

    bool operator==(const AffineTransform&) const = default;

    static AffineTransform identity() { return {}; }
    static AffineTransform makeScale(double sx, double sy) { return { sx, 0, 0, sy, 0, 0 }; }
    static AffineTransform makeTranslation(double dx, double dy) { return { 1, 0, 0, 1, dx, dy }; }
    static AffineTransform makeRotation(double radians)
    {
        double cs = std::cos(radians);
        double sn = std::sin(radians);
        return { cs, sn, -sn, cs, 0, 0 };
    }

    bool isIdentity() const { return *this == AffineTransform {}; }

    // This transform followed by `other`.
    AffineTransform concat(const AffineTransform& o) const
    {
        return { a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx,
            tx * o.b + ty * o.d + o.ty };
    }
    // The scale, rotation or translation applied before this transform, as the platform's helpers do.
    AffineTransform scaled(double sx, double sy) const { return makeScale(sx, sy).concat(*this); }
    AffineTransform rotated(double radians) const { return makeRotation(radians).concat(*this); }
    AffineTransform translated(double dx, double dy) const { return makeTranslation(dx, dy).concat(*this); }

    Point apply(Point p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty }; }
    Size apply(Size s) const { return { a * s.width + c * s.height, b * s.width + d * s.height }; }
    // The bounding box of the transformed corners.
    Rect apply(const Rect& r) const
    {
        Rect s = r.standardized();
        Point p[4] = { apply(Point { s.minX(), s.minY() }), apply(Point { s.maxX(), s.minY() }),
            apply(Point { s.minX(), s.maxY() }), apply(Point { s.maxX(), s.maxY() }) };
        double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (auto& q : p) {
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
        return { x0, y0, x1 - x0, y1 - y0 };
    }

    double determinant() const { return a * d - b * c; }
    // The inverse; a transform that cannot be inverted comes back unchanged, as on the platform.
    AffineTransform inverted() const
    {
        double det = determinant();
        if (det == 0)
            return *this;
        return { d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det };
    }
};

}
