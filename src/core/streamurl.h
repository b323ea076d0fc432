#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// URLs of streams and network files that the user adds by hand (the Add URL dialog, the command
// line): which schemes a player can stream, and why a line is refused.
namespace streamurl {

// The schemes taken, in lower case: the web (http, https), streaming servers (rtsp, rtmp and
// their kinds, mms, rtp, udp, srt) and network file systems (ftp, sftp, smb, nfs...).
const QList<QByteArrayView> &schemes();

// One URL checked: `entry` is what goes into the playlist (the scheme in lower case, blanks
// inside written as "%20"), empty when refused, and then `reason` says why.
struct Checked
{
    QByteArray entry;
    QString reason;
};
// Checks one URL as the user wrote it (blanks around it do not count). A file:// URL of this
// machine gives its file's path.
Checked check(QByteArrayView text);
// True when check() takes `text` as a URL (not a file:// one).
bool isStreamUrl(QByteArrayView text);

// The lines of a text, one URL each; empty lines are skipped.
struct Lines
{
    QList<QByteArray> accepted; // in order
    QStringList refused;        // the refused lines, as written (trimmed), in order
    QStringList reasons;        // for each refused line, why
};
Lines readLines(const QString &text);

} // namespace streamurl
