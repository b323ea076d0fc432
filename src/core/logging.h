#pragma once

#include <QLoggingCategory>

// The program's logging categories: what failed, the call, its path and the system's reason, so
// that a user's report can be read. QT_LOGGING_RULES="velloren.*=true" shows them all.
Q_DECLARE_LOGGING_CATEGORY(lcFiles)   // velloren.files: playlist files and folders on disk
Q_DECLARE_LOGGING_CATEGORY(lcImport)  // velloren.import: reading playlists
Q_DECLARE_LOGGING_CATEGORY(lcEngine)  // velloren.engine: the preview engine
Q_DECLARE_LOGGING_CATEGORY(lcDesktop) // velloren.desktop: the desktop (tray, shapes, launcher)
