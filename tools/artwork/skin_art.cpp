// skin_art: draws the main window's pictures and the program icons of Velloren.
//
//   skin_art <output folder>
//
// Writes skin.png, toolbar.png, about_tile.png, close_tile.png, the seven button glyphs
// (btn_*.png), icon_eyes.png and icons/velloren-{16,32,48,256}.png into the folder.
// Everything is computed from fixed geometry (no randomness), so every run gives the same
// pictures. Only QtGui is used; run it with QT_QPA_PLATFORM=offscreen.

#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRadialGradient>
#include <QRectF>
#include <QString>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Small colour and geometry helpers

const QColor kGround(0x42, 0x42, 0xFF); // flat bright blue ground, cut away by the region
const QColor kNavy(0x08, 0x08, 0x8C);   // the panel
const QColor kTurq(0x00, 0xCE, 0xCE);   // title strip body
const QColor kTurqLight(0x39, 0xEF, 0xEF);
const QColor kTileBlue(0x00, 0x00, 0xC6); // button face
const QColor kTileBorder(0x29, 0x29, 0xC6);
const QColor kMint(0x6B, 0xFF, 0xC6);
// Key colour of the transparent pixels of the glyphs (alpha 0); no drawn pixel uses it.
const QRgb kGlyphKey = qRgba(0xFF, 0x00, 0xFF, 0x00);

double clamp01(double v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

double smoothstep(double e0, double e1, double x)
{
    const double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

QColor mix(const QColor &a, const QColor &b, double t)
{
    t = clamp01(t);
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                            a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

struct Stop
{
    double pos;
    QColor colour;
};

// Piecewise linear colour ramp over stops sorted by position.
QColor ramp(const std::vector<Stop> &stops, double t)
{
    if (t <= stops.front().pos)
        return stops.front().colour;
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].pos) {
            const double f = (t - stops[i - 1].pos) / (stops[i].pos - stops[i - 1].pos);
            return mix(stops[i - 1].colour, stops[i].colour, f);
        }
    }
    return stops.back().colour;
}

struct V3
{
    double x, y, z;
};

V3 norm(V3 v)
{
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}

