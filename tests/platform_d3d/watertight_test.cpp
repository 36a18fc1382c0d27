// watertight_test.cpp -- a mesh seen through the editor's projection covers every pixel it hits exactly once
//
// A property that needs no reference picture: a jittered grid on the plane
// y = 0, seen from just above it, so that the near plane and the guard band
// cut many of its triangles; each cell split along either diagonal, each
// triangle in either winding; drawn with additive blending (source times
// its alpha, which is nearly 1, plus the target), without depth test or
// culling. A pixel covered once shows one level of blue, twice two, not at
// all none. The part of the grid in front of the near plane, a convex
// polygon, is projected to the screen: a pixel whose centre lies half a
// pixel or more inside it must be covered exactly once, one half a pixel or
// more outside it not at all; the band between, and the pixels around
// triangles so thin that snapping may turn them over, are left alone. The
// 40 grids of the ordinary run have some 33,000 triangles, 1,300 of them cut
// by the near plane and 3,400 reaching past the guard band.
//
// Settings (environment): QM_PROPERTY_CASES=N meshes (default 40, fewer under
// the sanitizers), QM_PROPERTY_SEED=S the first one's seed (default 1).
#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "canvas.h"
#include "seeded_rng.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr uint64_t kDefaultMeshes = 8;
#else
constexpr uint64_t kDefaultMeshes = 40;
#endif
constexpr int kMaxReports = 5;

