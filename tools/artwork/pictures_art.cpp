// Draws the transport button pictures (ctl_pause.png, ctl_play.png, ctl_strip.png) and the
// About picture (about.png) into the folder given as the only argument.
//
// The transport buttons are cut out by window regions made of ellipses and rectangles, and the
// status lamps are later painted over their glyphs with one-pixel lines. The button pictures are
// therefore built pixel by pixel on the same masks the windows use, and every glyph sits exactly
// inside the area its lamp paints, so a lamp always hides the drawn glyph completely.
//
// The About picture is a padded armchair filling the window's polygon outline, with the seated
// figure that closes the window when clicked.

#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygon>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Pixel masks with the window-region rules: a pixel belongs to a shape when its centre lies
// inside it; the right and bottom edges of a rectangle are exclusive.

class Mask
{
public:
    // Starts with no pixel set, so a shape is built up by set() and the operators below. Width and
    // height are widened to size_t before they are multiplied, and neither may be negative.
    Mask(int width, int height)
        : m_w(width)
        , m_h(height)
        , m_bits(size_t(width) * size_t(height), 0)
    {
    }

    int width() const { return m_w; }
    int height() const { return m_h; }
    // A position outside the mask reads as "not in the shape" instead of failing. apply() needs
    // this when the other mask is smaller, and the bevel scan in paintButton() needs it because it
    // looks up to three pixels past the picture's edge.
    bool at(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < m_w && y < m_h && m_bits[size_t(y) * m_w + x];
    }
    // Writes outside the mask are dropped, so the shape builders can be given rectangles larger
    // than the picture. The play ellipse, for example, reaches column 40 in a picture whose last
    // column is 39.
    void set(int x, int y, bool on)
    {
        if (x >= 0 && y >= 0 && x < m_w && y < m_h)
            m_bits[size_t(y) * m_w + x] = on ? 1 : 0;
    }

    // The operators change the mask in place and return it. The left mask keeps its size; pixels
    // that the other mask has beyond it are lost.
    Mask &operator|=(const Mask &o)
    {
        return apply(o, [](bool a, bool b) { return a || b; });
    }
    Mask &operator-=(const Mask &o)
    {
        return apply(o, [](bool a, bool b) { return a && !b; });
    }
    Mask &operator^=(const Mask &o)
    {
        return apply(o, [](bool a, bool b) { return a != b; });
    }

private:
    // Both inputs of a pixel are read before it is written, and no pixel depends on another one,
    // so the loop order does not matter.
    template <typename F> Mask &apply(const Mask &o, F f)
    {
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x)
                set(x, y, f(at(x, y), o.at(x, y)));
        return *this;
    }

    int m_w;
    int m_h;
    std::vector<unsigned char> m_bits;
};

// Left and top are included, right and bottom are not: 100 to 130 sets columns 100 to 129. An
// empty or reversed range sets nothing.
Mask rectMask(int w, int h, int left, int top, int right, int bottom)
{
    Mask m(w, h);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            m.set(x, y, true);
    return m;
}

// The ellipse inscribed in the rectangle; a row keeps the pixels whose centres lie within the
// ellipse's chord on that row.
Mask ellipseMask(int w, int h, int left, int top, int right, int bottom)
{
    // Example: the play ellipse, 1,1 to 41,39, has centre 21,20 and radii 20 and 19. On row 1 the
    // pixel centre is 18.5 above the middle, the half chord is about 4.56, and columns 16 to 25
    // are set, five on each side of the centre.
    Mask m(w, h);
    const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
    const double cx = left + rx, cy = top + ry;
    for (int y = top; y < bottom; ++y) {
        const double dy = (y + 0.5 - cy) / ry;
        // Also keeps the square root below from getting a negative argument.
        if (dy * dy > 1.0)
            continue;
        const double half = rx * std::sqrt(1.0 - dy * dy);
        // The first and last columns are those whose centres, at x + 0.5, still lie in the chord.
        // The 1e-9 keeps a centre that falls exactly on the ellipse from being lost to rounding,
        // on the left and on the right alike.
        const int x0 = int(std::ceil(cx - half - 0.5 - 1e-9));
        const int x1 = int(std::floor(cx + half - 0.5 + 1e-9)) + 1;
        for (int x = std::max(x0, left); x < std::min(x1, right); ++x)
            m.set(x, y, true);
    }
    return m;
}

// Polygon closed from its last point to its first, even-odd filled, pixel centres inside.
Mask polygonMask(int w, int h, const QPolygon &poly)
{
    Mask m(w, h);
    std::vector<double> xs;
    for (int y = 0; y < h; ++y) {
        // The scan line runs through pixel centres, at half coordinates, while the corners of a
        // QPolygon are whole numbers. It therefore never hits a corner, and no corner is counted
        // twice.
        const double py = y + 0.5;
        xs.clear();
        for (int i = 0; i < poly.size(); ++i) {
            const QPoint a = poly[i];
            const QPoint b = poly[(i + 1) % poly.size()];
            // An edge counts when its ends lie on different sides of the scan line. Horizontal
            // edges drop out here, which also keeps the division below from dividing by zero.
            if ((a.y() <= py) == (b.y() <= py))
                continue;
            xs.push_back(a.x() + (py - a.y()) * (b.x() - a.x()) / double(b.y() - a.y()));
        }
        // A closed outline crosses each scan line an even number of times, so the sorted crossings
        // pair up as entry and exit. Example with kOutline on row 594: the crossings are about
        // 5.86 and 68.7, which sets columns 6 to 68.
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Both ends round the same way, so a centre exactly on the left crossing is in and one
            // exactly on the right crossing is out. Crossings at 2.5 and 5.5 give columns 2, 3 and
            // 4.
            const int x0 = int(std::ceil(xs[i] - 0.5));
            const int x1 = int(std::ceil(xs[i + 1] - 0.5));
            for (int x = x0; x < x1; ++x)
                m.set(x, y, true);
        }
    }
    return m;
}

