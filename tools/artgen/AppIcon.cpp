// The application icon of the desktop entry: two fanned cards, the ace of spades over a card
// back, and a gold chip with a spade in front, on a transparent square. Drawn on a 256 × 256
// design and scaled, so every size is drawn afresh rather than resampled.

#include "Art.h"
#include "Paint.h"

namespace artgen {

QImage AppIcon(QSize size) {
    QImage image = Canvas(size);
    QPainter p;
    Begin(p, image);
    const qreal k = size.width() / 256.0;
    p.scale(k, size.height() / 256.0);

    // The cards are drawn as pictures at the pixel size they end up with, then placed and
    // turned in design units.
    const QSizeF card(128, 170);
    const QSize cardPixels(qRound(card.width() * k), qRound(card.height() * k));
    auto place = [&](const QImage& picture, QPointF centre, qreal degrees) {
        p.save();
        p.translate(centre);
        p.rotate(degrees);
        const QRectF r(-card.width() / 2, -card.height() / 2, card.width(), card.height());
        // A soft shadow under each card, so the two stay apart at small sizes.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 60));
        p.drawRoundedRect(r.translated(3, 4), 10, 10);
        p.drawImage(r, picture);
        p.restore();
    };
    place(CardBack(cardPixels), {98, 104}, -14);
    place(CardFace(3, 14, cardPixels), {150, 100}, 10);

    // The chip, in the colours of the client's window icon.
    const QRectF chip(132, 140, 108, 108);
    GlossyDisc(p, chip,
               DiscColors{QColor(0x80, 0x50, 0x10), QColor(0xFF, 0xE0, 0x80), QColor(0xD0, 0x90, 0x20), Qt::white}, 8);
    p.setPen(QPen(QColor(0xFF, 0xF4, 0xD0, 200), 3, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(chip.adjusted(15, 15, -15, -15));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x18, 0x10, 0x0C));
    p.drawPath(SuitPath(3, chip.adjusted(32, 30, -32, -34)));
    return image;
}

}  // namespace artgen