double dot(V3 a, V3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// One light for all raised parts: from the upper left, in front of the screen.
const V3 kLight = norm({-1.0, -1.15, 1.1});
const V3 kHalf = norm({kLight.x, kLight.y, kLight.z + 1.0});

// Signed distance from p to a rounded rectangle (negative inside).
double sdRoundRect(QPointF p, QRectF r, double rad)
{
    const double cx = r.center().x(), cy = r.center().y();
    const double hx = r.width() / 2 - rad, hy = r.height() / 2 - rad;
    const double qx = std::fabs(p.x() - cx) - hx, qy = std::fabs(p.y() - cy) - hy;
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - rad;
}

// Pixel (x, y) lies in a Windows-style rounded rectangle region when its centre is inside
// (left, top, right, bottom with right and bottom exclusive, ellipse w x h).
bool inRoundRect(int x, int y, int l, int t, int r, int b, double ew, double eh)
{
    const double px = x + 0.5, py = y + 0.5;
    if (px < l || px >= r || py < t || py >= b)
        return false;
    const double rx = ew / 2, ry = eh / 2;
    double cx = px, cy = py;
    if (px < l + rx)
        cx = l + rx;
    else if (px > r - rx)
        cx = r - rx;
    if (py < t + ry)
        cy = t + ry;
    else if (py > b - ry)
        cy = b - ry;
    const double dx = (px - cx) / rx, dy = (py - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

bool save(const QImage &img, const QString &dir, const QString &name)
{
    const QString path = dir + QLatin1Char('/') + name;
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "skin_art: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The main window outline: union of three rounded rectangles (ShapeMainWindow)

bool inWindow(int x, int y)
{
    return inRoundRect(x, y, 375, 0, 800, 600, 50, 50) ||
           inRoundRect(x, y, 0, 100, 450, 400, 50, 50) ||
           inRoundRect(x, y, 200, 375, 450, 600, 50, 50);
}

// The outline of the union as lines and quarter arcs, for exact distances from inside.
struct Seg
{
    bool arc;
    QPointF a, b;  // line end points
    QPointF c;     // arc centre
    double r;      // arc radius
    double a0, a1; // arc angle range (radians, a0 < a1)
};

std::vector<Seg> outline()
{
    const double R = 25;
    const double pi = M_PI;
    auto line = [](double x0, double y0, double x1, double y1) {
        return Seg{false, QPointF(x0, y0), QPointF(x1, y1), QPointF(), 0, 0, 0};
    };
    auto arc = [R](double cx, double cy, double a0, double a1) {
        return Seg{true, QPointF(), QPointF(), QPointF(cx, cy), R, a0, a1};
    };
    // y grows downwards: angle -pi/2 points up.
    return {
        line(400, 0, 775, 0),     arc(775, 25, -pi / 2, 0),   line(800, 25, 800, 575),
        arc(775, 575, 0, pi / 2), line(775, 600, 225, 600),   arc(225, 575, pi / 2, pi),
        line(200, 575, 200, 400), line(200, 400, 25, 400),    arc(25, 375, pi / 2, pi),
        line(0, 375, 0, 125),     arc(25, 125, -pi, -pi / 2), line(25, 100, 375, 100),
        line(375, 100, 375, 25),  arc(400, 25, -pi, -pi / 2),
    };
}

// Nearest point of the outline to p.
QPointF nearestOnOutline(const std::vector<Seg> &segs, QPointF p, double *dist, bool *onArc)
{
    double best = 1e9;
    QPointF bestQ;
    *onArc = false;
    for (const Seg &s : segs) {
        QPointF q;
        if (!s.arc) {
            const QPointF ab = s.b - s.a;
            const double len2 = ab.x() * ab.x() + ab.y() * ab.y();
            double t = ((p.x() - s.a.x()) * ab.x() + (p.y() - s.a.y()) * ab.y()) / len2;
            t = std::clamp(t, 0.0, 1.0);
            q = s.a + ab * t;
        } else {
            double ang = std::atan2(p.y() - s.c.y(), p.x() - s.c.x());
            ang = std::clamp(ang, s.a0, s.a1);
            q = s.c + QPointF(std::cos(ang), std::sin(ang)) * s.r;
        }
        const double d = std::hypot(q.x() - p.x(), q.y() - p.y());
        if (d < best) {
            best = d;
            bestQ = q;
            *onArc = s.arc;
        }
    }
    *dist = best;
    return bestQ;
}

// ---------------------------------------------------------------------------------------------
// Shading ramps

// The blue tube around the panel: from black (facing away from the light) over navy and
// blue to light blue and pale lavender.
QColor blueTube(double lit)
{
    static const std::vector<Stop> stops = {
        {0.00, QColor(0x00, 0x00, 0x00)}, {0.12, QColor(0x02, 0x02, 0x30)},
        {0.28, QColor(0x10, 0x10, 0x8C)}, {0.45, QColor(0x30, 0x30, 0xE0)},
        {0.60, QColor(0x6E, 0x7C, 0xFF)}, {0.74, QColor(0xA8, 0xB4, 0xFF)},
        {0.86, QColor(0xD8, 0xD0, 0xFF)}, {1.00, QColor(0xF4, 0xF0, 0xFF)},
    };
    return ramp(stops, lit);
}

// The turquoise tube of the title strip.
QColor turqTube(double lit)
{
    static const std::vector<Stop> stops = {
        {0.00, QColor(0x00, 0x2E, 0x34)},
        {0.18, QColor(0x00, 0x5A, 0x63)},
        {0.38, QColor(0x00, 0x94, 0x9C)},
        {0.58, kTurq},
        {0.78, kTurqLight},
        {0.92, QColor(0x9C, 0xFF, 0xFF)},
        {1.00, QColor(0xD6, 0xFF, 0xFF)},
    };
    return ramp(stops, lit);
}

// Brightness of a surface normal under the common light: diffuse plus a soft ambient term.
double lighting(V3 n, double ambient = 0.18)
{
    const double diff = std::max(0.0, dot(n, kLight));
    return clamp01(ambient + (1 - ambient) * diff);
}

double specular(V3 n, double power)
{
    return std::pow(std::max(0.0, dot(n, kHalf)), power);
}

// Colour of a horizontal turquoise tube at row position t in [0, 1] (top to bottom), at a
// surface normal with horizontal component nx (used at the rounded ends).
QColor turqAt(double t, double nx = 0.0)
{
    const double s = 2 * t - 1; // -1 top, +1 bottom
    const double ny = s;
    const double nz = std::sqrt(std::max(0.0, 1 - s * s - nx * nx));
    const V3 n{nx, ny, nz};
    double lit = lighting(n, 0.25);
    // A second, narrower light band just above the middle: the tube's glassy reflection.
    lit += 0.18 * std::exp(-std::pow((t - 0.42) / 0.07, 2));
    QColor c = turqTube(clamp01(lit));
    const double sp = specular(n, 40);
    return mix(c, QColor(0xF0, 0xFF, 0xFF), 0.85 * sp);
}

// ---------------------------------------------------------------------------------------------
// skin.png 801 x 599

struct Well
{
    QRectF r;   // the control's rectangle
    double rad; // corner radius of the control's region
};

// The beds under the controls (positions from the main window's layout).
std::vector<Well> wells()
{
    return {
        // command buttons 33 x 25 (regions 35 x 25, ellipse 10 x 10)
        {QRectF(416, 24, 33, 25), 5},
        {QRectF(464, 24, 33, 25), 5},
        {QRectF(512, 24, 33, 25), 5},
        {QRectF(640, 24, 33, 25), 5},
        {QRectF(688, 24, 33, 25), 5},
        {QRectF(736, 24, 33, 25), 5},
        {QRectF(552, 56, 81, 25), 5},
        // browser controls and the playlist
        {QRectF(400, 88, 380, 21), 5},
        {QRectF(24, 120, 265, 19), 5},
        {QRectF(24, 153, 257, 216), 10},
        {QRectF(313, 121, 467, 248), 10},
        {QRectF(220, 384, 560, 193), 10},
    };
}

QImage drawSkin()
{
    const int W = 801, H = 599;
    QImage img(W, H, QImage::Format_RGB32);
    const std::vector<Seg> segs = outline();
    const std::vector<Well> beds = wells();
    const double tube = 8.0;   // width of the raised rim
    const double bedRows = 13; // rows 0..12: the turquoise bed of the title strip

    for (int y = 0; y < H; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < W; ++x) {
            if (!inWindow(x, y)) {
                line[x] = kGround.rgb();
                continue;
            }
            const QPointF p(x + 0.5, y + 0.5);
            double d = 0;
            bool convex = false;
            const QPointF q = nearestOnOutline(segs, p, &d, &convex);
            QPointF n2 = d > 1e-6 ? (q - p) / d : QPointF(0, -1); // outward

            // Panel: navy, a touch lighter towards the top, with a faint diagonal sheen.
            const double sheen = 0.5 + 0.5 * std::sin((x + y * 0.6) / 90.0);
            QColor c = mix(QColor(0x0B, 0x0B, 0x98), QColor(0x06, 0x06, 0x7E), y / 600.0);
            c = mix(c, QColor(0x10, 0x10, 0xA0), 0.18 * sheen);

            // Recessed wells under the controls.
            for (const Well &w : beds) {
                const QRectF outer = w.r.adjusted(-4, -4, 4, 4);
                const double sd = sdRoundRect(p, outer, w.rad + 4);
                if (sd > 2.0)
                    continue;
                if (sd > 0) {
                    // a thin light lip just outside the well
                    c = mix(c, QColor(0x26, 0x26, 0xC0), 0.45 * (1 - sd / 2.0));
                    continue;
                }
                // inner wall: outward normal of the well from the gradient of sd
                const double e = 0.5;
                const double gx = sdRoundRect(p + QPointF(e, 0), outer, w.rad + 4) -
                                  sdRoundRect(p - QPointF(e, 0), outer, w.rad + 4);
                const double gy = sdRoundRect(p + QPointF(0, e), outer, w.rad + 4) -
                                  sdRoundRect(p - QPointF(0, e), outer, w.rad + 4);
                const double gl = std::hypot(gx, gy);
                const double wx = gl > 0 ? gx / gl : 0, wy = gl > 0 ? gy / gl : 0;
                const double depth = -sd; // distance inside the well
                const QColor floor(0x03, 0x03, 0x52);
                if (depth < 3.0) {
                    // the wall faces inwards: lit when that faces the light (lower right)
                    const double facing = -(wx * kLight.x + wy * kLight.y) / 0.73;
                    const QColor wall =
                        facing > 0
                            ? mix(QColor(0x0A, 0x0A, 0x80), QColor(0x5A, 0x5A, 0xF0), facing)
                            : mix(QColor(0x0A, 0x0A, 0x80), QColor(0x00, 0x00, 0x18), -facing);
                    c = mix(wall, floor, smoothstep(1.5, 3.0, depth));
                } else {
                    c = floor;
                }
            }

            // Shadow of the rim onto the panel along the lit (upper and left) sides.
            if (d >= tube && d < tube + 5) {
                const double toLight = (n2.x() * kLight.x + n2.y() * kLight.y) / 0.73;
                if (toLight > 0)
                    c = mix(c, QColor(0x00, 0x00, 0x30), 0.55 * toLight * (1 - (d - tube) / 5));
            }

            // The raised rim: a tube of semicircular section following the outline.
            if (d < tube + 0.5) {
                const double s = 1 - 2 * std::min(d, tube) / tube; // +1 outer, -1 inner edge
                const double h = std::sqrt(std::max(0.0, 1 - s * s));
                const V3 n = norm({n2.x() * s, n2.y() * s, h});
                // which way this stretch of the rim faces: +1 upper left, -1 lower right
                const double face =
                    (n2.x() * kLight.x + n2.y() * kLight.y) / std::hypot(kLight.x, kLight.y);
                double lit = 0.5 * lighting(n, 0.1) + 0.5 * (0.5 + 0.5 * face);
                lit *= 0.55 + 0.45 * h; // the flanks of the tube fall off
                if (face < 0)
                    lit *= 1 + 0.75 * face; // lower and right: down to black
                else
                    lit += 0.04 * face * h;
                QColor rim = blueTube(clamp01(lit));
                // glints: tight highlights where the rim turns towards the light, strongest
                // on the convex corners that face the upper left
                const double corner = std::max(0.0, -n2.x()) * std::max(0.0, -n2.y()) * 2;
                const double sp = convex ? specular(n, 30) * std::pow(corner, 4) : 0.0;
                rim = mix(rim, QColor(0xFF, 0xFF, 0xFF), std::min(1.0, 2.5 * sp));
                // a fine dark seam between rim and panel
                const double seam =
                    smoothstep(tube - 1.2, tube, d) * (1 - smoothstep(tube, tube + 0.5, d));
                rim = mix(rim, QColor(0x00, 0x00, 0x28), 0.6 * seam);
                c = d < tube ? rim : mix(rim, c, (d - tube) / 0.5);
            }

            // The bed of the title strip: a turquoise tube along the top of the right block.
            if (y < bedRows + 2 && x >= 375) {
                const double t = (y + 0.5) / bedRows;
                if (y < bedRows) {
                    // at the rounded corners let the turquoise follow the rim's curve
                    const double nx = d < tube ? n2.x() * (1 - 2 * d / tube) * 0.8 : 0.0;
                    QColor tq = turqAt(t, std::clamp(nx, -0.6, 0.6));
                    c = tq;
                } else {
                    // soft shadow cast by the turquoise tube
                    c = mix(c, QColor(0x00, 0x00, 0x20), y == bedRows ? 0.6 : 0.3);
                }
            }
            line[x] = c.rgb();
        }
    }

    // Engraved word mark to the right of the launch button, and a grille on the left of it.
    QPainter pa(&img);
    pa.setRenderHint(QPainter::Antialiasing);
    pa.setRenderHint(QPainter::TextAntialiasing);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(17);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
    pa.setFont(f);
    const QRectF mark(644, 55, 140, 22);
    pa.setPen(QColor(0x00, 0x00, 0x3A));
    pa.drawText(mark.translated(-1, -1), Qt::AlignCenter, QStringLiteral("VELLOREN"));
    pa.setPen(QColor(0x34, 0x34, 0xD8));
    pa.drawText(mark.translated(1, 1), Qt::AlignCenter, QStringLiteral("VELLOREN"));
    pa.setPen(QColor(0x0C, 0x0C, 0x9E));
    pa.drawText(mark, Qt::AlignCenter, QStringLiteral("VELLOREN"));
    QFont fs(QStringLiteral("DejaVu Sans"));
    fs.setPixelSize(8);
    fs.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    pa.setFont(fs);
    const QRectF sub(644, 74, 140, 10);
    pa.setPen(QColor(0x00, 0x00, 0x40));
    pa.drawText(sub.translated(0, -0.8), Qt::AlignCenter, QStringLiteral("PLAYLIST MAKER"));
    pa.setPen(QColor(0x4C, 0x4C, 0xE8));
    pa.drawText(sub, Qt::AlignCenter, QStringLiteral("PLAYLIST MAKER"));

    // speaker-like grille of small recessed slots between the strip and the launch button
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 12; ++col) {
            const double cx = 408 + col * 11 + (row % 2) * 5.5, cy = 61 + row * 5.5;
            if (cx > 540)
                continue;
            const QRectF slot(cx, cy, 7, 3);
            pa.setPen(Qt::NoPen);
            pa.setBrush(QColor(0x2C, 0x2C, 0xC8));
            pa.drawRoundedRect(slot.translated(0.6, 0.6), 1.5, 1.5);
            pa.setBrush(QColor(0x00, 0x00, 0x34));
            pa.drawRoundedRect(slot, 1.5, 1.5);
        }
    }
    pa.end();
    return img;
}

// ---------------------------------------------------------------------------------------------
// toolbar.png 405 x 14: a horizontal turquoise capsule

QImage drawToolbar()
{
    const int W = 405, H = 14;
    const double r = 7.0;
    QImage img(W, H, QImage::Format_RGB32);
    const int ss = 4; // supersampling of the rounded ends against the ground
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            double rr = 0, gg = 0, bb = 0;
            for (int sy = 0; sy < ss; ++sy) {
                for (int sx = 0; sx < ss; ++sx) {
                    const double px = x + (sx + 0.5) / ss, py = y + (sy + 0.5) / ss;
                    const double ax = std::clamp(px, r, W - r);
                    const double vx = (px - ax) / r, vy = (py - r) / r;
                    QColor c;
                    if (vx * vx + vy * vy > 1.0) {
                        c = kGround;
                    } else {
                        c = turqAt(py / H, vx);
                        // pale highlight at the left end
                        const double hl = std::exp(
                            -(std::pow((px - 6.5) / 3.2, 2) + std::pow((py - 4.2) / 1.8, 2)));
                        c = mix(c, QColor(0xF4, 0xFF, 0xFF), 0.9 * hl);
                    }
                    rr += c.redF();
                    gg += c.greenF();
                    bb += c.blueF();
                }
            }
            const double k = 1.0 / (ss * ss);
            img.setPixel(x, y, QColor::fromRgbF(rr * k, gg * k, bb * k).rgb());
        }
    }
    // The name, small and pressed into the tube.
    QPainter pa(&img);
    pa.setRenderHint(QPainter::TextAntialiasing);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(9);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    pa.setFont(f);
    const QRectF box(20, 0, 120, 14);
    pa.setPen(QColor(0xB8, 0xFF, 0xFF));
    pa.drawText(box.translated(0, 1), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Velloren"));
    pa.setPen(QColor(0x00, 0x55, 0x5C));
    pa.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Velloren"));
    pa.end();
    return img;
}