// Blends from a at t = 0 to b at t = 1; values outside that range are clamped. The alpha of both
// colours is ignored and the result is opaque.
QColor mix(const QColor &a, const QColor &b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// ---------------------------------------------------------------------------------------------
// Transport buttons

const QColor kGround(246, 247, 249);
// The glyph tones: the light one goes on the left column of a bar or square, the shade on the
// right column, and the edge tone on the bottom. The groove tone is the top row of the pause bars.
const QColor kKhaki(155, 162, 114);
const QColor kKhakiLight(178, 185, 136);
const QColor kKhakiShade(132, 139, 94);
const QColor kKhakiEdge(104, 110, 72);
const QColor kGroove(40, 42, 34);
const QColor kRed(247, 11, 7);

// Where a button's shading is laid out: the convex body it is cut from and its gloss spot.
struct ButtonLook
{
    // Lays out the gradients and cuts nothing: the mask alone decides which pixels are painted.
    // Body and mask can differ a lot, as for the strip's pause button, whose mask starts from an
    // ellipse 66 wide while its body is 40 wide.
    QRectF body;
    QRectF gloss;
};

// Paints one glossy button on the pixels of `mask` (which must cover only that button).
void paintButton(QImage &img, const Mask &mask, const ButtonLook &look)
{
    // The shading is painted softly on a layer of its own, and afterwards just the mask's pixels
    // are copied from it. The button so ends in a hard edge, with no half-covered pixels in the
    // ground around it.
    QImage layer(img.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // This painter lives in a block of its own so that it has finished before the loop below
        // reads the layer's pixels.
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF b = look.body;
        // The focal point sits at 36 % of the width and 30 % of the height, which puts the
        // brightest spot at the upper left, on the side the bevel is lit from. A body of 40 x 38
        // gets a radius of 24.8.
        QRadialGradient base(b.center(), std::max(b.width(), b.height()) * 0.62,
                             QPointF(b.left() + b.width() * 0.36, b.top() + b.height() * 0.30));
        base.setColorAt(0.0, QColor(98, 140, 196));
        base.setColorAt(0.24, QColor(40, 70, 142));
        base.setColorAt(0.62, QColor(17, 35, 100));
        base.setColorAt(1.0, QColor(6, 14, 52));
        // The fill reaches 6 pixels past the body on every side, so mask pixels a little outside
        // the body get the gradient too and not the empty layer.
        p.fillRect(b.adjusted(-6, -6, 6, 6), base);

        // Light thrown back from below.
        QRadialGradient back(QPointF(b.center().x(), b.bottom() - b.height() * 0.08),
                             b.width() * 0.48);
        back.setColorAt(0.0, QColor(118, 160, 214, 150));
        back.setColorAt(1.0, QColor(118, 160, 214, 0));
        p.fillRect(b.adjusted(-6, -6, 6, 6), back);

        // The gloss spot.
        QLinearGradient gloss(look.gloss.topLeft(), look.gloss.bottomLeft());
        gloss.setColorAt(0.0, QColor(255, 255, 255, 170));
        gloss.setColorAt(0.55, QColor(200, 222, 255, 70));
        gloss.setColorAt(1.0, QColor(170, 200, 250, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(gloss);
        p.drawEllipse(look.gloss);
    }

    // Bevel: the outermost rings of pixels turn light where they face the upper left and dark
    // where they face away, following the outline of the mask itself.
    const double lx = -0.6, ly = -0.8;
    // The light direction (-0.6, -0.8) has length 1, so its product with a normalized outline
    // direction stays between -1 and 1. A pixel on a straight top edge has the outward direction
    // (0, -1) and a facing of 0.8, so it is lightened by 0.62 * 0.8, about 0.5. On a straight
    // bottom edge the facing is -0.8 and the pixel is darkened by 0.66.
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (!mask.at(x, y))
                continue;
            // nx, ny sum up the directions to the neighbours outside the mask, the near ones
            // weighing more, and so point outward. best is the distance to the nearest of them; it
            // stays at 99 for a pixel deep inside, which then keeps its plain shading.
            double nx = 0, ny = 0, best = 99;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx) {
                    // The pixel itself is in the mask and is skipped here with the other inside
                    // pixels, so d2 below is never zero.
                    if (mask.at(x + dx, y + dy))
                        continue;
                    const double d2 = dx * dx + dy * dy;
                    best = std::min(best, std::sqrt(d2));
                    nx += dx / d2;
                    ny += dy / d2;
                }
            QColor c = QColor::fromRgba(layer.pixel(x, y));
            // Distances of 1 and 1.41 form the outer ring at full strength; 2 and 2.24 form the
            // second ring at 0.45. Neighbours farther off still help to set the direction but do
            // not cause a bevel by themselves.
            if (best < 2.5) {
                const double len = std::hypot(nx, ny);
                // Where the outside neighbours cancel out, as in a thin sliver, there is no
                // direction; the facing is then 0 and the pixel is moderately darkened.
                const double facing = len > 0 ? (nx * lx + ny * ly) / len : 0;
                const double t = best <= 1.5 ? 1.0 : 0.45;
                if (facing > 0.15)
                    c = mix(c, QColor(158, 192, 234), 0.62 * facing * t);
                else
                    c = mix(c, QColor(4, 9, 32), (0.3 + 0.45 * -facing) * t);
            }
            // Pixels outside the mask are left as they were, which lets stripPicture() paint three
            // buttons one after the other into one picture.
            img.setPixelColor(x, y, c);
        }
    }
}

// Two pause bars: columns 14-18 and 20-24, from row `top` (a dark groove line) to `top + 10`
// (a darker lower edge). The lamp paints rows top + 1 to top + 10.
void drawPauseBars(QImage &img, int top)
{
    // Column 19 stays free between the bars. The columns are fixed and only the row varies,
    // because the pause button lies at the left end of both pictures that use it. The picture must
    // be at least 25 columns wide and reach down to row top + 10.
    for (int left : {14, 20}) {
        for (int x = left; x < left + 5; ++x) {
            img.setPixelColor(x, top, kGroove);
            const QColor body = x == left ? kKhakiLight : x == left + 4 ? kKhakiShade : kKhaki;
            for (int y = top + 1; y < top + 10; ++y)
                img.setPixelColor(x, y, y == top + 1 ? mix(body, kKhakiLight, 0.5) : body);
            img.setPixelColor(x, top + 10, kKhakiEdge);
        }
    }
}

// The play triangle: left edge at column `left` from row 10 to row 24, apex at (left + 16, 17);
// a pixel belongs when its centre lies in the triangle.
void drawPlayTriangle(QImage &img, int left)
{
    // Works on whole pixel coordinates, with the rows narrowing by 7/16 per column from both
    // sides. At dx = 8 the limits are 13.5 and 20.5, giving rows 14 to 20; at dx = 16 both limits
    // meet at row 17. The 1e-9 keeps such exact hits.
    auto inside = [left](int x, int y) {
        const double dx = x - left;
        if (dx < 0 || dx > 16)
            return false;
        const double slope = 7.0 / 16.0;
        return y >= 10 + dx * slope - 1e-9 && y <= 24 - dx * slope + 1e-9;
    };
    // The scan goes beyond the triangle because its shadow lies one pixel to the right and below,
    // as far as column left + 17 and row 25.
    for (int y = 8; y <= 27; ++y) {
        for (int x = left - 1; x <= left + 18; ++x) {
            if (inside(x, y)) {
                QColor c = kRed;
                // The order of the tests decides shared pixels: the top edge wins over the bottom
                // edge, so the single pixel at the apex is light, and the plain left column comes
                // last.
                if (!inside(x, y - 1))
                    c = QColor(255, 92, 78);
                else if (!inside(x, y + 1))
                    c = QColor(196, 8, 5);
                else if (x == left)
                    c = QColor(255, 52, 40);
                img.setPixelColor(x, y, c);
            } else if (inside(x - 1, y - 1)) {
                // The shadow darkens whatever is already in the picture, so the button has to be
                // painted before its glyph.
                img.setPixelColor(x, y, mix(img.pixelColor(x, y), QColor(2, 4, 18), 0.6));
            }
        }
    }
}

// The stop square: columns 155-165, rows 14-24, with darker top and bottom edges.
void drawStopSquare(QImage &img)
{
    // A square of 11 x 11 at fixed strip columns; the alone-shown stop window has no picture of
    // its own here. The row tests come after the column colour and replace it, so the top and
    // bottom rows run unbroken over the light and the shaded column.
    for (int y = 14; y <= 24; ++y) {
        for (int x = 155; x <= 165; ++x) {
            QColor c = x == 155 ? kKhakiLight : x == 165 ? kKhakiShade : kKhaki;
            if (y == 14)
                c = kKhakiEdge;
            else if (y == 24)
                c = kKhakiEdge.darker(115);
            else if (y == 15)
                c = mix(c, kKhakiLight, 0.5);
            img.setPixelColor(x, y, c);
        }
    }
}

// The whole picture starts in the ground colour, which remains wherever no button mask reaches.
QImage groundImage(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(kGround);
    return img;
}

