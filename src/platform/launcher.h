#pragma once

#include <QByteArray>

// Starts the desktop's default application for a MIME type as a separate process, with no files
// and no arguments. The program is not waited for or watched. Returns false when no application
// is registered for the type or it could not be started.
bool LaunchDefaultApplication(const QByteArray &mimeType);
