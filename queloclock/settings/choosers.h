// SPDX-License-Identifier: MIT
#pragma once

#include "platform/colour.h"
#include "platform/sound_module.h"

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace quelo {

// The colour chooser the settings dialog opens. It opens over the owner and returns at once;
// the answer comes when the user closes it: a colour, or nothing when they cancel. It never comes
// once the owner has gone, nor for a second call while the first chooser stands open.
class ColourChooser {
  public:
    using Answer = std::function<void(std::optional<platform::BgrColour>)>;
    virtual ~ColourChooser() = default;
    virtual void choose(QWidget& owner, Answer answer) = 0;
};

// The chooser of a chime file, and the messages about a chosen file that cannot be kept. Each
// opens over the owner and returns at once.
class WavFileChooser {
  public:
    using Answer = std::function<void(std::optional<QString>)>;
    virtual ~WavFileChooser() = default;
    // Opens in the folder; the answer is the file, or nothing when the user cancels, with the
    // same guarantees as the colour chooser's.
    virtual void choose(QWidget& owner, const QString& folder, Answer answer) = 0;
    // Tells the user that the chime file cannot keep this path.
    virtual void refuseTooLong(QWidget& owner, const QString& path) = 0;
    // Tells the user that the file does not play, and why.
    virtual void refuseUnplayable(QWidget& owner, const QString& path,
                                  platform::SoundFault fault) = 0;
};

// The toolkit's colour dialog with the desktop's sixteen system colours as its custom colours,
// shared with the pendulum clock.
class SystemColourChooser final : public ColourChooser {
  public:
    void choose(QWidget& owner, Answer answer) override;
};

// The toolkit's file dialog: WAV files first, then every sound format that plays, then every
// file; the desktop's sound folders and the shipped chimes in its side bar.
class SystemWavFileChooser final : public WavFileChooser {
    Q_DECLARE_TR_FUNCTIONS(quelo::SystemWavFileChooser)

  public:
    explicit SystemWavFileChooser(QString shippedChimes = QString());
    void choose(QWidget& owner, const QString& folder, Answer answer) override;
    void refuseTooLong(QWidget& owner, const QString& path) override;
    void refuseUnplayable(QWidget& owner, const QString& path, platform::SoundFault fault) override;

  private:
    QString shippedChimes_;
};

// The chooser's filters, in order.
QStringList ChimeFileFilters();
// Why a file does not play, in the user's words.
QString UnplayableReason(platform::SoundFault fault);

} // namespace quelo
