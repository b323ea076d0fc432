#pragma once

#include <QImage>

// The forms' pictures. Those the main window shows at start are stored in the program as the
// pixels they are drawn with (tools/formpixels.cpp writes them at build time): taking one
// decodes nothing and copies nothing. The others are decoded from ":/forms/<name>.png".
QImage FormPicture(const char *name);

namespace formpictures {

// One stored picture: `pixels` holds `height` rows of `width` 32-bit pixels in `format`.
struct Stored
{
    const char *name;
    int width;
    int height;
    QImage::Format format;
    const uchar *pixels;
};

// The stored pictures, defined in the file that formpixels writes.
extern const Stored kStored[];
extern const int kStoredCount;

} // namespace formpictures