// Written as 24-bit RGB, so the files carry no alpha channel. The folder must exist already, since
// saving an image does not create it; a failure is reported on stderr and returned.
bool save(const QImage &img, const QString &dir, const char *name)
{
    const QString path = QDir(dir).filePath(QString::fromLatin1(name));
    if (!img.convertToFormat(QImage::Format_RGB888).save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The button is the left end of a wide ellipse with a second ellipse bitten out of it. On the
// middle row the wide one starts at column 1 and the bite at column 31, which leaves columns 1 to
// 30, room enough for bars at 14 to 24. On row 0 the mask runs into the picture's right edge at
// columns 35 and 36, where the bevel treats the edge as outline.
QImage pausePicture()
{
    const int w = 37, h = 38;
    Mask m = ellipseMask(w, h, 1, 0, 89, 37);
    m -= ellipseMask(w, h, 31, 0, 49, 37);
    m -= rectMask(w, h, 40, 0, 150, 40);
    QImage img = groundImage(w, h);
    paintButton(img, m, {QRectF(1, 0, 40, 37), QRectF(6, 3, 22, 13)});
    drawPauseBars(img, 13);
    return img;
}

// The same button as the middle one of the strip, which lies 68 columns further right: ellipse 1
// and 69, gloss 9 and 77, triangle 14 and 82. A change to one has to be made to the other for the
// two to stay alike.
QImage playPicture()
{
    const int w = 40, h = 39;
    const Mask m = ellipseMask(w, h, 1, 1, 41, 39);
    QImage img = groundImage(w, h);
    paintButton(img, m, {QRectF(1, 1, 40, 38), QRectF(9, 3.5, 24, 14)});
    drawPlayTriangle(img, 14);
    return img;
}

// Each button gets a mask and a paintButton() call of its own, because the shading belongs to a
// single body. The strip's pause button is not a copy of the lone one: its ellipse starts at row 3
// and its bars one row lower.
QImage stripPicture()
{
    const int w = 179, h = 39;
    QImage img = groundImage(w, h);

    Mask pause = ellipseMask(w, h, 1, 3, 67, 37);
    pause -= ellipseMask(w, h, 31, 0, 49, 37);
    pause -= rectMask(w, h, 38, 0, 67, 37);
    paintButton(img, pause, {QRectF(1, 3, 40, 34), QRectF(6, 5.5, 22, 12)});

    const Mask play = ellipseMask(w, h, 69, 1, 109, 39);
    paintButton(img, play, {QRectF(69, 1, 40, 38), QRectF(77, 3.5, 24, 14)});

    // The stop button is shown by two shapes (with the strip, and alone); it covers both.
    Mask stop = ellipseMask(w, h, 113, 3, 179, 37);
    // Each of the two shapes gets its own cuts before they are joined. Joining first would let the
    // cuts of one shape eat into the other: on row 20, column 148 lies in the first shape's bite
    // but belongs to the second shape, and has to be painted.
    stop -= ellipseMask(w, h, 124, 0, 149, 40);
    stop -= rectMask(w, h, 100, 0, 130, 40);
    Mask alone = ellipseMask(w, h, 104, 2, 179, 39);
    alone -= ellipseMask(w, h, 125, 0, 148, 42);
    alone -= rectMask(w, h, 104, 2, 134, 40);
    stop |= alone;
    paintButton(img, stop, {QRectF(139, 2, 40, 37), QRectF(148, 5, 22, 12)});

    // The glyphs come last, since paintButton() overwrites every pixel of its mask.
    drawPauseBars(img, 14);
    drawPlayTriangle(img, 82);
    drawStopSquare(img);
    return img;
}

// ---------------------------------------------------------------------------------------------
// About picture

const int kAboutW = 639;
const double kPi = 3.14159265358979323846;
// The canvas, the shadow layer and the final mask all use this size. The lowest corner of kOutline
// is at y = 595, so the last five rows of the picture stay white.
const int kAboutH = 600;

// The window's outline; everything outside it is cut away and stays white.
const QPolygon kOutline = {
    {6, 595},   {4, 588},   {32, 559},  {40, 440},  {40, 390},  {29, 280},  {31, 270},  {41, 255},
    {50, 250},  {60, 244},  {70, 241},  {80, 237},  {90, 236},  {100, 235}, {110, 236}, {115, 237},
    {115, 200}, {120, 160}, {125, 145}, {127, 101}, {133, 70},  {141, 50},  {150, 35},  {160, 25},
    {170, 18},  {180, 13},  {190, 10},  {210, 6},   {230, 7},   {258, 14},  {290, 5},   {320, 1},
    {350, 2},   {380, 7},   {399, 13},  {420, 9},   {450, 7},   {480, 14},  {500, 25},  {513, 38},
    {524, 57},  {532, 77},  {535, 90},  {538, 110}, {538, 145}, {543, 180}, {546, 232}, {570, 235},
    {590, 239}, {610, 250}, {619, 264}, {623, 280}, {620, 310}, {611, 420}, {614, 561}, {635, 581},
    {633, 590}};

// The three stops of the gradient in pillow(). There the light tone also draws the rim and the
// dark tone the shading along the edges.
struct Plush
{
    QColor light;
    QColor base;
    QColor dark;
};

// The seat is a little lighter than the back, the arms a little darker and the base darkest, so
// that parts of the same fabric stay distinct where they overlap.
const Plush kBackPlush{QColor(196, 140, 230), QColor(122, 54, 164), QColor(54, 16, 84)};
const Plush kSeatPlush{QColor(206, 152, 238), QColor(132, 62, 176), QColor(60, 20, 92)};
const Plush kArmPlush{QColor(190, 132, 226), QColor(116, 50, 158), QColor(50, 14, 78)};
const Plush kBasePlush{QColor(150, 88, 190), QColor(88, 34, 124), QColor(36, 10, 56)};
// Besides the lines around the padded parts, this fills the whole outline before anything else is
// drawn, so the gaps between the cushions show as seams.
const QColor kSeam(32, 8, 50);

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

// Fills a padded part: lit from `lightAt`, darkening softly towards its edges, with a thin rim
// of light along the edges that face the upper right.
void pillow(QPainter &p, const QPainterPath &path, const Plush &plush, QPointF lightAt,
            double radius, double depth)
{
    // The clip keeps the wide strokes below inside the part. It is added to a clip the caller has
    // set and does not replace it.
    p.save();
    p.setClipPath(path, Qt::IntersectClip);
    QRadialGradient g(lightAt, radius);
    g.setColorAt(0.0, plush.light);
    g.setColorAt(0.45, plush.base);
    g.setColorAt(1.0, plush.dark);
    p.fillPath(path, g);

    p.setBrush(Qt::NoBrush);
    // Twelve faint strokes of shrinking width lie on top of each other. With depth 12 they reach
    // 12, 11 and so on down to 1 pixel inward, so the very edge gets all twelve, together about 62
    // % dark, and the tone fades with the distance from it.
    const int steps = 12;
    for (int i = 0; i < steps; ++i) {
        const double w = depth * 2.0 * (steps - i) / steps;
        p.setPen(QPen(withAlpha(plush.dark, 20), w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
    }
    // Shifted to the lower left, the line falls inside the part along its upper right edges and
    // outside the clip along the opposite ones, where it vanishes.
    p.setPen(QPen(withAlpha(plush.light, 110), 2.2));
    p.drawPath(path.translated(-2.2, 2.2));
    p.restore();

    // Drawn after the clip is gone, so the seam keeps its full width, half of it outside the part.
    // The painter is left with this pen and no brush; callers set their own before they draw on.
    p.setPen(QPen(kSeam, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// One tufting button with its little pinch of fabric.
void tuftButton(QPainter &p, QPointF c, double r)
{
    // The dent fades out at 3.2 times the button's radius and goes under the knob. Pen and brush
    // are left changed on return.
    QRadialGradient dent(c, r * 3.2);
    dent.setColorAt(0.0, QColor(30, 6, 46, 150));
    dent.setColorAt(1.0, QColor(30, 6, 46, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(dent);
    p.drawEllipse(c, r * 3.2, r * 3.2);
    QRadialGradient knob(c + QPointF(r * 0.35, -r * 0.35), r * 1.1);
    knob.setColorAt(0.0, QColor(214, 170, 240));
    knob.setColorAt(0.5, QColor(116, 52, 156));
    knob.setColorAt(1.0, QColor(40, 10, 62));
    p.setBrush(knob);
    p.setPen(QPen(kSeam, 0.8));
    p.drawEllipse(c, r, r);
}

// Diamond tufting over `area`: buttons on a lattice of `dx` x `dy` steps through (x0, y0),
// every cell a small pillow, the creases running from button to button.
void tufting(QPainter &p, const QPainterPath &area, double x0, double y0, double dx, double dy,
             double buttonRadius)
{
    // Rows alternate: where one has cell centres, the next has buttons. With the back's values x0
    // = 329, y0 = 40, dx = 35.5, dy = 22, the cell at (346.75, 40) has its side corners on the
    // buttons at x = 329 and 364.5 and its lower corner on the button at (346.75, 62) of the next
    // row.
    p.save();
    p.setClipPath(area, Qt::IntersectClip);
    const QRectF box = area.boundingRect();
    // One row and one column more than the box needs on each side, so that cells which reach in
    // only partly are drawn as well; the clip trims the rest.
    const int jFirst = int(std::floor((box.top() - y0) / dy)) - 1;
    const int jLast = int(std::ceil((box.bottom() - y0) / dy)) + 1;
    const int iFirst = int(std::floor((box.left() - x0) / dx)) - 1;
    const int iLast = int(std::ceil((box.right() - x0) / dx)) + 1;
    // The buttons are gathered first and drawn after all the diamonds, since a later diamond would
    // otherwise paint over a button at its corner.
    std::vector<QPointF> buttons;
    for (int j = jFirst; j <= jLast; ++j) {
        for (int i = iFirst; i <= iLast; ++i) {
            // Cell centres on one parity, buttons on the other.
            const QPointF cell(x0 + (i + ((j & 1) ? 0.0 : 0.5)) * dx, y0 + j * dy);
            const QPointF button(x0 + (i + ((j & 1) ? 0.5 : 0.0)) * dx, y0 + j * dy);
            buttons.push_back(button);
            QPainterPath diamond;
            diamond.moveTo(cell + QPointF(0, -dy));
            diamond.lineTo(cell + QPointF(dx / 2, 0));
            diamond.lineTo(cell + QPointF(0, dy));
            diamond.lineTo(cell + QPointF(-dx / 2, 0));
            diamond.closeSubpath();
            // A unit circle, which the brush transform stretches to radii of 0.62 dx and 1.15 dy
            // and moves to a point up and right of the cell's centre. The translation is divided
            // by the scale because it is applied before it. The lower corner then falls on the
            // darkest stop, at about 1.0, and the upper one only at about 0.75.
            QRadialGradient puff(QPointF(0, 0), 1.0);
            puff.setColorAt(0.0, QColor(226, 184, 250, 95));
            puff.setColorAt(0.5, QColor(190, 130, 230, 25));
            puff.setColorAt(0.8, QColor(40, 10, 60, 20));
            puff.setColorAt(1.0, QColor(30, 6, 46, 120));
            QBrush brush(puff);
            brush.setTransform(QTransform::fromScale(dx * 0.62, dy * 1.15)
                                   .translate((cell.x() + dx * 0.08) / (dx * 0.62),
                                              (cell.y() - dy * 0.15) / (dy * 1.15)));
            p.setPen(Qt::NoPen);
            p.setBrush(brush);
            p.drawPath(diamond);
            p.setBrush(Qt::NoBrush);
            // The light line lies to the lower left of the dark crease and is drawn first, so the
            // crease stays sharp.
            p.setPen(QPen(QColor(222, 178, 246, 70), 1.2));
            p.drawPath(diamond.translated(-0.9, 1.1));
            p.setPen(QPen(QColor(30, 6, 46, 170), 1.1));
            p.drawPath(diamond);
        }
    }
    for (const QPointF &b : buttons)
        tuftButton(p, b, buttonRadius);
    p.restore();
}

QPainterPath ellipsePath(QPointF c, double rx, double ry)
{
    QPainterPath path;
    path.addEllipse(c, rx, ry);
    return path;
}

// ---- the back

QPainterPath backCushion(double left, double right, double topLeft, double topRight, double cornerL,
                         double cornerR)
{
    // The sides run down to y = 300, well below the seat's rear edge at 250, so the seat, drawn
    // later, hides the lower end. Tops may be negative: what rises above the outline is cut off in
    // aboutPicture().
    QPainterPath path;
    path.moveTo(left, 300);
    path.lineTo(left, topLeft + cornerL);
    path.cubicTo(left, topLeft + cornerL * 0.3, left + cornerL * 0.4, topLeft, left + cornerL,
                 topLeft);
    path.lineTo(right - cornerR, topRight);
    path.cubicTo(right - cornerR * 0.4, topRight, right, topRight + cornerR * 0.3, right,
                 topRight + cornerR);
    path.lineTo(right, 300);
    path.closeSubpath();
    return path;
}

void drawBack(QPainter &p, const QPainterPath &outline)
{
    // The light point and the radius go to pillow(). Each light is set towards the upper right of
    // its cushion, like the light on the other parts.
    struct Cushion
    {
        QPainterPath path;
        QPointF light;
        double radius;
    };
    const Cushion cushions[] = {
        {backCushion(90, 257, -12, -10, 24, 26), QPointF(205, 70), 190},
        {backCushion(259, 328, -6, -10, 22, 14), QPointF(306, 55), 120},
        {backCushion(330, 398, -10, -6, 14, 22), QPointF(378, 55), 120},
        {backCushion(400, 566, -10, -12, 26, 24), QPointF(478, 70), 190},
    };
    // Neighbouring cushions leave a gap of 2 pixels, as between 257 and 259, where the dark ground
    // shows through as a seam.
    for (const Cushion &c : cushions) {
        pillow(p, c.path, kBackPlush, c.light, c.radius, 11);
        // A smooth roll runs along the top, following the outline; below its welt the
        // cushion is tufted.
        const QPainterPath lowered = outline.translated(0, 34);
        // The outline moved down by 34 leaves an untufted strip of that height below the top edge.
        // Limiting the area to the outline also keeps tufts out of the part that is cut away.
        const QPainterPath inner = c.path.intersected(outline).intersected(lowered);
        // All four cushions use one lattice, so the diamonds line up across the seams. Its column
        // x = 329 lies in the middle of the gap between the two inner cushions.
        tufting(p, inner, 329, 40, 35.5, 22, 3.0);
        p.save();
        p.setClipPath(c.path, Qt::IntersectClip);
        p.setBrush(Qt::NoBrush);
        // A wide shadow below, a light line above and the seam last make the lowered outline look
        // like a raised welt.
        p.setPen(QPen(QColor(30, 6, 46, 90), 7));
        p.drawPath(lowered.translated(0, 3));
        p.setPen(QPen(QColor(226, 184, 250, 150), 2.4));
        p.drawPath(lowered.translated(0, -1.6));
        p.setPen(QPen(kSeam, 1.5));
        p.drawPath(lowered);
        p.restore();
        // Repeat the edge shading over the tufts so the cushion keeps its rounded shape.
        p.save();
        p.setClipPath(c.path, Qt::IntersectClip);
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 8; ++i) {
            p.setPen(QPen(withAlpha(kBackPlush.dark, 16), 20.0 - 2 * i));
            p.drawPath(c.path);
        }
        p.restore();
        // The tufts and the shading have covered the seam that pillow() drew, so it is drawn
        // again.
        p.setPen(QPen(kSeam, 1.8));
        p.drawPath(c.path);
    }
}

// ---- the figure on the seat

const QColor kSkin(92, 178, 58);
const QColor kSkinLight(174, 230, 110);
const QColor kSkinDark(36, 104, 34);
const QColor kSkinLine(18, 56, 20);

QPainterPath earPath(bool right)
{
    // The ear is described once, for the left side; the right one is mirrored about x = 333, the
    // middle of the figure. The corner at 303 becomes 363.
    auto m = [right](double x, double y) { return QPointF(right ? 666 - x : x, y); };
    QPainterPath ear;
    ear.moveTo(m(303, 180));
    ear.cubicTo(m(294, 168), m(286, 154), m(282, 141.5));
    ear.cubicTo(m(298, 146), m(312, 154), m(322, 163));
    ear.closeSubpath();
    return ear;
}

QPainterPath innerEarPath(bool right)
{
    auto m = [right](double x, double y) { return QPointF(right ? 666 - x : x, y); };
    QPainterPath ear;
    ear.moveTo(m(306, 173));
    ear.cubicTo(m(298, 164), m(292, 155), m(289, 148));
    ear.cubicTo(m(299, 151), m(309, 158), m(315, 165));
    ear.closeSubpath();
    return ear;
}

QPainterPath bodyPath()
{
    // Symmetric about x = 333 like the ears. The flat lower edge at y = 266 runs through the
    // centres of the feet, which are drawn over it.
    QPainterPath body;
    body.moveTo(313, 213);
    body.cubicTo(298, 226, 295, 255, 304, 266);
    body.lineTo(362, 266);
    body.cubicTo(371, 255, 368, 226, 353, 213);
    body.closeSubpath();
    return body;
}

// Just the centre line of the arm. skinLimb() gives it its width when it is drawn and stroked()
// does so for the silhouette, so both follow a change made here.
QPainterPath restingArm()
{
    QPainterPath arm;
    arm.moveTo(308, 226);
    arm.quadTo(292, 238, 287, 253);
    return arm;
}

QPainterPath raisedArm()
{
    // Ends at (390, 183), inside the ellipse of the hand, so that no gap opens between the two.
    QPainterPath arm;
    arm.moveTo(357, 227);
    arm.quadTo(382, 216, 390, 183);
    return arm;
}

QPainterPath fingerPath(QPointF from, QPointF to)
{
    QPainterPath f;
    f.moveTo(from);
    f.lineTo(to);
    return f;
}

// Turns a centre line into a closed shape that can be filled, which the silhouette needs because
// its shadow is filled in one go.
QPainterPath stroked(const QPainterPath &path, double width)
{
    QPainterPathStroker s;
    s.setWidth(width);
    s.setCapStyle(Qt::RoundCap);
    s.setJoinStyle(Qt::RoundJoin);
    return s.createStroke(path);
}

// Shared by the silhouette and drawCreature(), so the fingers of the shadow match those of the
// raised hand.
const QPointF kIndexFrom(387, 168), kIndexTo(383.5, 146);
const QPointF kMiddleFrom(395, 168), kMiddleTo(400, 148);

// The outline of the whole figure, used for its shadow on the back. The ellipses of head, hands
// and feet repeat the numbers in drawCreature(); move a part in both places, or the shadow will no
// longer fit.
QPainterPath creatureSilhouette()
{
    QPainterPath s;
    // The parts overlap, and with the default odd-even rule the overlaps would turn into holes.
    // The simplified() call at the end then merges them into one outline.
    s.setFillRule(Qt::WindingFill);
    s.addPath(earPath(false));
    s.addPath(earPath(true));
    s.addPath(ellipsePath(QPointF(333, 189), 36, 30));
    s.addPath(bodyPath());
    s.addPath(ellipsePath(QPointF(314, 266), 15, 8));
    s.addPath(ellipsePath(QPointF(352, 266), 15, 8));
    s.addPath(stroked(restingArm(), 13));
    s.addPath(ellipsePath(QPointF(285, 257), 6.5, 6));
    s.addPath(stroked(raisedArm(), 13));
    s.addPath(ellipsePath(QPointF(391, 175), 7.5, 8.5));
    s.addPath(stroked(fingerPath(kIndexFrom, kIndexTo), 6));
    s.addPath(stroked(fingerPath(kMiddleFrom, kMiddleTo), 6));
    return s.simplified();
}

void skinFill(QPainter &p, const QPainterPath &path, QPointF light, double radius)
{
    QRadialGradient g(light, radius);
    g.setColorAt(0.0, kSkinLight);
    g.setColorAt(0.5, kSkin);
    g.setColorAt(1.0, kSkinDark);
    p.setBrush(g);
    p.setPen(QPen(kSkinLine, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

void skinLimb(QPainter &p, const QPainterPath &path, double width, QPointF light, double radius)
{
    // Without this a brush left by an earlier call would fill the area between the curve and the
    // straight line joining its ends.
    p.setBrush(Qt::NoBrush);
    // The dark stroke is 3.2 wider than the skin stroke laid over it, which leaves an outline of
    // 1.6 on each side, the same as the pen in skinFill().
    p.setPen(QPen(kSkinLine, width + 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    QRadialGradient g(light, radius);
    g.setColorAt(0.0, kSkinLight);
    g.setColorAt(0.55, kSkin);
    g.setColorAt(1.0, kSkinDark);
    p.setPen(QPen(QBrush(g), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

// Drawn from back to front: the head covers the roots of the ears and the body covers the shoulder
// of the resting arm. Each step sets its own pen or brush, since the helpers leave theirs behind.
void drawCreature(QPainter &p)
{
    // Soft contact shadow on the seat.
    QRadialGradient contact(QPointF(333, 270), 56);
    contact.setColorAt(0.0, QColor(30, 6, 46, 150));
    contact.setColorAt(1.0, QColor(30, 6, 46, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(contact);
    // Squashing the painter about the shadow's centre flattens the gradient together with the
    // circle: the radius of 56 shrinks to about 12 in height and still fades out exactly at the
    // rim.
    p.save();
    p.translate(333, 270);
    p.scale(1.0, 0.22);
    p.translate(-333, -270);
    p.drawEllipse(QPointF(333, 270), 56, 56);
    p.restore();

    for (bool right : {false, true}) {
        skinFill(p, earPath(right), QPointF(right ? 372 : 300, 150), 40);
        p.setPen(Qt::NoPen);
        QLinearGradient inner(QPointF(right ? 377 : 289, 148), QPointF(right ? 352 : 314, 168));
        inner.setColorAt(0.0, QColor(246, 190, 176));
        inner.setColorAt(1.0, QColor(214, 128, 124));
        p.setBrush(inner);
        p.drawPath(innerEarPath(right));
    }

    skinLimb(p, restingArm(), 10, QPointF(300, 232), 30);
    skinFill(p, ellipsePath(QPointF(285, 257), 6.5, 6), QPointF(288, 253), 9);
    p.setPen(QPen(kSkinLine, 0.9));
    p.drawLine(QPointF(282, 259), QPointF(283, 262.5));
    p.drawLine(QPointF(286, 259.5), QPointF(286.5, 262.8));

    skinFill(p, bodyPath(), QPointF(346, 226), 52);
    QRadialGradient tummy(QPointF(337, 238), 20);
    tummy.setColorAt(0.0, QColor(226, 246, 168));
    tummy.setColorAt(1.0, QColor(170, 214, 112));
    p.setBrush(tummy);
    p.setPen(QPen(QColor(70, 140, 50), 1.0));
    p.drawEllipse(QPointF(333, 244), 17, 15);
    p.setPen(QPen(QColor(70, 130, 44), 1.1));
    // Arc angles are in sixteenths of a degree and run counter-clockwise from the right. 200 to
    // 340 degrees gives a curve open at the top; the toes below use 20 to 160 degrees, which is
    // open at the bottom.
    p.drawArc(QRectF(330, 243, 6, 5), 200 * 16, 140 * 16);

    for (double fx : {314.0, 352.0}) {
        skinFill(p, ellipsePath(QPointF(fx, 266), 15, 8), QPointF(fx + 5, 261), 18);
        p.setPen(QPen(kSkinLine, 1.0));
        p.drawArc(QRectF(fx - 9, 266, 6, 6), 20 * 16, 140 * 16);
        p.drawArc(QRectF(fx - 3, 267, 6, 6), 20 * 16, 140 * 16);
        p.drawArc(QRectF(fx + 3, 266, 6, 6), 20 * 16, 140 * 16);
    }

    // The raised hand making the V sign.
    skinLimb(p, raisedArm(), 10, QPointF(384, 200), 34);
    skinLimb(p, fingerPath(kIndexFrom, kIndexTo), 4.6, QPointF(386, 150), 24);
    skinLimb(p, fingerPath(kMiddleFrom, kMiddleTo), 4.6, QPointF(401, 152), 24);
    // The palm comes after the arm and the fingers so that it hides their round ends.
    skinFill(p, ellipsePath(QPointF(391, 175), 7.5, 8.5), QPointF(395, 170), 12);
    p.setPen(QPen(kSkinLine, 1.0, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(384.5, 172, 10, 7), 200 * 16, 150 * 16);
    p.drawLine(QPointF(392, 176), QPointF(397, 174));

    // Head.
    skinFill(p, ellipsePath(QPointF(333, 189), 36, 30), QPointF(348, 172), 52);
    // The base of the tuft, at y = 160 to 161, lies just inside the head, whose top is at 159.
    QPainterPath tuft;
    tuft.moveTo(325, 161);
    tuft.quadTo(326, 150, 331, 147);
    tuft.quadTo(330, 154, 333, 160);
    tuft.quadTo(336, 151, 342, 150);
    tuft.quadTo(338, 156, 341, 161);
    skinFill(p, tuft, QPointF(336, 150), 14);
    // Cover the tuft's base with the head colour so it grows out of the head.
    p.setPen(Qt::NoPen);
    // Centre, radius and stops repeat the gradient the head was filled with, so the patch blends
    // in without an edge. A change to the head's shading has to be made here as well.
    QRadialGradient headTop(QPointF(348, 172), 52);
    headTop.setColorAt(0.0, kSkinLight);
    headTop.setColorAt(0.5, kSkin);
    headTop.setColorAt(1.0, kSkinDark);
    p.setBrush(headTop);
    p.drawEllipse(QPointF(333, 163.5), 9.5, 2.6);

    for (double cx : {305.0, 361.0}) {
        QRadialGradient blush(QPointF(cx, 204), 7);
        blush.setColorAt(0.0, QColor(240, 120, 130, 150));
        blush.setColorAt(1.0, QColor(240, 120, 130, 0));
        p.setBrush(blush);
        p.drawEllipse(QPointF(cx, 204), 7, 7);
    }

    for (double ex : {320.0, 346.0}) {
        p.setBrush(QColor(252, 252, 246));
        p.setPen(QPen(kSkinLine, 1.4));
        p.drawEllipse(QPointF(ex, 186), 9, 11);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(24, 20, 30));
        p.drawEllipse(QPointF(ex + 2.5, 188), 5.2, 6);
        p.setBrush(QColor(255, 255, 255));
        p.drawEllipse(QPointF(ex + 4.3, 185.3), 1.9, 1.9);
        p.drawEllipse(QPointF(ex + 1.0, 191), 0.9, 0.9);
        p.setPen(QPen(kSkinLine, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(ex - 7, 169, 14, 8), 30 * 16, 120 * 16);
    }

    p.setPen(QPen(kSkinLine, 1.2));
    p.setBrush(kSkinDark);
    p.drawEllipse(QPointF(330.5, 199.5), 1.0, 0.8);
    p.drawEllipse(QPointF(336.5, 199.5), 1.0, 0.8);

    // Two curves between the same corners: at the middle the lower lip reaches y = 214 and the
    // upper one 206.5, and the mouth is the space between them.
    QPainterPath mouth;
    mouth.moveTo(319, 204);
    mouth.quadTo(333, 224, 347, 204);
    mouth.quadTo(333, 209, 319, 204);
    p.setBrush(QColor(112, 22, 36));
    p.setPen(QPen(kSkinLine, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(mouth);
    p.save();
    // The tongue's ellipse spans y = 211.5 to 219.5; the clip leaves only its top, resting on the
    // lower lip.
    p.setClipPath(mouth);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 110, 120));
    p.drawEllipse(QPointF(334, 215.5), 7, 4);
    p.restore();
}

// A box blur of the alpha-weighted layer, a few passes for a soft edge.
QImage blurred(const QImage &src, int radius, int passes)
{
    // Averaging needs premultiplied colours: the clear pixels around the shape then add no colour
    // of their own, only transparency. It also makes a pixel four bytes, which the QRgb casts
    // below rely on.
    QImage img = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = img.width(), h = img.height();
    std::vector<int> acc(size_t(w) * h * 4);
    for (int pass = 0; pass < passes; ++pass) {
        // Each pass blurs along the rows and then along the columns, which equals a square box at
        // far less work. With radius 2 a lone value of 255 becomes 51 in five pixels of its row,
        // then 10 in a 5 x 5 block.
        for (int dir = 0; dir < 2; ++dir) {
            QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    int sum[4] = {0, 0, 0, 0}, n = 0;
                    for (int k = -radius; k <= radius; ++k) {
                        const int sx = dir == 0 ? x + k : x, sy = dir == 0 ? y : y + k;
                        // Samples outside the image are left out and n counts the rest, so the
                        // borders do not darken or fade. The pixel itself is always counted, so n
                        // is at least 1 for a radius of zero or more.
                        if (sx < 0 || sy < 0 || sx >= w || sy >= h)
                            continue;
                        const QRgb c = reinterpret_cast<const QRgb *>(img.constScanLine(sy))[sx];
                        sum[0] += qRed(c);
                        sum[1] += qGreen(c);
                        sum[2] += qBlue(c);
                        sum[3] += qAlpha(c);
                        ++n;
                    }
                    reinterpret_cast<QRgb *>(out.scanLine(y))[x] =
                        qRgba(sum[0] / n, sum[1] / n, sum[2] / n, sum[3] / n);
                }
            }
            // The result was written to a separate image, so no sum mixes old and new pixels; now
            // it becomes the input of the next direction.
            img = out;
        }
    }
    return img;
}

// ---- arms, seat and base

void drawArm(QPainter &p, bool right)
{
    // The arms are described for the left side and mirrored about x = 326, so the edge at 20
    // becomes 632. This is not the figure's axis, which is 333.
    auto m = [right](double x, double y) { return QPointF(right ? 652 - x : x, y); };
    auto mx = [right](double x) { return right ? 652 - x : x; };

    QPainterPath body;
    body.moveTo(m(20, 508));
    body.lineTo(m(20, 292));
    body.cubicTo(m(20, 252), m(52, 226), m(100, 229));
    body.cubicTo(m(132, 231), m(154, 252), m(154, 290));
    body.lineTo(m(154, 508));
    body.closeSubpath();
    // The light is not mirrored: both arms are lit to the right of their middle, at x = 110 on the
    // left arm and x = 592 on the right one, as if by one lamp.
    pillow(p, body, kArmPlush, m(right ? 60 : 110, 262), 150, 12);

    // The front panel below the scroll, tufted.
    QPainterPath panel;
    // Mirroring swaps the order of the edges: 36 and 144 become 616 and 508. Taking the smaller
    // one as the left edge keeps the rectangle's width positive.
    const QRectF pr(QPointF(std::min(mx(36), mx(144)), 318),
                    QPointF(std::max(mx(36), mx(144)), 506));
    panel.addRoundedRect(pr, 12, 12);
    pillow(p, panel, kArmPlush, QPointF(pr.center().x() + 18, 350), 150, 10);
    QPainterPath below;
    // The tufting starts 24 below the panel's top, at y = 342, which is where the scroll with
    // centre 290 and radius 52 ends. These numbers belong together.
    below.addRect(pr.adjusted(0, 24, 0, 0));
    // The lattice starts half a step of 52 to the left of the panel's middle, so a diamond, not a
    // button, sits on the centre line in the even rows.
    tufting(p, panel.intersected(below), mx(90) - 26, 372, 52, 26, 3.2);
    p.setPen(QPen(kSeam, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(panel);

    // The scroll: the rolled end of the arm, pleated towards a covered button.
    const QPointF sc = m(88, 290);
    const double sr = 52;
    QPainterPath scroll = ellipsePath(sc, sr, sr);
    QRadialGradient face(sc + QPointF(14, -16), sr * 1.25);
    face.setColorAt(0.0, kArmPlush.light);
    face.setColorAt(0.5, kArmPlush.base);
    face.setColorAt(1.0, kArmPlush.dark);
    p.setBrush(face);
    p.setPen(Qt::NoPen);
    p.drawPath(scroll);
    p.save();
    p.setClipPath(scroll, Qt::IntersectClip);
    const int pleats = 18;
    for (int i = 0; i < pleats; ++i) {
        // One pleat every 20 degrees, the first at 5 degrees, so that no fold lies exactly level
        // or upright.
        const double a = (i + 0.25) * 2 * kPi / pleats;
        const QPointF dir(std::cos(a), std::sin(a));
        const QPointF side(-dir.y(), dir.x());
        const QPointF from = sc + dir * 9.0, to = sc + dir * (sr + 2);
        // Each pleat: a dark fold with a lit ridge next to it.
        p.setPen(QPen(QColor(30, 6, 46, 150), 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from, to);
        // Runs from about 0 to 1 with the direction of the side vector and is greatest towards the
        // upper right, which takes the ridge's alpha from 30 to 99.
        const double lit = 0.5 + 0.5 * (side.x() * 0.7 - side.y() * 0.7);
        p.setPen(QPen(QColor(226, 184, 250, int(30 + 70 * lit)), 1.6, Qt::SolidLine, Qt::RoundCap));
        // The ridge moves away from its fold from 2 pixels at the hub to 6 at the rim, because the
        // pleats widen outwards.
        p.drawLine(from + side * 2.0, to + side * 6.0);
    }
    // The roll's rim.
    for (int i = 0; i < 6; ++i) {
        p.setPen(QPen(QColor(30, 6, 46, 30), 16.0 - 2.5 * i));
        p.setBrush(Qt::NoBrush);
        p.drawPath(scroll);
    }
    p.setPen(QPen(QColor(220, 176, 246, 120), 2.0));
    p.drawArc(QRectF(sc.x() - sr + 4, sc.y() - sr + 4, 2 * sr - 8, 2 * sr - 8), -10 * 16, 110 * 16);
    p.restore();
    p.setPen(QPen(kSeam, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(scroll);
    // Comes last and outside the clip, to cover the hub where the pleats start.
    tuftButton(p, sc, 6.5);
}

QPainterPath seatTopPath()
{
    // The lower edge at y = 304 lies below the upper edge of the seat's front, which is drawn
    // later and covers it, so no gap appears between the two.
    QPainterPath top;
    top.moveTo(148, 250);
    top.lineTo(504, 250);
    top.cubicTo(514, 252, 518, 270, 520, 304);
    top.lineTo(132, 304);
    top.cubicTo(134, 270, 138, 252, 148, 250);
    top.closeSubpath();
    return top;
}

QPainterPath seatFrontPath()
{
    QPainterPath front;
    // The first curve is the upper edge of the front, bulging from y = 300 at the ends to about
    // 293 in the middle. drawWelt() repeats its points; change them together.
    front.moveTo(140, 300);
    front.cubicTo(240, 291, 412, 291, 512, 300);
    front.cubicTo(523, 340, 523, 400, 512, 440);
    front.cubicTo(412, 448, 240, 448, 140, 440);
    front.cubicTo(129, 400, 129, 340, 140, 300);
    front.closeSubpath();
    return front;
}

void drawSeatTop(QPainter &p)
{
    const QPainterPath top = seatTopPath();
    pillow(p, top, kSeatPlush, QPointF(400, 276), 260, 8);
    p.save();
    p.setClipPath(top, Qt::IntersectClip);
    // The back shades the rear of the seat; a welt runs along its front edge.
    QLinearGradient shade(QPointF(0, 250), QPointF(0, 272));
    shade.setColorAt(0.0, QColor(24, 4, 38, 190));
    shade.setColorAt(1.0, QColor(24, 4, 38, 0));
    p.fillRect(QRectF(120, 248, 420, 26), shade);
    p.restore();
}

void drawApron(QPainter &p)
{
    // Fills the space between the seat's front and the base. Both are drawn afterwards and overlap
    // it, hiding its upper and lower edges.
    QPainterPath apron;
    apron.addRect(QRectF(146, 430, 360, 76));
    pillow(p, apron, kBasePlush, QPointF(360, 440), 220, 8);
    p.save();
    p.setClipPath(apron, Qt::IntersectClip);
    // Sixteen folds, from x = 158 to 488, each a dark line with a light one 3 pixels to its right.
    for (double x = 158; x < 506; x += 22) {
        p.setPen(QPen(QColor(24, 4, 38, 150), 1.4));
        p.drawLine(QPointF(x, 446), QPointF(x - 1, 506));
        p.setPen(QPen(QColor(196, 140, 232, 70), 2.0));
        p.drawLine(QPointF(x + 3, 446), QPointF(x + 2.5, 506));
    }
    // Shadow under the seat cushion.
    QLinearGradient shade(QPointF(0, 432), QPointF(0, 458));
    shade.setColorAt(0.0, QColor(16, 2, 26, 210));
    shade.setColorAt(1.0, QColor(16, 2, 26, 0));
    p.fillRect(QRectF(140, 430, 372, 28), shade);
    p.restore();
}

// The piped edge between the seat's top and its front.
void drawWelt(QPainter &p)
{
    QPainterPath welt;
    welt.moveTo(140, 300);
    welt.cubicTo(240, 291, 412, 291, 512, 300);
    p.setBrush(Qt::NoBrush);
    // One curve stroked three times, each time narrower: a dark edge of 1.25 on both sides, the
    // fabric, and a thin highlight moved up a little.
    p.setPen(QPen(kSeam, 6.5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(welt);
    p.setPen(QPen(kSeatPlush.base, 4.0, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(welt);
    p.setPen(QPen(QColor(226, 186, 250, 200), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(welt.translated(0.5, -1.0));
}

// The text of one panel on the base. The strings must not be null; an empty second line is left
// out and the others are centred without it.
struct Credit
{
    const char *heading;
    const char *line1;
    const char *line2;
};

void drawBase(QPainter &p)
{
    QPainterPath base;
    // The base reaches beyond the picture at the left, the right and the bottom, which puts its
    // rounded corners out of sight.
    base.addRoundedRect(QRectF(-10, 494, kAboutW + 20, 120), 18, 18);
    pillow(p, base, kBasePlush, QPointF(420, 500), 420, 8);

    const Credit credits[] = {
        {"Velloren", "Playlist maker", "version 1.0"},
        {"Design & code", "the Velloren team", ""},
        {"Built with", "Qt and libmpv", ""},
        {"To close this", "click the little", "green fellow"},
    };
    QFont heading(QStringLiteral("DejaVu Sans"));
    // Sizes in pixels, not points, keep the text the same whatever the resolution of the screen
    // is.
    heading.setPixelSize(12);
    heading.setBold(true);
    QFont text(QStringLiteral("DejaVu Sans"));
    text.setPixelSize(11);

    // The count has to match the credits above. The panels are 133 wide and 141 apart, leaving
    // gaps of 8, and the last one ends at x = 602.
    for (int i = 0; i < 4; ++i) {
        const QRectF r(46 + i * 141, 502, 133, 72);
        QPainterPath panel;
        panel.addRoundedRect(r, 14, 14);
        pillow(p, panel, kBasePlush, r.center() + QPointF(22, -22), 110, 9);
        tuftButton(p, QPointF(r.left() + 10, r.top() + 10), 2.2);
        tuftButton(p, QPointF(r.right() - 10, r.top() + 10), 2.2);
        tuftButton(p, QPointF(r.left() + 10, r.bottom() - 10), 2.2);
        tuftButton(p, QPointF(r.right() - 10, r.bottom() - 10), 2.2);

        const Credit &c = credits[i];
        QStringList lines{QString::fromUtf8(c.heading), QString::fromUtf8(c.line1)};
        if (*c.line2)
            lines << QString::fromUtf8(c.line2);
        const double lineH = 15;
        // Centres the block of lines. With three lines y starts at 526.5 and the boxes fill 514.5
        // to 559.5; with two they fill 522 to 552. Both blocks have their middle at 537, just
        // above the panel's own at 538.
        double y = r.center().y() - lines.size() * lineH / 2 + 11;
        for (int l = 0; l < lines.size(); ++l) {
            p.setFont(l == 0 ? heading : text);
            const QRectF box(r.left(), y - 12, r.width(), lineH);
            p.setPen(QColor(20, 0, 30, 200));
            p.drawText(box.translated(0.8, 1.0), Qt::AlignHCenter | Qt::AlignBottom, lines[l]);
            p.setPen(l == 0 ? QColor(255, 110, 246) : QColor(255, 76, 232));
            p.drawText(box, Qt::AlignHCenter | Qt::AlignBottom, lines[l]);
            y += lineH;
        }
    }
}

// ---- the name across the seat

QPainterPath archedText(const QString &text, const QFont &font, const QRectF &target, double arch)
{
    // The glyph outlines are stretched to fill the target exactly, whatever size the font gives
    // them. The text needs a visible shape, because its width and height are used as divisors.
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF b = path.boundingRect();
    // The steps apply to a point in reverse order: first the text's bounds move to the origin,
    // then they are scaled, then they go to the target.
    QTransform t;
    t.translate(target.left(), target.top());
    t.scale(target.width() / b.width(), target.height() / b.height());
    t.translate(-b.left(), -b.top());
    path = t.map(path);
    const double cx = target.center().x(), hw = target.width() / 2;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // u runs from -1 to 1 across the target. With arch 8 the middle rises by 8, points halfway
        // to the ends by 6, and the ends stay; an arch of 0 leaves the line straight.
        const double u = (e.x - cx) / hw;
        path.setElementPositionAt(i, e.x, e.y - arch * (1 - u * u));
    }
    return path;
}

// Each layer leaves just the edge of the one before it in view. For outline 7 the rim is stroked
// 10 wide, the yellow 7, and the red covers the inner half: 3.5 of yellow and 1.5 of dark rim
// remain around each letter.
void drawLettering(QPainter &p, const QPainterPath &letters, double outline)
{
    // Drop shadow, then a dark rim, the yellow outline and the red letters with a shine.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(20, 0, 30, 110), outline + 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(letters.translated(3, 4));
    p.setPen(QPen(QColor(90, 20, 8), outline + 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(letters);
    const QRectF b = letters.boundingRect();
    QLinearGradient yellow(b.topLeft(), b.bottomLeft());
    yellow.setColorAt(0.0, QColor(255, 246, 120));
    yellow.setColorAt(0.5, QColor(255, 222, 0));
    yellow.setColorAt(1.0, QColor(236, 178, 0));
    p.setPen(QPen(QBrush(yellow), outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(letters);
    QLinearGradient red(b.topLeft(), b.bottomLeft());
    red.setColorAt(0.0, QColor(255, 70, 48));
    red.setColorAt(0.45, QColor(236, 18, 14));
    red.setColorAt(1.0, QColor(168, 0, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawPath(letters);
    p.save();
    // The shine is a plain rectangle over the upper 45 % of the text, so it has to be clipped to
    // the letters.
    p.setClipPath(letters);
    QLinearGradient shine(b.topLeft(), QPointF(b.left(), b.top() + b.height() * 0.45));
    shine.setColorAt(0.0, QColor(255, 255, 255, 120));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(b.left(), b.top(), b.width(), b.height() * 0.45), shine);
    p.restore();
}

void drawName(QPainter &p)
{
    QFont serif(QStringLiteral("DejaVu Serif"));
    // This size shapes the glyphs but does not set how large the name appears: archedText() scales
    // it to the target rectangle.
    serif.setPixelSize(100);
    serif.setBold(true);
    serif.setItalic(true);
    serif.setStretch(QFont::Condensed);
    const QPainterPath name =
        archedText(QStringLiteral("Velloren"), serif, QRectF(146, 314, 318, 86), 8);
    drawLettering(p, name, 7);

    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(40);
    small.setBold(true);
    const QPainterPath mark =
        archedText(QStringLiteral("v1.0"), small, QRectF(472, 381, 40, 18), 0);
    drawLettering(p, mark, 4);
}

// Paints the chair from back to front on an antialiased canvas, then cuts it to the outline with a
// hard-edged mask. Many parts are drawn over the outline on purpose and rely on that cut.
QImage aboutPicture()
{
    QImage img(kAboutW, kAboutH, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainterPath outline;
    outline.setFillRule(Qt::OddEvenFill);
    outline.addPolygon(QPolygonF(kOutline));
    outline.closeSubpath();
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // A ground for the whole chair, so a gap between two parts shows the seam colour and not
        // white.
        p.fillPath(outline, kSeam);

        drawBack(p, outline);

        // The figure's shadow falls on the back, to its left.
        QImage shadow(img.size(), QImage::Format_ARGB32_Premultiplied);
        shadow.fill(Qt::transparent);
        {
            // The painter has to finish before the layer is blurred, hence the block around it.
            QPainter s(&shadow);
            s.setRenderHint(QPainter::Antialiasing);
            s.fillPath(creatureSilhouette().translated(-32, 7), QColor(16, 0, 28, 215));
        }
        shadow = blurred(shadow, 2, 2);
        p.save();
        // Keeps the shadow on the back. The seat's top starts at y = 250 and is drawn next, so it
        // covers the shadow's lower end.
        p.setClipRect(QRectF(0, 0, kAboutW, 252));
        p.drawImage(0, 0, shadow);
        p.restore();

        // The order matters from here on: the arms cover the ends of the seat's top, the front
        // cushion covers the inner sides of the arms, the base hides the lower ends of arms and
        // apron, and the figure and the name lie on top of the finished seat.
        drawSeatTop(p);
        drawArm(p, false);
        drawArm(p, true);
        drawApron(p);
        pillow(p, seatFrontPath(), kSeatPlush, QPointF(400, 320), 300, 14);
        drawWelt(p);
        drawBase(p);
        drawCreature(p);
        drawName(p);

        p.setBrush(Qt::NoBrush);
        // Centred on the outline, so about half of its width of 5 is left once the outside is cut
        // away.
        p.setPen(QPen(kSeam, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(outline);
    }
    // The antialiased edge is cut pixel by pixel: a pixel is either kept as painted or set to pure
    // white, so no half-covered pixel remains along the outline.
    const Mask inside = polygonMask(kAboutW, kAboutH, kOutline);
    QImage out(kAboutW, kAboutH, QImage::Format_RGB32);
    for (int y = 0; y < kAboutH; ++y)
        for (int x = 0; x < kAboutW; ++x)
            out.setPixel(x, y, inside.at(x, y) ? img.pixel(x, y) : qRgb(255, 255, 255));
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to exist before the pictures are made, since drawing text needs Qt's font system.
    QGuiApplication app(argc, argv);
    // Further arguments are ignored. The exit code is 2 for a missing folder argument, 1 when a
    // picture could not be written and 0 when all four were.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    bool ok = save(pausePicture(), dir, "ctl_pause.png");
    // save() stands before the && so that it runs even after an earlier failure: every picture is
    // tried, and ok remembers whether one failed.
    ok = save(playPicture(), dir, "ctl_play.png") && ok;
    ok = save(stripPicture(), dir, "ctl_strip.png") && ok;
    ok = save(aboutPicture(), dir, "about.png") && ok;
    return ok ? 0 : 1;
}
