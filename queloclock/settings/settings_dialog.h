// SPDX-License-Identifier: MIT
#pragma once

#include "queloclock/settings/settings_host.h"

#include "common/twips_layout.h"
#include "platform/services.h"
#include "queloclock/chime_folder.h"
#include "queloclock/clock_settings.h"
#include "queloclock/settings/chime_editor.h"
#include "queloclock/settings/choosers.h"

#include <QDialog>
#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace quelo {

class ColourSwatch;

// "Quelo時計の設定": edits every setting of the ball clock but its place and always-on-top, and
// the twelve chimes, on copies. "設 定" stores them, rewrites the chime file and rebuilds the
// face; "ｷｬﾝｾﾙ" and the close box drop them. Modeless and topmost; it deletes itself on closing.
// Controls bear the names of their design ("cmd_ok", "Cmd_Set3", ...) as object names.
class SettingsDialog final : public QDialog {
    Q_OBJECT

  public:
    SettingsDialog(SettingsHost& app, platform::Services services,
                   std::unique_ptr<ColourChooser> colours = std::make_unique<SystemColourChooser>(),
                   std::unique_ptr<WavFileChooser> files =
                       std::make_unique<SystemWavFileChooser>(ShippedChimeFolder()));
    ~SettingsDialog() override;

    // Plays the opening animation where the dialog stands, then shows it.
    void openZoomed();

    // The clock's settings as the dialog stands now, unsaved.
    ClockSettings choices() const;
    const ChimeEditor& chimes() const { return chimes_; }

  public slots:
    // "設 定".
    void accept() override;

  private:
    enum class ColourTarget { Ball, Number, Background };

    void buildColourFrame(QWidget& panel);
    void buildScrollFrames(QWidget& panel);
    void buildCutFrame(QWidget& panel);
    void buildChimeFrame(QWidget& panel);
    void buildButtonPanel(QWidget& panel);
    void load();

    void pickColour(int kind, ColourTarget target);
    void setNumberColour(int kind, platform::BgrColour colour);
    void showNumber(int kind, bool shown);
    void selectChimeSlot(int slot);
    void checkChosenChime(int slot, const std::optional<QString>& chosen);
    void takeCheckedChime(int slot, const QString& path,
                          const std::optional<platform::SoundProblem>& problem);
    void clearChimeSlot();
    void clearAllChimes();
    void showChimes();
    void openPreview();

    SettingsHost& app_;
    platform::Services services_;
    common::TwipsLayout layout_;
    std::unique_ptr<ColourChooser> colours_;
    std::unique_ptr<WavFileChooser> files_;
    ChimeEditor chimes_;

    std::array<QPushButton*, 5> ballColourButtons_{};
    std::array<QPushButton*, 5> numberColourButtons_{};
    std::array<ColourSwatch*, 6> swatches_{};
    std::array<QLabel*, 5> sampleNumbers_{};
    std::array<platform::BgrColour, 5> numberColours_{};
    std::array<QCheckBox*, 5> numberShown_{};
    std::array<QCheckBox*, 5> cuts_{};
    QScrollBar* radius_ = nullptr;
    QScrollBar* loop_ = nullptr;
    QScrollBar* ballSize_ = nullptr;
    std::array<QLabel*, 13> slotLabels_{};
    std::array<QPushButton*, 13> slotButtons_{};
    QLabel* wavPath_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* clearAll_ = nullptr;
};

} // namespace quelo
