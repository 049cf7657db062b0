#pragma once
// The program's own pictures, compiled in under ":/pictures/": the numbered pictures of the
// resource catalogue and the named window pictures (frame skin, table backgrounds, bars, ...).
// Each picture is decoded once and kept; a picture that is not there stays a null pixmap.
// On a screen with twice the pixels (a device pixel ratio of 1.5 or more) the pictures drawn at
// twice the size are used, marked with their ratio, so they take the same room, only sharper.

#include "table/Controls.h"

#include <QHash>
#include <QPixmap>
#include <QString>

namespace sorvik {

class PictureLibrary : public PictureSource {
public:
    explicit PictureLibrary(qreal devicePixelRatio = 1.0);

    // Picture `id` of the catalogue (PNG, or JPEG for the video frames).
    QPixmap Picture(int id) const override;
    // A window picture by name, for example "skin", "table-green" or "bar-bottom-small".
    QPixmap Named(const QString& name) const override;

private:
    QPixmap Load(const QString& base) const;
    QPixmap LoadAt(const QString& base, int ratio) const;

    int ratio_ = 1;  // the picture set: 1 or 2 device pixels per design pixel

    // Missing pictures are kept too, as null pixmaps, so they are looked up only once.
    mutable QHash<int, QPixmap> numbered_;
    mutable QHash<QString, QPixmap> named_;
};

}  // namespace sorvik
