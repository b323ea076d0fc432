// formpixels: stores pictures in the program as the pixels they are drawn with.
//
//   formpixels <output.cpp> <name>=<source>...
//
// Writes a C++ source file that defines widgets/formpictures.cpp's table: for each picture its
// name, size, pixel format and pixels, decoded here once at build time so that the program shows
// the picture without decoding or copying it. A source is a PNG file, whose pixels are those the
// program would decode from it, or "style:folder-open" or "style:folder-closed", the widget
// style's own folder pictures (the ones it gives where the desktop's icon theme has none).
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QStyle>

#include <cstdio>

namespace {

// The bytes as the body of a C string literal: printable characters as they are, the others
// (and the quote, the backslash and the question mark) as three-digit octal escapes, which
// cannot run into a following digit.
QByteArray literal(const uchar *bytes, qsizetype size)
{
    QByteArray out;
    out.reserve(size * 2);
    for (qsizetype i = 0; i < size; ++i) {
        const uchar c = bytes[i];
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\' || c == '?') {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", unsigned(c));
            out += escape;
        } else {
            out += char(c);
        }
        if (i % 4096 == 4095)
            out += "\"\n\"";
    }
    return out;
}

bool validName(const QByteArray &name)
{
    if (name.isEmpty())
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

const char *formatName(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
        return "QImage::Format_RGB32";
    case QImage::Format_ARGB32:
        return "QImage::Format_ARGB32";
    default:
        return "QImage::Format_ARGB32_Premultiplied";
    }
}

// The picture of `source`; none when it cannot be read.
QImage picture(const QByteArray &source)
{
    if (source == "style:folder-open")
        return QApplication::style()->standardPixmap(QStyle::SP_DirOpenIcon).toImage();
    if (source == "style:folder-closed")
        return QApplication::style()->standardPixmap(QStyle::SP_DirClosedIcon).toImage();
    return QImage(QFile::decodeName(source));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fputs("usage: formpixels <output.cpp> <name>=<source>...\n", stderr);
        return 2;
    }
    // Nothing is shown; the style's own pictures are taken, not the desktop's icon theme.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setDesktopSettingsAware(false);
    int appArgc = 1;
    QApplication app(appArgc, argv);
    QByteArray arrays;
    QByteArray table;
    for (int i = 2; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        const qsizetype eq = arg.indexOf('=');
        const QByteArray name = arg.left(eq);
        const QByteArray source = arg.mid(eq + 1);
        if (eq < 0 || !validName(name)) {
            std::fprintf(stderr, "formpixels: %s: expected <name>=<source>\n", argv[i]);
            return 2;
        }
        QImage image = picture(source);
        if (image.isNull()) {
            std::fprintf(stderr, "formpixels: cannot read %s\n", source.constData());
            return 1;
        }
        // The program draws 32-bit pictures; a picture stored in another form is widened to
        // the 32-bit format of the same pixels.
        if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32 &&
            image.format() != QImage::Format_ARGB32_Premultiplied)
            image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                  : QImage::Format_RGB32);
        QByteArray pixels;
        for (int y = 0; y < image.height(); ++y)
            pixels += QByteArray(reinterpret_cast<const char *>(image.constScanLine(y)),
                                 qsizetype(image.width()) * 4);
        arrays += "alignas(16) const char pixels_" + name + "[] =\n\"" +
                  literal(reinterpret_cast<const uchar *>(pixels.constData()), pixels.size()) +
                  "\";\n";
        table += "    {\"" + name + "\", " + QByteArray::number(image.width()) + ", " +
                 QByteArray::number(image.height()) + ", " + formatName(image.format()) +
                 ", reinterpret_cast<const uchar *>(pixels_" + name + ")},\n";
    }
    QFile out(QFile::decodeName(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "formpixels: cannot write %s\n", argv[1]);
        return 1;
    }
    out.write("// Written by tools/formpixels; not to be edited.\n"
              "#include \"widgets/formpictures.h\"\n\n"
              "namespace {\n\n" +
              arrays + "\n} // namespace\n\n" +
              "const formpictures::Stored formpictures::kStored[] = {\n" + table + "};\n" +
              "const int formpictures::kStoredCount = " + QByteArray::number(argc - 2) + ";\n");
    out.close();
    if (out.error() != QFileDevice::NoError) {
        std::fprintf(stderr, "formpixels: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
