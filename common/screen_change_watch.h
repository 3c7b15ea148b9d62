// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTimer>

class QScreen;

namespace common {

// Tells the program that its monitors have changed: one was added or removed, the primary one
// changed, or one changed its place or size (a RandR change, a monitor unplugged). A burst of
// changes, as one reconfiguration of the server brings, is told once, after it.
class ScreenChangeWatch : public QObject {
    Q_OBJECT

  public:
    ScreenChangeWatch();

  signals:
    void screensChanged();

  private:
    void watch(QScreen* screen);

    QTimer settle_;
};

} // namespace common
