#include "mask.h"

namespace mask {
namespace {

// Length of the character (one or two UTF-16 units) that starts at i.
qsizetype charLength(QStringView s, qsizetype i)
{
    return (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
}

bool sameLetter(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

} // namespace

bool matches(QStringView name, QStringView pattern)
{
    // Greedy matching with one remembered star: linear for the patterns used here.
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype starP = -1;
    qsizetype starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('?')) {
            n += charLength(name, n);
            ++p;
        } else if (p < pattern.size() && sameLetter(pattern[p], name[n])) {
            ++n;
            ++p;
        } else if (starP >= 0) {
            p = starP + 1;
            starN += charLength(name, starN);
            n = starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

bool matchesMask(QStringView name, const QStringList &patterns)
{
    for (const QString &pattern : patterns) {
        // "*.*" is the "All Files" pattern: every file, also one without a dot.
        if (pattern == QLatin1String("*.*") || matches(name, pattern))
            return true;
    }
    return false;
}

QStringList patterns(const QString &mask)
{
    QStringList out;
    for (const QString &p : mask.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = p.trimmed();
        if (!trimmed.isEmpty())
            out << trimmed;
    }
    return out;
}

const QList<Filter> &filters()
{
    // The three "All Types" filters also list the containers and codecs most media come in
    // today; the filters named after their extensions keep exactly those.
    static const QList<Filter> list = {
        {QStringLiteral("Media Files (All Types)"),
         QStringLiteral("*.asf;*.mlv;*.mpa;*.mpe;*.mpg;*.m2v;*.mov;*.qt;*.ra;*.rm;*.ram;*.rmm;"
                        "*.avi;*.wav;*.snd;*.au;*.aif;*.aifc;*.aiff;*.mid;*.rmi;*.mp3;*.m3u;"
                        "*.mp4;*.m4v;*.mkv;*.webm;*.ogv;*.3gp;"
                        "*.wmv;*.mpeg;*.ts;*.m2ts;*.mts;*.vob;*.flv;"
                        "*.m4a;*.mka;*.ogg;*.oga;*.opus;*.flac;*.aac;"
                        "*.wma;*.mp2;*.wv;*.ape;*.mpc")},
        {QStringLiteral("All Movie Files (All Types)"),
         QStringLiteral(
             "*.asf;*.mlv;*.mpa;*.mpe;*.mpg;*.m2v;*.mov;*.qt;*.ra;*.rm;*.ram;*.rmm;*.avi;"
             "*.mp4;*.m4v;*.mkv;*.webm;*.ogv;*.3gp;"
             "*.wmv;*.mpeg;*.ts;*.m2ts;*.mts;*.vob;*.flv")},
        {QStringLiteral("All Audio Files (All Types)"),
         QStringLiteral("*.wav;*.snd;*.au;*.aif;*.aifc;*.aiff;*.mid;*.rmi;*.mp3;*.m3u;"
                        "*.m4a;*.mka;*.ogg;*.oga;*.opus;*.flac;*.aac;"
                        "*.wma;*.mp2;*.wv;*.ape;*.mpc")},
        {QStringLiteral("Wave Audio Files (*.wav, *.snd, *.au, *.aif, *.aifc, *.aiff)"),
         QStringLiteral("*.wav;*.snd;*.au;*.aif;*.aifc;*.aiff")},
        {QStringLiteral("Midi File (*.mid, *.rmi)"), QStringLiteral("*.mid;*.rmi")},
        {QStringLiteral("Mp3 (*.mp3, *.m3u)"), QStringLiteral("*.mp3;*.m3u")},
        {QStringLiteral("Microsoft Stream Media File (*.asf)"), QStringLiteral("*.asf")},
        {QStringLiteral("Mpeg File (*.mlv, *.mp2, *.mpa, *.mpe, *.mpg, *.mpeg)"),
         QStringLiteral("*.mlv;*.mp2;*.mpa;*.mpe;*.mpg;*.mpeg;*.m2v")},
        {QStringLiteral("Quicktime (*.mov, *.qt)"), QStringLiteral("*.mov;*.qt")},
        {QStringLiteral("Real Media (*.ra, *.rm, *.ram, *.rmm)"),
         QStringLiteral("*.ra;*.rm;*.ram;*.rmm")},
        {QStringLiteral("Audio Video (*.avi)"), QStringLiteral("*.avi")},
        {QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")},
    };
    return list;
}

QString filterText()
{
    QStringList parts;
    for (const Filter &f : filters())
        parts << f.label << f.mask;
    return parts.join(QLatin1Char('|'));
}

} // namespace mask