// ---------------------------------------------------------------------------------------------
// Tiles 17 x 15 on the title strip

QImage tileBase(const QColor &face, const QColor &light1, const QColor &light2, const QColor &dark1,
                const QColor &dark2)
{
    const int W = 17, H = 15;
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(face);
    for (int x = 0; x < W; ++x) {
        img.setPixel(x, 0, light1.rgb());
        img.setPixel(x, H - 1, dark1.rgb());
    }
    for (int y = 0; y < H; ++y) {
        img.setPixel(0, y, light1.rgb());
        img.setPixel(W - 1, y, dark1.rgb());
    }
    for (int x = 1; x < W - 1; ++x) {
        img.setPixel(x, 1, light2.rgb());
        img.setPixel(x, H - 2, dark2.rgb());
    }
    for (int y = 1; y < H - 1; ++y) {
        img.setPixel(1, y, light2.rgb());
        img.setPixel(W - 2, y, dark2.rgb());
    }
    // the bevel corners where light meets dark
    img.setPixel(W - 1, 0, mix(light1, dark1, 0.5).rgb());
    img.setPixel(0, H - 1, mix(light1, dark1, 0.5).rgb());
    img.setPixel(W - 2, 1, mix(light2, dark2, 0.5).rgb());
    img.setPixel(1, H - 2, mix(light2, dark2, 0.5).rgb());
    return img;
}

