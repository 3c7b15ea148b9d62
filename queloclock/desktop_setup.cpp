// SPDX-License-Identifier: MIT
#include "queloclock/desktop_setup.h"

#include <QFont>
#include <QString>
#include <QtGlobal>

namespace quelo {

void PrepareEnvironment() {
    // The balls are tiny: shared-memory images save nothing for them, and each of their flushes
    // would wake the program again for its completion event.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
}

void SubstituteFonts() {
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
}

} // namespace quelo
