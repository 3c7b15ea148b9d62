// SPDX-License-Identifier: MIT
#include "queloclock/desktop_setup.h"

#include <QFont>
#include <QString>

namespace quelo {

void SubstituteFonts() {
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
}

} // namespace quelo
