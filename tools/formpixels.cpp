// formpixels: stores pictures in the program as the pixels they are drawn with.
//
//   formpixels <output.cpp> <name>=<picture.png>...
//
// Writes a C++ source file that defines widgets/formpictures.cpp's table: for each picture its
// name, size, pixel format and pixels, decoded here once at build time so that the program shows
// the picture without decoding or copying it. The pixels are those the program would decode
// from the file itself, in the same 32-bit format.
#include <QFile>
#include <QImage>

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

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fputs("usage: formpixels <output.cpp> <name>=<picture.png>...\n", stderr);
        return 2;
    }
    QByteArray arrays;
    QByteArray table;
    for (int i = 2; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        const qsizetype eq = arg.indexOf('=');
        const QByteArray name = arg.left(eq);
        const QString file = QFile::decodeName(arg.mid(eq + 1));
        if (eq < 0 || !validName(name)) {
            std::fprintf(stderr, "formpixels: %s: expected <name>=<picture.png>\n", argv[i]);
            return 2;
        }
        QImage image(file);
        if (image.isNull()) {
            std::fprintf(stderr, "formpixels: cannot read %s\n", qPrintable(file));
            return 1;
        }
        // The program draws 32-bit pictures; a picture stored in another form is widened to
        // the 32-bit format of the same pixels.
        if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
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
                 QByteArray::number(image.height()) + ", " +
                 (image.format() == QImage::Format_ARGB32 ? "QImage::Format_ARGB32"
                                                          : "QImage::Format_RGB32") +
                 ", reinterpret_cast<const uchar *>(pixels_" + name + ")},\n";
    }
    QFile out(QFile::decodeName(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "formpixels: cannot write %s\n", argv[1]);
        return 1;
    }
    out.write("// Written by tools/formpixels from the pictures under forms/; not to be edited.\n"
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
