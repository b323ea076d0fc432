#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// File-name masks of the file browser: wildcard patterns separated by ";", where "*" stands for
// any run of characters, "?" for one character, and letters compare without regard to case.
namespace mask {

bool matches(QStringView name, QStringView pattern);
// True when the name matches at least one pattern of the mask.
bool matchesMask(QStringView name, const QStringList &patterns);
QStringList patterns(const QString &mask);

// The twelve entries of the filter box, in order.
struct Filter
{
    QString label;
    QString mask; // the patterns joined with ";"
};
const QList<Filter> &filters();
// The filter box's Filter text: label and mask alternately, separated by "|". The labels are
// English; what shows them translates them in the "filter" context.
QString filterText();

} // namespace mask
