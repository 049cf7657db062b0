/*
 * Paint helpers for the picture generator that build canvases, fonts and outline paths, and draw
 * layered effects onto a QPainter. A file-wide resolution ratio, set through SetResolution and
 * read by Canvas, decides the device size of every canvas made after it is set, while drawing code
 * keeps using design units. The path builders (TextPath, SuitPath) return geometry for callers to
 * fill or stroke. The drawing routines save and restore the painter around their work, so the
 * caller's pen, brush and clip come back unchanged. Shade supplies the lighter and darker variants
 * used for rims, gradients and grain.
 */
#include "Paint.h"

#include <QRandomGenerator>
#include <QtMath>

namespace artgen {

namespace {
// Device pixels per design pixel. Canvas reads it each time it runs, so a change only affects
// canvases made afterwards.
int resolution = 1;
}  // namespace

// Stored as given, with no range check, and only takes effect at the next Canvas call.
void SetResolution(int ratio) { resolution = ratio; }

QImage Canvas(QSize size, QColor fill) {
    // The buffer is size times the ratio, e.g. 85×90 at ratio 2 gives 170×180 pixels. The device
    // pixel ratio set next lets a QPainter on it keep working in 85×90 coordinates.
    QImage image(size * resolution, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(resolution);
    image.fill(fill);
    return image;
}

void Begin(QPainter& p, QImage& image) {
    p.begin(&image);
    // Hints are set after begin, because begin starts the painter in its default state.
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
}

QFont Cjk(qreal pixelSize, bool bold) {
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    // The pixel size is rounded and kept at least 1, since QFont ignores pixel sizes below 1; e.g.
    // 0.4 rounds to 0 and becomes 1.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    // Asks for unhinted glyphs, so outlines are not fitted to the pixel grid.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont Latin(qreal pixelSize, bool bold, bool condensed) {
    QFont f(condensed ? QStringLiteral("DejaVu Sans Condensed") : QStringLiteral("DejaVu Sans"));
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    // Condensed is requested both through the family name and through the stretch value.
    if (condensed) f.setStretch(QFont::Condensed);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont Serif(qreal pixelSize, bool bold) {
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QPainterPath TextPath(const QString& text, const QFont& font, const QRectF& box) {
    QPainterPath path;
    // The text is added with its baseline at the origin, so its position is arbitrary until the
    // translate below.
    path.addText(0, 0, font, text);
    const QRectF b = path.boundingRect();
    // This centres the actual ink bounds of the glyphs, not the font's line box. For example,
    // bounds centred at (20,-7) in a box centred at (50,30) move the path by (30,37).
    path.translate(box.center() - b.center());
    return path;
}

void OutlinedText(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QBrush& fill,
                  const QColor& outline, qreal outlineWidth) {
    const QPainterPath path = TextPath(text, font, box);
    p.save();
    // The outline is stroked before the fill, so the fill covers the inner half of the stroke and
    // only about half of outlineWidth shows outside the glyphs.
    if (outlineWidth > 0) {
        p.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

namespace {

// The suit shapes in a unit square from -1 to 1, y pointing down.
QPainterPath UnitSuit(int suit) {
    QPainterPath p;
    // Winding fill keeps overlapping parts of a shape filled instead of leaving holes.
    p.setFillRule(Qt::WindingFill);
    switch (suit) {
        case 0:  // diamond, sides slightly drawn in
            p.moveTo(0, -1);
            p.quadTo(0.28, -0.42, 0.74, 0);
            p.quadTo(0.28, 0.42, 0, 1);
            p.quadTo(-0.28, 0.42, -0.74, 0);
            p.quadTo(-0.28, -0.42, 0, -1);
            break;
        case 2:  // heart
            p.moveTo(0, 0.95);
            p.cubicTo(-0.32, 0.6, -1.0, 0.2, -1.0, -0.38);
            p.cubicTo(-1.0, -0.78, -0.72, -0.98, -0.48, -0.98);
            p.cubicTo(-0.22, -0.98, -0.04, -0.8, 0, -0.56);
            p.cubicTo(0.04, -0.8, 0.22, -0.98, 0.48, -0.98);
            p.cubicTo(0.72, -0.98, 1.0, -0.78, 1.0, -0.38);
            p.cubicTo(1.0, 0.2, 0.32, 0.6, 0, 0.95);
            break;
        case 3:  // spade: an upturned heart on a flared stem
            p.moveTo(0, -1);
            p.cubicTo(-0.34, -0.6, -1.0, -0.28, -1.0, 0.2);
            p.cubicTo(-1.0, 0.54, -0.74, 0.7, -0.5, 0.7);
            p.cubicTo(-0.3, 0.7, -0.13, 0.6, -0.07, 0.46);
            p.cubicTo(-0.09, 0.72, -0.2, 0.9, -0.42, 1.0);
            p.lineTo(0.42, 1.0);
            p.cubicTo(0.2, 0.9, 0.09, 0.72, 0.07, 0.46);
            p.cubicTo(0.13, 0.6, 0.3, 0.7, 0.5, 0.7);
            p.cubicTo(0.74, 0.7, 1.0, 0.54, 1.0, 0.2);
            p.cubicTo(1.0, -0.28, 0.34, -0.6, 0, -1);
            break;
        // The default branch handles 1 and every other value, so an out-of-range suit gives a
        // club.
        default: {  // club: three lobes on a flared stem
            QPainterPath lobes;
            lobes.setFillRule(Qt::WindingFill);
            lobes.addEllipse(QPointF(0, -0.5), 0.46, 0.46);
            lobes.addEllipse(QPointF(-0.52, 0.16), 0.46, 0.46);
            lobes.addEllipse(QPointF(0.52, 0.16), 0.46, 0.46);
            // A smaller central circle closes the gap between the three lobes.
            lobes.addEllipse(QPointF(0, 0.02), 0.3, 0.3);
            QPainterPath stem;
            stem.moveTo(-0.08, 0.1);
            stem.lineTo(0.08, 0.1);
            stem.cubicTo(0.1, 0.6, 0.2, 0.88, 0.42, 1.0);
            stem.lineTo(-0.42, 1.0);
            stem.cubicTo(-0.2, 0.88, -0.1, 0.6, -0.08, 0.1);
            // Uniting merges lobes and stem into one outline, so a stroke shows no internal edges.
            p = lobes.united(stem);
            break;
        }
    }
    return p;
}

}  // namespace

QPainterPath SuitPath(int suit, const QRectF& box) {
    // The scale is half the shorter side, so the -1..1 unit square fills that side and the shape
    // keeps its proportions. For example, a 30×40 box gives s=15 and a 30×30 suit centred in it.
    const qreal s = qMin(box.width(), box.height()) / 2;
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.scale(s, s);
    return t.map(UnitSuit(suit));
}

// Only suits 0 and 2 count as red; 1, 3 and any other value use the dark colour.
bool IsRedSuit(int suit) { return suit == 0 || suit == 2; }

QColor SuitColor(int suit) { return IsRedSuit(suit) ? QColor(0xD0, 0x10, 0x1E) : QColor(0x14, 0x14, 0x18); }

QLinearGradient VGrad(const QRectF& r, const QColor& top, const QColor& bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

void GlossyDisc(QPainter& p, const QRectF& r, const DiscColors& c, qreal rimWidth) {
    p.save();
    p.setPen(Qt::NoPen);
    // Soft drop shadow under the disc.
    p.setBrush(QColor(0, 0, 0, 70));
    // The shadow is the disc moved down by half the rim width, so it shows only below the rim.
    p.drawEllipse(r.translated(0, rimWidth * 0.5).adjusted(0.5, 0.5, -0.5, 0));
    QLinearGradient rim(r.topLeft(), r.bottomLeft());
    rim.setColorAt(0, Shade(c.rim, 1.35));
    rim.setColorAt(0.5, c.rim);
    rim.setColorAt(1, Shade(c.rim, 0.6));
    p.setBrush(rim);
    p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    const QRectF body = r.adjusted(rimWidth, rimWidth, -rimWidth, -rimWidth);
    // The highlight centre sits a quarter of the body height below its middle, so the body
    // brightens toward the lower middle and darkens toward the edges.
    QRadialGradient g(body.center() + QPointF(0, body.height() * 0.25), body.width() * 0.75);
    g.setColorAt(0, c.light);
    g.setColorAt(1, c.dark);
    p.setBrush(g);
    p.drawEllipse(body);
    // Gloss: a pale ellipse over the upper half, fading downwards.
    const QRectF gloss(body.left() + body.width() * 0.14, body.top() + body.height() * 0.04, body.width() * 0.72,
                       body.height() * 0.5);
    QLinearGradient gg(gloss.topLeft(), gloss.bottomLeft());
    QColor g0 = c.gloss, g1 = c.gloss;
    // The gloss fades from alpha 150 at its top to fully clear at its bottom edge.
    g0.setAlpha(150);
    g1.setAlpha(0);
    gg.setColorAt(0, g0);
    gg.setColorAt(1, g1);
    p.setBrush(gg);
    p.drawEllipse(gloss);
    p.restore();
}

void GlossyPanel(QPainter& p, const QRectF& r, qreal radius, const DiscColors& c, qreal rimWidth) {
    p.save();
    p.setPen(Qt::NoPen);
    QLinearGradient rim(r.topLeft(), r.bottomLeft());
    rim.setColorAt(0, Shade(c.rim, 1.3));
    rim.setColorAt(1, Shade(c.rim, 0.6));
    p.setBrush(rim);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    const QRectF body = r.adjusted(rimWidth, rimWidth, -rimWidth, -rimWidth);
    // The inner corner radius shrinks by the rim width so inner and outer corners stay concentric,
    // and it is clamped at 0 when the rim is wider than the radius.
    const qreal inner = qMax<qreal>(0, radius - rimWidth);
    p.setBrush(VGrad(body, c.light, c.dark));
    p.drawRoundedRect(body, inner, inner);
    const QRectF gloss(body.left() + 1, body.top() + 0.5, body.width() - 2, body.height() * 0.48);
    QLinearGradient gg(gloss.topLeft(), gloss.bottomLeft());
    QColor g0 = c.gloss, g1 = c.gloss;
    g0.setAlpha(120);
    // Unlike the disc, the panel gloss keeps alpha 20 at its lower edge.
    g1.setAlpha(20);
    gg.setColorAt(0, g0);
    gg.setColorAt(1, g1);
    p.setBrush(gg);
    p.drawRoundedRect(gloss, inner, inner);
    p.restore();
}

void WoodGrain(QPainter& p, const QPainterPath& area, const QColor& base, unsigned seed, bool vertical) {
    p.save();
    // Intersecting keeps any clip the caller already set, and the base fill of the bounding
    // rectangle is trimmed to the area.
    p.setClipPath(area, Qt::IntersectClip);
    const QRectF b = area.boundingRect();
    p.fillRect(b, base);
    // A fixed seed repeats the same number sequence, so the same seed always gives the same grain.
    // Every value below is drawn in a fixed order, and adding a draw shifts all later lines.
    QRandomGenerator rng(seed);
    const qreal length = vertical ? b.height() : b.width();
    const qreal across = vertical ? b.width() : b.height();
    // About one line per 2.2 units across, with at least 4; e.g. 44 units across gives 20 lines.
    const int lines = qMax(4, int(across / 2.2));
    for (int i = 0; i < lines; ++i) {
        // Line i gets a random position within its own slot from i/lines to (i+1)/lines of the
        // width, so lines spread evenly but irregularly.
        const qreal at = across * (i + rng.generateDouble()) / lines;
        const qreal amp = 0.6 + rng.generateDouble() * 2.2;
        const qreal wave = 40 + rng.generateDouble() * 160;
        const qreal phase = rng.generateDouble() * 6.28;
        // bounded(3) is 0 one time in three, so about two lines in three are darker.
        const bool dark = rng.bounded(3) != 0;
        QColor c =
            dark ? Shade(base, 0.72 + rng.generateDouble() * 0.12) : Shade(base, 1.12 + rng.generateDouble() * 0.1);
        c.setAlpha(dark ? 110 : 70);
        QPainterPath line;
        // Points are sampled every 4 units and run 8 past the length, so each wave reaches beyond
        // the far edge before the clip trims it.
        for (qreal s = 0; s <= length + 8; s += 4) {
            const qreal off = at + amp * qSin(s / wave * 6.28 + phase);
            const QPointF pt = vertical ? QPointF(b.left() + off, b.top() + s) : QPointF(b.left() + s, b.top() + off);
            if (s == 0)
                line.moveTo(pt);
            else
                line.lineTo(pt);
        }
        p.setPen(QPen(c, 0.6 + rng.generateDouble() * 0.9));
        p.setBrush(Qt::NoBrush);
        p.drawPath(line);
    }
    p.restore();
}

void Recess(QPainter& p, const QRectF& r, qreal radius, const QColor& fill) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    // Three layers: a light copy 1 lower, a dark copy 0.5 higher, and the fill from top+1. The
    // dark band shows 1.5 units at the top and the light band 1 unit below the bottom.
    p.drawRoundedRect(r.translated(0, 1), radius, radius);
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawRoundedRect(r.translated(0, -0.5), radius, radius);
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(0, 1, 0, 0), radius, radius);
    p.restore();
}

QColor Shade(const QColor& c, qreal f) {
    QColor h = c.toHsv();
    // Only the HSV value is scaled, and it is clamped to 0..255.
    const int v = qBound(0, int(h.value() * f), 255);
    int s = h.saturation();
    // Overflow above 255 takes away saturation at 0.6 per unit, so strong lightening moves toward
    // white. For example, value 200 at f 1.5 gives 300, an overflow of 45 and a saturation drop of
    // 27.
    if (f > 1 && h.value() * f > 255) s = qBound(0, int(s - (h.value() * f - 255) * 0.6), 255);
    return QColor::fromHsv(h.hue(), s, v, c.alpha());
}

}  // namespace artgen