void stamp(QImage &img, int x0, int y0, const std::vector<const char *> &rows, QRgb ink)
{
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; rows[r][c]; ++c)
            if (rows[r][c] != '.')
                img.setPixel(x0 + c, y0 + static_cast<int>(r), ink);
}

QImage drawAboutTile()
{
    QImage img =
        tileBase(QColor(0xFF, 0xFF, 0x00), QColor(0xFF, 0xFF, 0xFF), QColor(0xFF, 0xFF, 0xA5),
                 QColor(0x42, 0x42, 0x00), QColor(0xA5, 0xA5, 0x00));
    stamp(img, 5, 3,
          {
              "..kkkk.",
              ".kk..kk",
              ".....kk",
              "....kk.",
              "...kk..",
              "...kk..",
              ".......",
              "...kk..",
              "...kk..",
          },
          qRgb(0, 0, 0));
    return img;
}

QImage drawCloseTile()
{
    QImage img =
        tileBase(QColor(0xFF, 0x00, 0x00), QColor(0xFF, 0xA5, 0xA5), QColor(0xFF, 0x52, 0x52),
                 QColor(0x42, 0x00, 0x00), QColor(0xA5, 0x00, 0x00));
    for (int i = 0; i < 8; ++i) {
        const int y = 3 + i;
        img.setPixel(4 + i, y, qRgb(0, 0, 0));
        img.setPixel(5 + i, y, qRgb(0, 0, 0));
        img.setPixel(12 - i, y, qRgb(0, 0, 0));
        img.setPixel(11 - i, y, qRgb(0, 0, 0));
    }
    return img;
}

// ---------------------------------------------------------------------------------------------
// Button glyphs: a blue tile with a bevelled border and a small pixel picture in the middle

