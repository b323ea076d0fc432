#pragma once

#include <QString>

namespace errortext {

// The text of an error box: the message with "." appended when its last character sorts
// after "." (a letter or digit gains a full stop, "!" or "." does not).
QString withFullStop(const QString &message);

} // namespace errortext
