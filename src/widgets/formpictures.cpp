#include "formpictures.h"

#include <cstring>

QImage FormPicture(const char *name)
{
    for (int i = 0; i < formpictures::kStoredCount; ++i) {
        const formpictures::Stored &s = formpictures::kStored[i];
        // Read-only: a change made to the picture (a lamp painted on it) works on a copy.
        if (std::strcmp(name, s.name) == 0)
            return QImage(s.pixels, s.width, s.height, qsizetype(s.width) * 4, s.format);
    }
    return QImage(QStringLiteral(":/forms/%1.png").arg(QLatin1String(name)));
}
