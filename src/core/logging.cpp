/*
 * Defines the logging categories; debug and info messages stay off until logging rules enable
 * them.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcFiles, "velloren.files", QtWarningMsg)
Q_LOGGING_CATEGORY(lcImport, "velloren.import", QtWarningMsg)
Q_LOGGING_CATEGORY(lcEngine, "velloren.engine", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDesktop, "velloren.desktop", QtWarningMsg)
