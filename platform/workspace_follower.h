// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArrayList>
#include <QObject>

class QWidget;

namespace platform {

// Whether a window meant for every workspace has to follow the workspace shown by itself: the
// window manager, by the hints it says it supports, has workspaces and moves a window between
// them on request, but has no sticky state that puts a window on all of them.
bool MustFollowWorkspaces(const QByteArrayList& supportedHints);

// Keeps a window on the workspace shown, under a window manager for which MustFollowWorkspaces
// holds; under any other it does nothing. Looks at the window manager once, when made.
class WorkspaceFollower final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
  public:
    explicit WorkspaceFollower(QWidget& window);
    ~WorkspaceFollower() override;
    WorkspaceFollower(const WorkspaceFollower&) = delete;
    WorkspaceFollower& operator=(const WorkspaceFollower&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    void followShownWorkspace();

    QWidget& window_;
    bool following_ = false;
    quint32 root_ = 0;
    quint32 currentDesktopAtom_ = 0;
};

} // namespace platform
