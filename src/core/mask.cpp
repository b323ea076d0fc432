/*
 * Tests file names against wildcard masks and holds the table of file-type filters that carry such
 * masks. A mask string goes through patterns(), which splits it at semicolons; matchesMask() tries
 * the resulting patterns on a name, and matches() compares one pattern with it. The filter table
 * is built on first use and is the only state kept between calls.
 */
#include "mask.h"

namespace mask {
namespace {

// Length of the character (one or two UTF-16 units) that starts at i.
qsizetype charLength(QStringView s, qsizetype i)
{
    return (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
}

// Compares single UTF-16 units, so case is ignored only for characters that fit in one unit;
// surrogate halves must be equal.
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
    // Pattern index of the latest star, -1 before one is met; starN is where the text after that
    // star is currently tried.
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
            // Mismatch after a star: the star takes one more character and the rest of the pattern
            // starts over. With "*.mp3" on "a.mp.mp3", the try at index 1 fails at index 4, and
            // the star grows until the try at 4 succeeds. Earlier stars need no retry, since the
            // latest one can absorb whatever they would.
            p = starP + 1;
            // Advances by a whole character, so that a later '?' cannot match just the second half
            // of a surrogate pair.
            starN += charLength(name, starN);
            n = starN;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which may match nothing, can remain: "a.mp" fails
    // "*.mp3" because the '3' is left over.
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

// An empty pattern list matches no name.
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
        // Without trimming, the space in "*.mp3; *.wav" would have to occur in the name; a part
        // that is only spaces is dropped.
        const QString trimmed = p.trimmed();
        if (!trimmed.isEmpty())
            out << trimmed;
    }
    return out;
}

const QList<Filter> &filters()
{
    // The three "All Types" filters also list the containers and codecs most media come in
    // today; the filters named after their extensions keep exactly those. The labels stay in
    // English here (the program compares them); what shows them translates them.
    static const QList<Filter> list = {
        {QStringLiteral(QT_TRANSLATE_NOOP("filter", "Media Files (All Types)")),
         QStringLiteral("*.asf;*.mlv;*.mpa;*.mpe;*.mpg;*.m2v;*.mov;*.qt;*.ra;*.rm;*.ram;*.rmm;"
                        "*.avi;*.wav;*.snd;*.au;*.aif;*.aifc;*.aiff;*.mid;*.rmi;*.mp3;*.m3u;"
                        "*.mp4;*.m4v;*.mkv;*.webm;*.ogv;*.3gp;"
                        "*.wmv;*.mpeg;*.ts;*.m2ts;*.mts;*.vob;*.flv;"
                        "*.m4a;*.mka;*.ogg;*.oga;*.opus;*.flac;*.aac;"
                        "*.wma;*.mp2;*.wv;*.ape;*.mpc")},
        {QStringLiteral(QT_TRANSLATE_NOOP("filter", "All Movie Files (All Types)")),
         QStringLiteral(
             "*.asf;*.mlv;*.mpa;*.mpe;*.mpg;*.m2v;*.mov;*.qt;*.ra;*.rm;*.ram;*.rmm;*.avi;"
             "*.mp4;*.m4v;*.mkv;*.webm;*.ogv;*.3gp;"
             "*.wmv;*.mpeg;*.ts;*.m2ts;*.mts;*.vob;*.flv")},
        {QStringLiteral(QT_TRANSLATE_NOOP("filter", "All Audio Files (All Types)")),
         QStringLiteral("*.wav;*.snd;*.au;*.aif;*.aifc;*.aiff;*.mid;*.rmi;*.mp3;*.m3u;"
                        "*.m4a;*.mka;*.ogg;*.oga;*.opus;*.flac;*.aac;"
                        "*.wma;*.mp2;*.wv;*.ape;*.mpc")},
        {QStringLiteral(QT_TRANSLATE_NOOP(
             "filter", "Wave Audio Files (*.wav, *.snd, *.au, *.aif, *.aifc, *.aiff)")),
         QStringLiteral("*.wav;*.snd;*.au;*.aif;*.aifc;*.aiff")},
        {QStringLiteral(QT_TRANSLATE_NOOP("filter", "Midi File (*.mid, *.rmi)")),
         QStringLiteral("*.mid;*.rmi")},
        {QStringLiteral(QT_TRANSLATE_NOOP("filter", "Mp3 (*.mp3, *.m3u)")),
         QStringLiteral("*.mp3;*.m3u")},
        {QStringLiteral(QT_TRANSLATE_NOOP("filter", "Microsoft Stream Media File (*.asf)")),
         QStringLiteral("*.asf")},
        {QStringLiteral(
             QT_TRANSLATE_NOOP("filter", "Mpeg File (*.mlv, *.mp2, *.mpa, *.mpe, *.mpg, *.mpeg)")),
         QStringLiteral("*.mlv;*.mp2;*.mpa;*.mpe;*.mpg;*.mpeg;*.m2v")},
        {QStringLiteral(QT_TRANSLATE_NOOP("filter", "Quicktime (*.mov, *.qt)")),
         QStringLiteral("*.mov;*.qt")},
        {QStringLiteral(QT_TRANSLATE_NOOP("filter", "Real Media (*.ra, *.rm, *.ram, *.rmm)")),
         QStringLiteral("*.ra;*.rm;*.ram;*.rmm")},
        {QStringLiteral(QT_TRANSLATE_NOOP("filter", "Audio Video (*.avi)")),
         QStringLiteral("*.avi")},
        {QStringLiteral(QT_TRANSLATE_NOOP("filter", "All Files (*.*)")), QStringLiteral("*.*")},
    };
    return list;
}

// Joins label and mask in turn, as label|mask|label|mask with no closing bar, so neither may
// contain '|' itself.
QString filterText()
{
    QStringList parts;
    for (const Filter &f : filters())
        parts << f.label << f.mask;
    return parts.join(QLatin1Char('|'));
}

} // namespace mask
