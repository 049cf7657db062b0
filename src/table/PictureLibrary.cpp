#include "table/PictureLibrary.h"

#include <QFile>
#include <QImage>

// The resources live in a static library; referencing their initialiser links them in.
// Q_INIT_RESOURCE declares it, which only works outside a namespace.
static void InitPictureResources() { Q_INIT_RESOURCE(pictures); }

namespace sorvik {

PictureLibrary::PictureLibrary(qreal devicePixelRatio) : ratio_(devicePixelRatio >= 1.5 ? 2 : 1) {
    static const bool registered = (InitPictureResources(), true);
    (void)registered;
}

QPixmap PictureLibrary::Picture(int id) const {
    const auto found = numbered_.constFind(id);
    if (found != numbered_.constEnd()) return *found;
    return *numbered_.insert(id, id > 0 ? Load(QString::number(id)) : QPixmap());
}

QPixmap PictureLibrary::Named(const QString& name) const {
    const auto found = named_.constFind(name);
    if (found != named_.constEnd()) return *found;
    return *named_.insert(name, Load(name));
}

QPixmap PictureLibrary::Load(const QString& base) const {
    if (ratio_ > 1) {
        const QPixmap sharp = LoadAt(base, ratio_);
        if (!sharp.isNull()) return sharp;
    }
    return LoadAt(base, 1);
}

QPixmap PictureLibrary::LoadAt(const QString& base, int ratio) const {
    const QString name = ratio == 1 ? base : base + QStringLiteral("@%1x").arg(ratio);
    for (const char* extension : {".png", ".jpg"}) {
        const QString path = QStringLiteral(":/pictures/") + name + QLatin1String(extension);
        if (!QFile::exists(path)) continue;
        // Read as it is: no automatic choice of another file by the screen's ratio.
        const QImage image(path);
        if (image.isNull()) continue;
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(ratio);
        return pixmap;
    }
    return {};
}

}  // namespace sorvik