struct Vec {
    double x, y, z;
};
Vec operator+(Vec a, Vec b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator*(double s, Vec a)
{
    return {s * a.x, s * a.y, s * a.z};
}
double Dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The camera and the grid of one case.
struct Mesh {
    uint64_t seed;
    int width, height;
    Vec eye, right, up, forward;
    double x0, x1, z0, z1; // the grid's outline on the plane
    int columns, rows;
    std::vector<ColorVertex> triangles;

    std::string Describe() const
    {
        std::ostringstream o;
        o << "seed " << seed << ": target " << width << "x" << height << ", eye " << eye.y
          << " above the plane looking along (" << forward.x << ", " << forward.y << ", " << forward.z << "), grid "
          << columns << "x" << rows << " over x " << x0 << ".." << x1 << ", z " << z0 << ".." << z1
          << " around the eye";
        return o.str();
    }

    using Point = std::pair<double, double>;

    // The part of a convex polygon on the plane (world corners, in order) in
    // front of the near plane (view depth 1), on the screen: its corners in
    // pixel units (centres at integers), turning so that the inside lies to
    // the left of each edge as the rows run down; none when the near plane
    // cuts it all away. Convex on the plane, it stays convex on the screen.
    std::vector<Point> OnScreen(const std::vector<Vec>& corners) const
    {
        std::vector<Vec> view, cut; // view-space x, y, z
        for (const Vec& c : corners) {
            const Vec d = c + (-1.0) * eye;
            view.push_back({Dot(d, right), Dot(d, up), Dot(d, forward)});
        }
        for (size_t i = 0; i < view.size(); ++i) {
            const Vec a = view[i], b = view[(i + 1) % view.size()];
            if (a.z >= 1.0) cut.push_back(a);
            if ((a.z >= 1.0) != (b.z >= 1.0)) cut.push_back(a + ((1.0 - a.z) / (b.z - a.z)) * (b + (-1.0) * a));
        }
        std::vector<Point> screen;
        for (const Vec& v : cut)
            screen.push_back(
                {(1.0 + 2.0 * v.x / v.z) * width / 2.0, (1.0 - 2.0 * width / height * v.y / v.z) * height / 2.0});
        double area = 0;
        for (size_t i = 0; i < screen.size(); ++i) {
            const auto [ax, ay] = screen[i];
            const auto [bx, by] = screen[(i + 1) % screen.size()];
            area += ax * by - bx * ay;
        }
        if (area < 0) std::reverse(screen.begin(), screen.end());
        if (screen.size() < 3) screen.clear();
        return screen;
    }

    // The signed distance of (px, py) from the line a-b, positive to its left.
    static double Inward(Point a, Point b, double px, double py)
    {
        const double ex = b.first - a.first, ey = b.second - a.second, length = std::hypot(ex, ey);
        return length == 0 ? 0 : (ex * (py - a.second) - ey * (px - a.first)) / length;
    }

    std::vector<Point> outline;     // the grid's, on the screen
    std::vector<uint8_t> uncertain; // per pixel: near a triangle that snapping may turn over

    // Every triangle's corners snap to 1/16 pixel: one thinner than a quarter
    // pixel on the screen (a corner within that of the line through the two
    // next to it) may turn over and overlap its neighbour, as it would on any
    // rasterizer, so the pixels around it are left alone.
    void Project()
    {
        outline = OnScreen({{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}});
        uncertain.assign((size_t)width * height, 0);
        for (size_t t = 0; t < triangles.size(); t += 3) {
            std::vector<Vec> corners;
            for (size_t k = t; k < t + 3; ++k) corners.push_back({triangles[k].x, triangles[k].y, triangles[k].z});
            const std::vector<Point> p = OnScreen(corners);
            bool thin = false;
            for (size_t i = 0; i < p.size(); ++i) {
                const Point before = p[(i + p.size() - 1) % p.size()], after = p[(i + 1) % p.size()];
                thin |= std::fabs(Inward(before, after, p[i].first, p[i].second)) < 0.25;
            }
            if (!thin) continue;
            double left = 1e30, top = 1e30, rightmost = -1e30, bottom = -1e30;
            for (const auto& [x, y] : p) {
                left = std::min(left, x);
                rightmost = std::max(rightmost, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            const int xa = (int)std::max(0.0, std::floor(left) - 1),
                      xb = (int)std::min(width - 1.0, std::ceil(rightmost) + 1);
            const int ya = (int)std::max(0.0, std::floor(top) - 1),
                      yb = (int)std::min(height - 1.0, std::ceil(bottom) + 1);
            for (int y = ya; y <= yb; ++y)
                for (int x = xa; x <= xb; ++x) uncertain[(size_t)y * width + x] = 1;
        }
    }

    // +1 when pixel (px, py) lies at least `margin` pixels inside the grid's
    // outline, -1 when at least that far outside, 0 nearer to it or near a
    // triangle that may turn over.
    int Side(int px, int py, double margin) const
    {
        if (uncertain[(size_t)py * width + px]) return 0;
        if (outline.empty()) return -1;
        double inside = 1e30, outside = -1e30; // the least and most distance past an edge's line
        for (size_t i = 0; i < outline.size(); ++i) {
            const double inward = Inward(outline[i], outline[(i + 1) % outline.size()], px, py);
            inside = std::min(inside, inward);
            outside = std::max(outside, -inward);
        }
        if (inside >= margin) return 1;
        return outside >= margin ? -1 : 0;
    }
};

Mesh MakeMesh(uint64_t seed)
{
    Rng r(seed);
    Mesh m;
    m.seed = seed;
    m.width = r.Pick({160, 200, 97, 256});
    m.height = m.width * 3 / 4 + r.I(-5, 5);
    const double yaw = r.F(0, 6.2831853), pitch = r.F(-0.1, 0.7); // looking down by up to 40 degrees
    m.eye = {0.0, r.LogF(0.02, 2.0), 0.0};
    m.forward = {std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
    m.right = {std::cos(yaw), 0.0, -std::sin(yaw)};
    m.up = {m.forward.y * m.right.z - m.forward.z * m.right.y, m.forward.z * m.right.x - m.forward.x * m.right.z,
            m.forward.x * m.right.y - m.forward.y * m.right.x};
    m.x0 = -r.LogF(0.5, 60.0);
    m.x1 = r.LogF(0.5, 60.0);
    m.z0 = -r.LogF(0.5, 60.0);
    m.z1 = r.LogF(0.5, 60.0);
    m.columns = r.I(2, 40);
    m.rows = r.I(2, 40);
    // Inner vertices move by up to 0.2 of a cell, so that every cell stays
    // convex and either diagonal splits it; the outline stays straight.
    const double cw = (m.x1 - m.x0) / m.columns, ch = (m.z1 - m.z0) / m.rows;
    std::vector<ColorVertex> grid;
    for (int j = 0; j <= m.rows; ++j)
        for (int i = 0; i <= m.columns; ++i) {
            const bool inner = i > 0 && i < m.columns && j > 0 && j < m.rows;
            const double x = m.x0 + cw * (i + (inner ? r.F(-0.2, 0.2) : 0.0));
            const double z = m.z0 + ch * (j + (inner ? r.F(-0.2, 0.2) : 0.0));
            // One level of blue, nearly opaque: blended by its alpha, it still adds one level.
            grid.push_back({(float)x, 0.0f, (float)z, (DWORD)r.I(0xF0, 0xFF) << 24 | 0x08});
        }
    auto at = [&](int i, int j) { return grid[(size_t)j * (m.columns + 1) + i]; };
    auto add = [&](ColorVertex a, ColorVertex b, ColorVertex c) {
        if (r.Chance(0.5)) std::swap(b, c); // either winding
        const int turn = r.I(0, 2);         // any vertex first
        const ColorVertex t[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) m.triangles.push_back(t[(k + turn) % 3]);
    };
    for (int j = 0; j < m.rows; ++j)
        for (int i = 0; i < m.columns; ++i) {
            const ColorVertex a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            if (r.Chance(0.5)) {
                add(a, b, c);
                add(a, c, d);
            } else {
                add(a, b, d);
                add(b, c, d);
            }
        }
    m.Project();
    return m;
}

class Watertight : public EveryFamily {};

TEST_P(Watertight, AGridSeenFromJustAboveCoversEachPixelItHitsOnce)
{
    const uint64_t count = Setting("QM_PROPERTY_CASES", kDefaultMeshes);
    const uint64_t first = Setting("QM_PROPERTY_SEED", 1);
    const auto start = std::chrono::steady_clock::now();
    int reports = 0;
    uint64_t inside = 0, outside = 0;
    for (uint64_t seed = first; seed < first + count && reports < kMaxReports; ++seed) {
        const Mesh m = MakeMesh(seed);
        Canvas cv(m.width, m.height);
        // The editor's projection: near plane at 1, no far plane, square pixels.
        D3DMATRIX projection{};
        projection._11 = 2.0f;
        projection._22 = 2.0f * (float)m.width / (float)m.height;
        projection._33 = projection._34 = 1.0f;
        projection._43 = -1.0f;
        D3DMATRIX view{};
        const Vec axes[3] = {m.right, m.up, m.forward};
        for (int c = 0; c < 3; ++c) {
            (&view._11)[c] = (float)axes[c].x;
            (&view._21)[c] = (float)axes[c].y;
            (&view._31)[c] = (float)axes[c].z;
            (&view._41)[c] = (float)-Dot(m.eye, axes[c]);
        }
        view._44 = 1.0f;
        ASSERT_EQ(cv.device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection), D3D_OK);
        ASSERT_EQ(cv.device->SetTransform(D3DTRANSFORMSTATE_VIEW, &view), D3D_OK);
        cv.Set(D3DRENDERSTATE_ZENABLE, FALSE);
        cv.Set(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
        cv.Set(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        cv.Set(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
        cv.ClearAll(0);
        ASSERT_EQ(cv.Triangles(m.triangles), D3D_OK);

        std::ostringstream failures;
        int wrong = 0;
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                const int side = m.Side(x, y, 0.5);
                if (side == 0) continue;
                const int expected = side > 0 ? 1 : 0;
                (expected ? inside : outside) += 1;
                const int covered = cv.At(x, y); // the blue level: the times drawn, in a black picture
                if (covered == expected) continue;
                if (++wrong <= 3)
                    failures << " (" << x << ", " << y << ") drawn " << covered << " times where "
                             << (expected ? "once" : "never") << " was right;";
            }
        if (wrong) {
            ADD_FAILURE() << wrong << " pixels wrong:" << failures.str() << "\n  " << m.Describe()
                          << "\n  replay: QM_PROPERTY_SEED=" << seed
                          << " QM_PROPERTY_CASES=1 platform_d3d_test --gtest_filter='*Watertight*'";
            ++reports;
        }
    }
    // Both kinds of pixel must come up often, or the cases test nothing.
    EXPECT_GT(inside, count * 1000);
    EXPECT_GT(outside, count * 1000);
    printf("watertight: %llu meshes from seed %llu, %llu pixels inside, %llu outside, %.1f s\n",
           (unsigned long long)count, (unsigned long long)first, (unsigned long long)inside,
           (unsigned long long)outside,
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

INSTANTIATE_EVERY_FAMILY(Watertight);

} // namespace