QRgb pal(char ch)
{
    switch (ch) {
    case 'k':
        return qRgb(0x00, 0x00, 0x00);
    case 'w':
        return qRgb(0xFF, 0xFF, 0xFF);
    case 'g':
        return qRgb(0xC6, 0xC6, 0xC6);
    case 'G':
        return qRgb(0x84, 0x84, 0x84);
    case 'd':
        return qRgb(0x3A, 0x3A, 0x42);
    case 'D':
        return qRgb(0x5A, 0x5A, 0x63);
    case 'o':
        return qRgb(0x84, 0x84, 0x00); // olive
    case 'O':
        return qRgb(0xB5, 0xB5, 0x21); // light olive
    case 'P':
        return qRgb(0xD6, 0xD6, 0x6B); // olive highlight
    case 'n':
        return qRgb(0x5A, 0x5A, 0x00); // dark olive
    case 'y':
        return qRgb(0xFF, 0xFF, 0x00);
    case 'r':
        return qRgb(0xFF, 0x00, 0x00);
    case 'R':
        return qRgb(0xA5, 0x00, 0x00);
    case 'e':
        return qRgb(0x00, 0xD6, 0x00);
    case 'E':
        return qRgb(0x00, 0x84, 0x00);
    case 'b':
        return qRgb(0x00, 0x00, 0xFF);
    case 'c':
        return qRgb(0x00, 0xFF, 0xFF);
    case 'm':
        return qRgb(0xFF, 0x00, 0xFF - 1); // magenta, kept apart from the key colour
    case 's':
        return qRgb(0x00, 0x00, 0x6B); // drop shadow on the blue face
    default:
        return qRgb(0xFF, 0x00, 0xFF);
    }
}

struct Sprite
{
    std::vector<std::string> rows;
    int width() const
    {
        size_t w = 0;
        for (const auto &r : rows)
            w = std::max(w, r.size());
        return static_cast<int>(w);
    }
    int height() const { return static_cast<int>(rows.size()); }
    char at(int x, int y) const
    {
        if (y < 0 || y >= height() || x < 0 || x >= static_cast<int>(rows[y].size()))
            return '.';
        return rows[y][x];
    }
    void set(int x, int y, char ch)
    {
        if (y < 0 || x < 0)
            return;
        if (y >= height())
            rows.resize(y + 1);
        if (x >= static_cast<int>(rows[y].size()))
            rows[y].resize(x + 1, '.');
        rows[y][x] = ch;
    }
    void box(int x, int y, int w, int h, char fill, char edge)
    {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                set(x + i, y + j, (i == 0 || j == 0 || i == w - 1 || j == h - 1) ? edge : fill);
    }
    void paste(int x0, int y0, const std::vector<const char *> &map)
    {
        for (size_t r = 0; r < map.size(); ++r)
            for (int c = 0; map[r][c]; ++c)
                if (map[r][c] != '.')
                    set(x0 + c, y0 + static_cast<int>(r), map[r][c]);
    }
};

QImage glyphTile(int W, int H)
{
    QImage img(W, H, QImage::Format_ARGB32);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // a faint vertical sheen on the face
            QColor c = mix(QColor(0x08, 0x08, 0xD4), QColor(0x00, 0x00, 0xB5), double(y) / (H - 1));
            if (x == 0 || y == 0)
                c = QColor(0x7B, 0x7B, 0xEF);
            else if (x == W - 1 || y == H - 1)
                c = QColor(0x00, 0x00, 0x52);
            else if (x == 1 || y == 1)
                c = QColor(0x4A, 0x4A, 0xDE);
            else if (x == W - 2 || y == H - 2)
                c = QColor(0x10, 0x10, 0x84);
            else if (x == 2 || y == 2 || x == W - 3 || y == H - 3)
                c = kTileBorder;
            img.setPixel(x, y, c.rgb());
            // corners outside a 10 x 10 rounding are transparent (hard edge for the mask)
            if (!inRoundRect(x, y, 0, 0, W, H, 10, 10))
                img.setPixel(x, y, kGlyphKey);
        }
    }
    img.setPixel(0, H - 1, kGlyphKey); // the glyph's transparent colour sits bottom-left
    return img;
}

// Draws the sprite centred in the tile with a one-pixel drop shadow to the lower right.
void putSprite(QImage &img, const Sprite &sp, int dx = 0, int dy = 0)
{
    const int x0 = (img.width() - sp.width()) / 2 + dx;
    const int y0 = (img.height() - sp.height()) / 2 + dy;
    for (int y = 0; y < sp.height(); ++y)
        for (int x = 0; x < sp.width(); ++x)
            if (sp.at(x, y) != '.' && sp.at(x + 1, y + 1) == '.')
                img.setPixel(x0 + x + 1, y0 + y + 1, pal('s'));
    for (int y = 0; y < sp.height(); ++y)
        for (int x = 0; x < sp.width(); ++x)
            if (sp.at(x, y) != '.')
                img.setPixel(x0 + x, y0 + y, pal(sp.at(x, y)));
}

QImage drawClear()
{
    Sprite s;
    s.paste(0, 0,
            {
                "kkkkkkkkk....",
                "kwwwwwwwkk...",
                "kwwwwwwwkgk..",
                "kwwwwwwwkwgk.",
                "kwwwwwwwkggGk",
                "kwwwwwwwkkkkk",
                "kwwwwwwwwwwwk",
                "kwwwwwwwwwwwk",
                "kwwwwwwwwwwwk",
                "kwwwwwwwwwwwk",
                "kwwwwwwwwwwwk",
                "kwwwwwwwwwwwk",
                "kwwwwwwwwwwwk",
                "kwwwwwwwwwwwk",
                "kwwwwwwwwwwwk",
                "kwwwwwwwwwwgk",
                "kkkkkkkkkkkkk",
            });
    QImage img = glyphTile(34, 26);
    putSprite(img, s);
    return img;
}

