#include "queloclock/quelo_log.h"

Q_LOGGING_CATEGORY(lcQuelo, "queloclock", QtWarningMsg)
