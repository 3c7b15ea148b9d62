// SPDX-License-Identifier: MIT
#pragma once

#include "platform/colour.h"
#include "platform/sound_module.h"

#include <QString>
#include <optional>

class QWidget;

namespace quelo {

// The colour chooser the settings dialog opens. Nothing when the user cancels.
class ColourChooser {
  public:
    virtual ~ColourChooser() = default;
    virtual std::optional<platform::BgrColour> choose(QWidget& owner) = 0;
};

// The chooser of a chime file, and the messages about a chosen file that cannot be kept.
class WavFileChooser {
  public:
    virtual ~WavFileChooser() = default;
    // Opens in the folder; nothing when the user cancels.
    virtual std::optional<QString> choose(QWidget& owner, const QString& folder) = 0;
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
    std::optional<platform::BgrColour> choose(QWidget& owner) override;
};

// The toolkit's file dialog: WAV files first, then every sound format that plays, then every
// file; the desktop's sound folders and the shipped chimes in its side bar.
class SystemWavFileChooser final : public WavFileChooser {
  public:
    explicit SystemWavFileChooser(QString shippedChimes = QString());
    std::optional<QString> choose(QWidget& owner, const QString& folder) override;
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