// Closed olive folder, 15 x 12, at (x, y): back with a tab, front panel.
void folderClosed(Sprite &s, int x, int y)
{
    s.paste(x, y,
            {
                ".kkkkk.........",
                "kPPPPPk........",
                "kOOOOOOkkkkkkk.",
                "kOoooooooooooOk",
            });
    // front panel
    s.box(x, y + 3, 15, 9, 'O', 'k');
    for (int i = 1; i < 14; ++i)
        s.set(x + i, y + 4, 'P');
    for (int j = 5; j < 11; ++j)
        s.set(x + 1, y + j, 'P');
    for (int i = 2; i < 14; ++i)
        s.set(x + i, y + 10, 'o');
    for (int j = 5; j < 10; ++j)
        s.set(x + 13, y + j, 'o');
}

// A lined sheet, 9 x 11, at (x, y).
void linedSheet(Sprite &s, int x, int y, int h)
{
    s.box(x, y, 9, h, 'w', 'k');
    for (int j = 2; j < h - 1; j += 2)
        for (int i = 2; i < 7; ++i)
            s.set(x + i, y + j, 'G');
}

QImage drawOpen()
{
    Sprite s;
    // the curved arrow above, pointing down-right into the folder
    s.paste(8, 0,
            {
                "...kkkk.....",
                ".kk....kk...",
                "k........k..",
                ".......kkkkk",
                "........kkk.",
                ".........k..",
            });
    // folder back with its tab
    s.paste(0, 4,
            {
                ".kkkk..........",
                "kPPPPk.........",
                "kOoookkkkkkkkk.",
            });
    s.box(0, 6, 15, 11, 'o', 'k');
    for (int j = 7; j < 16; ++j)
        s.set(1, j, 'O');
    // the yellow-chequered sheet standing in the folder
    s.box(3, 3, 10, 10, 'w', 'k');
    for (int j = 4; j < 12; ++j)
        for (int i = 4; i < 12; ++i)
            if (((i - 4) / 2 + (j - 4) / 2) % 2 == 0)
                s.set(i, j, 'y');
    // the open front flap: a parallelogram leaning to the right
    const int top = 9, bottom = 16;
    for (int j = top; j <= bottom; ++j) {
        const int shift = (bottom - j) * 5 / (bottom - top); // 5 at top .. 0 at bottom
        const int l = 0 + shift, r = 14 + shift;
        for (int i = l; i <= r; ++i) {
            char ch = 'O';
            if (j == top || j == bottom || i == l || i == r)
                ch = 'k';
            else if (j == top + 1)
                ch = 'P';
            else if (j == bottom - 1)
                ch = 'o';
            s.set(i, j, ch);
        }
    }
    QImage img = glyphTile(34, 26);
    putSprite(img, s);
    return img;
}

QImage drawSave()
{
    Sprite s;
    s.paste(0, 0,
            {
                "kkkkkkkkkkkkkkk.",
                "kDDggggggggggDkk",
                "kDdgwgggkkggdddk",
                "kDdgwgggkkggdddk",
                "kDdgwgggkkggdddk",
                "kDdgGGGGGGGGdddk",
                "kDddddddddddddk",
                "kDrrrrrrrrrrrrdk",
                "kDwwwwwwwwwwwwdk",
                "kDwGGGGGGGGGGwdk",
                "kDwwwwwwwwwwwwdk",
                "kDwGGGGGGGGGGwdk",
                "kDwwwwwwwwwwwwdk",
                "kDwwwwwwwwwwwwdk",
                "kkkkkkkkkkkkkkkk",
            });
    s.set(14, 6, 'd');
    s.set(15, 6, 'k');
    QImage img = glyphTile(34, 26);
    putSprite(img, s);
    return img;
}

// Sheet coming out of a folder, with a sign to its right.
Sprite folderWithSheet()
{
    Sprite s;
    linedSheet(s, 3, 0, 11);
    folderClosed(s, 0, 6);
    return s;
}

QImage drawSelectAll()
{
    Sprite s = folderWithSheet();
    s.paste(14, 1,
            {
                "..kkk..",
                "..kek..",
                "kkkekkk",
                "keeeeek",
                "kkkekkk",
                "..kek..",
                "..kkk..",
            });
    s.set(17, 2, 'e');
    s.set(17, 3, 'e');
    QImage img = glyphTile(34, 26);
    putSprite(img, s, 1, 0);
    return img;
}

QImage drawUnselectAll()
{
    Sprite s = folderWithSheet();
    s.paste(14, 3, {"kkkkkkk", "krrrrrk", "kRRRRRk", "kkkkkkk"});
    QImage img = glyphTile(34, 26);
    putSprite(img, s, 1, 0);
    return img;
}

QImage drawRandomize()
{
    Sprite s;
    s.box(0, 0, 18, 18, 'w', 'k'); // black outline, white frame inside it
    const char cells[3][3] = {{'r', 'y', 'b'}, {'g', 'w', 'k'}, {'e', 'c', 'm'}};
    // inner grid: lines of grey between 4 x 4 cells, white outer frame
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const int x = 2 + i * 5, y = 2 + j * 5;
            for (int b = 0; b < 4; ++b)
                for (int a = 0; a < 4; ++a)
                    s.set(x + a, y + b, cells[j][i]);
        }
    }
    for (int k = 0; k < 2; ++k) {
        const int p = 6 + k * 5;
        for (int q = 2; q < 16; ++q) {
            s.set(p, q, 'G');
            s.set(q, p, 'G');
        }
    }
    QImage img = glyphTile(34, 26);
    putSprite(img, s);
    return img;
}

