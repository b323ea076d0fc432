#pragma once

#include "core/entrylist.h"
#include "core/playlistwrite.h"

#include <QString>

namespace playlistfile {

// playlistfile::save of a copy of `entries`, run on a thread of its own: the window keeps
// painting while the file is written and synced to disk, but takes no input until the save is
// over, so every command still finds it done. Returns what the save returned, and its reason.
bool saveAside(const QByteArray &fileName, const edit::EntryList &entries,
               playlistwrite::Format format, QString *error = nullptr);

} // namespace playlistfile
