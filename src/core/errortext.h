#pragma once

#include <QString>

namespace errortext {

// The text of an error box: the message with "." appended when its last character sorts
// after "." (a letter or digit gains a full stop, "!" or "." does not).
QString withFullStop(const QString &message);

// The system's text for the error number `error` (errno), as "No space left on device".
QString systemReason(int error);

// Why a name could not be looked at (stat failed with `error`), as a file list shows it after
// the name: "no such file or folder", "permission denied: a folder on the way cannot be looked
// into", "the name is longer than the system allows"...
QString lookupFailure(int error);

} // namespace errortext