// btn_launch.png 82 x 26: stacked picture frames with a play logo and a caption.
QImage drawLaunch()
{
    QImage img = glyphTile(82, 26);
    QPainter pa(&img);
    pa.setRenderHint(QPainter::Antialiasing);
    // three stacked frames, back to front
    const QColor frames[3] = {QColor(0xFF, 0x8C, 0x00), QColor(0x00, 0xC6, 0x52),
                              QColor(0x00, 0xB5, 0xFF)};
    for (int i = 0; i < 3; ++i) {
        const QRectF r(5 + i * 4.0, 3 + (2 - i) * 3.0, 16, 12);
        pa.setPen(Qt::NoPen);
        pa.setBrush(QColor(0x00, 0x00, 0x6B));
        pa.drawRect(r.translated(1, 1));
        pa.setPen(QPen(QColor(0, 0, 0), 1));
        pa.setBrush(QColor(0xFF, 0xFF, 0xFF));
        pa.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, frames[i].lighter(140));
        g.setColorAt(1, frames[i].darker(120));
        pa.setPen(Qt::NoPen);
        pa.setBrush(g);
        pa.drawRect(r.adjusted(2, 2, -2, -2));
    }
    // the play logo on the front frame: a round badge with a triangle
    const QPointF c(21.0, 9.0 + 6.0);
    QRadialGradient badge(c - QPointF(2, 2), 7);
    badge.setColorAt(0, QColor(0xFF, 0xF7, 0x9C));
    badge.setColorAt(1, QColor(0xF0, 0x9C, 0x00));
    pa.setPen(QPen(QColor(0x30, 0x18, 0x00), 1));
    pa.setBrush(badge);
    pa.drawEllipse(c, 5.5, 5.5);
    QPainterPath tri;
    tri.moveTo(c + QPointF(-2.0, -3.2));
    tri.lineTo(c + QPointF(3.6, 0));
    tri.lineTo(c + QPointF(-2.0, 3.2));
    tri.closeSubpath();
    pa.setPen(Qt::NoPen);
    pa.setBrush(QColor(0x20, 0x10, 0x00));
    pa.drawPath(tri);
    // caption
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(9);
    f.setBold(true);
    pa.setFont(f);
    pa.setRenderHint(QPainter::TextAntialiasing);
    const QRectF top(34, 3, 44, 10), bottom(34, 12, 44, 10);
    pa.setPen(QColor(0x00, 0x00, 0x52));
    pa.drawText(top.translated(1, 1), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Media"));
    pa.drawText(bottom.translated(1, 1), Qt::AlignHCenter | Qt::AlignVCenter,
                QStringLiteral("Player"));
    pa.setPen(QColor(0xFF, 0xFF, 0xFF));
    pa.drawText(top, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Media"));
    pa.setPen(QColor(0xFF, 0xFF, 0x6B));
    pa.drawText(bottom, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Player"));
    pa.end();
    // keep the corners cut hard
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (!inRoundRect(x, y, 0, 0, img.width(), img.height(), 10, 10))
                img.setPixel(x, y, kGlyphKey);
    img.setPixel(0, img.height() - 1, kGlyphKey);
    return img;
}

// ---------------------------------------------------------------------------------------------
// The eyes icon, drawn afresh for each size. The two small sizes are hard-edged pixel art
// (the 32 x 32 one is the window icon, which a one-bit mask cuts); 48 and 256 are smoothed.

struct EyeGeometry
{
    double cxL, cxR, cy, rx, ry; // eyeballs (pixel units, centres in continuous coordinates)
    double ow;                   // outline width
    double pdx, pdy, prx, pry;   // pupil offset and radii
    double glint;                // radius of the pupil's glint (0: none)
    double browW;                // eyebrow stroke width
    double browY;                // eyebrow height above the eyeball's top
    int ss;                      // supersampling per axis (1: hard edges)
};

EyeGeometry eyeGeometry(int size)
{
    switch (size) {
    case 16:
        return {4.5, 11.5, 10.5, 3.5, 5.5, 1.0, 0.9, 1.1, 1.5, 2.0, 0.0, 1.5, 2.4, 1};
    case 32:
        return {9.0, 23.0, 20.5, 6.0, 10.0, 1.7, 0.8, 1.8, 2.6, 3.6, 0.9, 2.4, 3.6, 1};
    default: {
        const double k = size / 32.0;
        return {9.0 * k, 23.0 * k, 20.5 * k, 6.0 * k, 10.0 * k, 1.5 * k, 1.1 * k,
                1.9 * k, 2.9 * k,  3.9 * k,  1.0 * k, 2.3 * k,  3.5 * k, 4};
    }
    }
}

double ellipseValue(double x, double y, double cx, double cy, double rx, double ry)
{
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy; // <= 1 inside
}

double distToPolyline(const std::vector<QPointF> &pts, QPointF p)
{
    double best = 1e9;
    for (size_t i = 1; i < pts.size(); ++i) {
        const QPointF a = pts[i - 1], ab = pts[i] - pts[i - 1];
        const double len2 = ab.x() * ab.x() + ab.y() * ab.y();
        double t = len2 > 0 ? ((p.x() - a.x()) * ab.x() + (p.y() - a.y()) * ab.y()) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const QPointF q = a + ab * t;
        best = std::min(best, std::hypot(q.x() - p.x(), q.y() - p.y()));
    }
    return best;
}

// At 16 x 16 the picture is laid out pixel by pixel.
QImage drawEyes16()
{
    static const char *const eye[] = {
        "..kkk..", ".kLLmk.", "kLLmmmk", "kLmmmmk", "kmmmmmk", "kmmkkmk",
        "kmmkkmk", "kmmkkSk", "kmmmmSk", ".kmSSk.", "..kkk..",
    };
    static const char *const browL[] = {"..kkkk.", ".k....k", "k......"};
    static const char *const browR[] = {".kkkk..", "k....k.", "......k"};
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(qRgba(0, 0, 0, 0));
    auto put = [&img](int x0, int y0, const char *const *rows, int n) {
        for (int r = 0; r < n; ++r) {
            for (int c = 0; rows[r][c]; ++c) {
                QRgb v;
                switch (rows[r][c]) {
                case 'k':
                    v = qRgb(0, 0, 0);
                    break;
                case 'm':
                    v = kMint.rgb();
                    break;
                case 'L':
                    v = qRgb(0xC6, 0xFF, 0xE7);
                    break;
                case 'S':
                    v = qRgb(0x2E, 0xC6, 0x8C);
                    break;
                default:
                    continue;
                }
                img.setPixel(x0 + c, y0 + r, v);
            }
        }
    };
    put(0, 5, eye, 11);
    put(9, 5, eye, 11);
    put(0, 1, browL, 3);
    put(9, 1, browR, 3);
    return img;
}

QImage drawEyes(int size)
{
    if (size == 16)
        return drawEyes16();
    const EyeGeometry g = eyeGeometry(size);
    const double cxs[2] = {g.cxL, g.cxR};
    // eyebrows: arched strokes whose outer ends sit lower than their inner ends
    std::vector<QPointF> brows[2];
    for (int side = 0; side < 2; ++side) {
        const double cx = cxs[side];
        const double dir = side == 0 ? -1 : 1; // towards the outer side
        const double top = g.cy - g.ry - g.browY;
        const QPointF p0(cx - dir * g.rx * 0.75, top - g.ry * 0.05);
        const QPointF c1(cx + dir * g.rx * 0.15, top - g.ry * 0.42);
        const QPointF p1(cx + dir * g.rx * 1.0, top + g.ry * 0.22);
        for (int i = 0; i <= 64; ++i) {
            const double t = i / 64.0;
            brows[side].push_back(p0 * ((1 - t) * (1 - t)) + c1 * (2 * t * (1 - t)) + p1 * (t * t));
        }
    }
    const QColor mintLight(0xC6, 0xFF, 0xE7), mintShade(0x2E, 0xC6, 0x8C);
    QImage img(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double r = 0, gr = 0, b = 0, a = 0;
            for (int sy = 0; sy < g.ss; ++sy) {
                for (int sx = 0; sx < g.ss; ++sx) {
                    const double px = x + (sx + 0.5) / g.ss, py = y + (sy + 0.5) / g.ss;
                    QColor c;
                    bool hit = false;
                    for (int side = 0; side < 2 && !hit; ++side) {
                        const double cx = cxs[side];
                        if (distToPolyline(brows[side], QPointF(px, py)) <= g.browW / 2) {
                            c = Qt::black;
                            hit = true;
                            break;
                        }
                        if (ellipseValue(px, py, cx, g.cy, g.rx, g.ry) > 1.0)
                            continue;
                        hit = true;
                        if (ellipseValue(px, py, cx, g.cy, g.rx - g.ow, g.ry - g.ow) > 1.0) {
                            c = Qt::black;
                            break;
                        }
                        const double pcx = cx + g.pdx, pcy = g.cy + g.pdy;
                        if (g.glint > 0 &&
                            ellipseValue(px, py, pcx - g.prx * 0.4, pcy - g.pry * 0.45, g.glint,
                                         g.glint) <= 1.0) {
                            c = Qt::white;
                            break;
                        }
                        if (ellipseValue(px, py, pcx, pcy, g.prx, g.pry) <= 1.0) {
                            c = Qt::black;
                            break;
                        }
                        // the mint eyeball: a light sheen at the upper left, shade lower right
                        const double hl = ellipseValue(px, py, cx - g.rx * 0.35, g.cy - g.ry * 0.4,
                                                       g.rx * 0.42, g.ry * 0.34);
                        const double sh = ellipseValue(px, py, cx - g.rx * 0.2, g.cy - g.ry * 0.15,
                                                       g.rx - g.ow * 0.6, g.ry - g.ow * 0.6);
                        if (g.ss == 1) {
                            c = hl <= 1.0 ? mintLight : (sh > 1.0 ? mintShade : kMint);
                        } else {
                            c = mix(kMint, mintLight, 1 - smoothstep(0.5, 1.3, hl));
                            c = mix(c, mintShade, smoothstep(0.85, 1.1, sh));
                        }
                    }
                    if (hit) {
                        r += c.redF();
                        gr += c.greenF();
                        b += c.blueF();
                        a += 1;
                    }
                }
            }
            if (a == 0) {
                img.setPixel(x, y, qRgba(0, 0, 0, 0));
                continue;
            }
            const QColor c = QColor::fromRgbF(r / a, gr / a, b / a, a / (g.ss * g.ss));
            img.setPixel(x, y, c.rgba());
        }
    }
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: skin_art <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(out + QStringLiteral("/icons"))) {
        std::fprintf(stderr, "skin_art: cannot create %s/icons\n", argv[1]);
        return 1;
    }
    bool ok = true;
    ok &= save(drawSkin(), out, QStringLiteral("skin.png"));
    ok &= save(drawToolbar(), out, QStringLiteral("toolbar.png"));
    ok &= save(drawAboutTile(), out, QStringLiteral("about_tile.png"));
    ok &= save(drawCloseTile(), out, QStringLiteral("close_tile.png"));
    ok &= save(drawClear(), out, QStringLiteral("btn_clear.png"));
    ok &= save(drawOpen(), out, QStringLiteral("btn_open.png"));
    ok &= save(drawSave(), out, QStringLiteral("btn_save.png"));
    ok &= save(drawSelectAll(), out, QStringLiteral("btn_selectall.png"));
    ok &= save(drawUnselectAll(), out, QStringLiteral("btn_unselectall.png"));
    ok &= save(drawRandomize(), out, QStringLiteral("btn_randomize.png"));
    ok &= save(drawLaunch(), out, QStringLiteral("btn_launch.png"));
    ok &= save(drawEyes(32), out, QStringLiteral("icon_eyes.png"));
    for (int size : {16, 32, 48, 256})
        ok &= save(drawEyes(size), out, QStringLiteral("icons/velloren-%1.png").arg(size));
    return ok ? 0 : 1;
}
