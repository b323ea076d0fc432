/*
 * Turns text written by hand into playlist entries, or into a reason why a line cannot be one.
 * check() does the judging: it trims the line, finds the scheme, then tests scheme, server name
 * and syntax, and leaves at the first test that fails. readLines() runs it on each line that is
 * not blank, and isStreamUrl() reads its answer from the resulting entry. An entry is empty
 * exactly when the line was refused.
 */
#include "streamurl.h"

#include "entrypath.h"

#include <QCoreApplication>
#include <QUrl>

namespace streamurl {
namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSchemeChar(char c)
{
    return isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

// The carriage return counts as blank at the ends because readLines() cuts at line feeds only.
QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && (blank(text.front()) || text.front() == '\r'))
        text = text.sliced(1);
    while (!text.isEmpty() && (blank(text.back()) || text.back() == '\r'))
        text.chop(1);
    return text;
}

Checked refused(const QString &reason)
{
    return {{}, reason};
}

} // namespace

const QList<QByteArrayView> &schemes()
{
    static const QList<QByteArrayView> list = {
        "http",  "https", "ftp",  "ftps",  "sftp",  "smb",   "nfs",    "dav",    "davs", "rtsp",
        "rtsps", "rtspu", "rtmp", "rtmps", "rtmpe", "rtmpt", "rtmpte", "rtmpts", "mms",  "mmsh",
        "mmst",  "mmsu",  "rtp",  "srtp",  "udp",   "srt",   "icyx",   "hls"};
    return list;
}

Checked check(QByteArrayView text)
{
    text = trimmed(text);
    if (text.isEmpty())
        return refused(QCoreApplication::translate("streamurl", "the line is empty"));
    if (entrypath::hasControl(text))
        return refused(QCoreApplication::translate("streamurl",
                                                   "it holds a tab or another control character"));
    qsizetype colon = 0;
    while (colon < text.size() && isSchemeChar(text[colon]))
        ++colon;
    if (colon == text.size() || text[colon] != ':' || colon == 0 || !isLetter(text[0]))
        return refused(QCoreApplication::translate(
            "streamurl", "it is not a URL: a URL starts with its scheme, such as "
                         "\"http://\""));
    const QByteArray scheme = text.first(colon).toByteArray().toLower();
    // A single letter is taken as a drive, so "C:\a" gets a reason of its own instead of the one
    // for unknown schemes.
    if (colon == 1)
        return refused(QCoreApplication::translate("streamurl", "it is a Windows path, not a URL"));
    if (scheme == "file") {
        const QByteArray path = entrypath::pathOfFileUrl(text);
        if (path.isEmpty())
            return refused(QCoreApplication::translate(
                "streamurl", "the file URL names no file of this computer"));
        return {path, {}};
    }
    if (!schemes().contains(QByteArrayView(scheme)))
        return refused(
            QCoreApplication::translate("streamurl", "\"%1:\" is not a scheme a player streams")
                .arg(QString::fromUtf8(scheme)));
    QByteArrayView rest = text.sliced(colon + 1);
    if (!rest.startsWith("//"))
        return refused(
            QCoreApplication::translate("streamurl", "\"//\" and a server name must follow \"%1:\"")
                .arg(QString::fromUtf8(scheme)));
    rest = rest.sliced(2);
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != '/' && rest[end] != '?' && rest[end] != '#')
        ++end;
    const QByteArrayView authority = rest.first(end);
    // In "me@host:80" the "@" is at 2 and the host part is "host:80"; without an "@" the index is
    // -1, so the slice starts at 0 and keeps everything.
    const qsizetype at = authority.lastIndexOf('@');
    const QByteArrayView host = authority.sliced(at + 1);
    if (host.isEmpty() || host.startsWith(':'))
        return refused(QCoreApplication::translate("streamurl", "it names no server"));

    QByteArray entry = scheme + ':';
    for (char c : text.sliced(colon + 1)) {
        if (blank(c))
            entry += "%20";
        else
            entry += c;
    }
    // The QUrl only judges: the bytes in entry are returned, not QUrl's own spelling of them.
    const QUrl url(QString::fromUtf8(entry), QUrl::StrictMode);
    if (!url.isValid())
        return refused(QCoreApplication::translate("streamurl", "it is not a valid URL (%1)")
                           .arg(url.errorString()));
    return {entry, {}};
}

bool isStreamUrl(QByteArrayView text)
{
    const Checked checked = check(text);
    // Every other accepted entry starts with its scheme's letter, so a leading "/" marks the path
    // of a file URL.
    return !checked.entry.isEmpty() && !checked.entry.startsWith('/');
}

Lines readLines(const QString &text)
{
    Lines lines;
    const QByteArray bytes = text.toUtf8();
    // For "a\n" the second round starts at 2, the size, finds an empty line and moves to 3, which
    // ends the loop.
    for (qsizetype from = 0; from <= bytes.size();) {
        qsizetype end = bytes.indexOf('\n', from);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView line = trimmed(QByteArrayView(bytes).sliced(from, end - from));
        from = end + 1;
        if (line.isEmpty())
            continue;
        Checked checked = check(line);
        if (!checked.entry.isEmpty()) {
            lines.accepted.append(std::move(checked.entry));
        } else {
            lines.refused.append(QString::fromUtf8(line));
            lines.reasons.append(checked.reason);
        }
    }
    return lines;
}

} // namespace streamurl
