#include "lomarclock/lomar_log.h"

Q_LOGGING_CATEGORY(lcLomar, "lomarclock", QtWarningMsg)
