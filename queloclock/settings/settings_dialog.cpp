// SPDX-License-Identifier: MIT
#include "queloclock/settings/settings_dialog.h"

#include "common/busy_cursor.h"
#include "common/file_exists.h"
#include "common/topmost.h"
#include "common/zoom_open_effect.h"
#include "queloclock/quelo_log.h"
#include "queloclock/settings/clock_image_preview.h"
#include "queloclock/settings/colour_swatch.h"
#include "queloclock/settings/edited_settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

namespace quelo {

namespace {

// Runs the settings dialog: the constructor builds the controls frame by frame, then load() fills
// them from the host's settings. The widgets hold most edited values themselves; number colours
// are kept in numberColours_ and chimes in chimes_. Button handlers change this dialog state, and
// accept() gathers it through choices(), hands it to the host and saves it, while cancelling drops
// it. The arrays of controls are used from index 1, so that an index matches the number in the
// control's name and in the settings.
constexpr int kPanelWidth = 7815;
constexpr int kPanelHeight = 6075;
constexpr platform::BgrColour kDialogGrey = 0xC0C0C0;
// The caption of the chime frame explains this mark to the user, so the two have to change
// together.
const QString kSetMark = QStringLiteral("■");

std::size_t at(int i) {
    return static_cast<std::size_t>(i);
}

// nameOf("cmd_c", 3) gives "cmd_c3".
QString nameOf(const char* base, int index) {
    return QString::fromLatin1(base) + QString::number(index);
}

// The captions' font: "ＭＳ Ｐゴシック" at 9.75 points, which the program maps to a font
// of the same metrics.
QFont CaptionFont() {
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSizeF(9.75);
    return font;
}

// The hour labels were designed for the desktop font of a Japanese system, the caption font's
// family at 9 points; wider default fonts would run "10・22" into its neighbours.
QFont SlotLabelFont() {
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSize(9);
    return font;
}

// Works on a copy of the widget's own palette, so the other colour roles, such as the white
// background of a label, stay as they are.
void SetTextColour(QWidget& widget, platform::BgrColour colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, platform::toQColor(colour));
    widget.setPalette(palette);
}

// Builds the controls in twips, each named and, where the design says so, in the caption font.
class Builder {
  public:
    // The layout is held by reference and has to outlive the builder; the build methods meet this
    // with a local builder over the dialog's layout_.
    Builder(const common::TwipsLayout& layout, QFont captionFont)
        : layout_(layout), captionFont_(std::move(captionFont)) {}

    // The extra arguments go before the parent, as the Qt widget constructors used here expect.
    // The parent owns the new widget, and the rectangle is relative to that parent, not to the
    // dialog.
    template <typename W, typename... Args>
    W* make(QWidget& parent, const QString& name, QRect twips, Args&&... args) const {
        auto* widget = new W(std::forward<Args>(args)..., &parent);
        widget->setObjectName(name);
        layout_.place(*widget, twips.x(), twips.y(), twips.width(), twips.height());
        return widget;
    }

    QGroupBox* frame(QWidget& parent, const QString& name, const QString& caption,
                     QRect twips) const {
        auto* box = make<QGroupBox>(parent, name, twips, caption);
        box->setFont(captionFont_);
        return box;
    }

    QPushButton* button(QWidget& parent, const QString& name, const QString& caption,
                        QRect twips) const {
        auto* button = make<QPushButton>(parent, name, twips, caption);
        button->setFont(captionFont_);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press whichever one has the focus.
        button->setAutoDefault(false);
        return button;
    }

    QCheckBox* check(QWidget& parent, const QString& name, const QString& caption,
                     QRect twips) const {
        auto* box = make<QCheckBox>(parent, name, twips, caption);
        box->setFont(captionFont_);
        return box;
    }

    QLabel* label(QWidget& parent, const QString& name, const QString& caption, QRect twips,
                  Qt::Alignment alignment) const {
        auto* label = make<QLabel>(parent, name, twips, caption);
        label->setFont(captionFont_);
        label->setAlignment(alignment | Qt::AlignTop);
        return label;
    }

    // A scroll bar at its designed place in a frame, with a caption at each end.
    QScrollBar* scale(QGroupBox& frame, const QString& name, const ScrollRange& range,
                      const QString& low, int lowLabel, const QString& high, int highLabel) const {
        // One rectangle serves all three scroll frames because they share the size 2715 by 735.
        auto* bar = make<QScrollBar>(frame, name, QRect(480, 300, 1695, 255), Qt::Horizontal);
        bar->setRange(range.lowest, range.highest);
        bar->setPageStep(range.largeStep);
        bar->setSingleStep(range.smallStep);
        // The label numbers are passed in because they do not follow the order of building: the
        // frames use 1 and 2, then 0 and 3, then 4 and 5.
        label(frame, nameOf("LBL", lowLabel), low, QRect(120, 330, 255, 195), Qt::AlignRight);
        label(frame, nameOf("LBL", highLabel), high, QRect(2280, 330, 255, 195), Qt::AlignLeft);
        return bar;
    }

  private:
    const common::TwipsLayout& layout_;
    QFont captionFont_;
};

} // namespace

SettingsDialog::SettingsDialog(SettingsHost& app, platform::Services services,
                               std::unique_ptr<ColourChooser> colours,
                               std::unique_ptr<WavFileChooser> files)
    : app_(app), services_(services),
      layout_(services.screen.twipsPerPixelX(), services.screen.twipsPerPixelY()),
      colours_(std::move(colours)), files_(std::move(files)), chimes_(app.chimes().table()) {
    const common::BusyCursor busy;
    setObjectName(QStringLiteral("Quelo_Se"));
    setWindowTitle(tr("Quelo時計の設定"));
    // A utility window: framed and captioned, but with no entry in the taskbar.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(false);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, platform::toQColor(kDialogGrey));
    setPalette(grey);
    setAutoFillBackground(true);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Pic_b0"));
    layout_.place(*panel, 0, 0, kPanelWidth, kPanelHeight);
    buildColourFrame(*panel);
    buildScrollFrames(*panel);
    buildCutFrame(*panel);
    buildChimeFrame(*panel);
    buildButtonPanel(*panel);

    const QSize client = layout_.toPixels(kPanelWidth, kPanelHeight);
    resize(client);
    move(layout_
             .centredWindow(client,
                            QSize(services_.screen.widthTwips(), services_.screen.heightTwips()))
             .topLeft());
    load();
    common::ApplyTopMost(*this, true);
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::buildColourFrame(QWidget& panel) {
    const Builder build(layout_, CaptionFont());
    QGroupBox& frame = *build.frame(panel, QStringLiteral("Frame2"), tr("色の指定と文字の表示"),
                                    QRect(120, 120, 4635, 2535));
    const std::array<QString, 5> ballCaptions{QString(), tr("文字盤の色"), tr("時針の色"),
                                              tr("分針の色"), tr("秒針の色")};
    const std::array<QString, 5> samples{QString(), QStringLiteral("12"), QStringLiteral("24"),
                                         QStringLiteral("60"), QStringLiteral("60")};
    for (int i = 1; i <= 4; ++i) {
        const int top = 300 + 420 * (i - 1);
        ballColourButtons_[at(i)] = build.button(frame, nameOf("cmd_c", i), ballCaptions[at(i)],
                                                 QRect(180, top, 1215, 315));
        numberColourButtons_[at(i)] =
            build.button(frame, nameOf("cmd_J", i), tr("文字の色"), QRect(1440, top, 1215, 315));
        swatches_[at(i)] =
            build.make<ColourSwatch>(frame, nameOf("Pic_M", i), QRect(2760, top, 315, 315));
        QLabel* sample = build.make<QLabel>(*swatches_[at(i)], nameOf("lbl_m", i),
                                            QRect(60, 60, 195, 195), samples[at(i)]);
        sample->setFont(QApplication::font());
        sample->setAlignment(Qt::AlignCenter);
        sampleNumbers_[at(i)] = sample;
        numberShown_[at(i)] = build.check(frame, nameOf("Chk_moji", i), tr("文字の表示"),
                                          QRect(3180, 360 + 420 * (i - 1), 1335, 195));
        connect(ballColourButtons_[at(i)], &QPushButton::clicked, this,
                [this, i] { pickColour(i, ColourTarget::Ball); });
        connect(numberColourButtons_[at(i)], &QPushButton::clicked, this,
                [this, i] { pickColour(i, ColourTarget::Number); });
        connect(numberShown_[at(i)], &QCheckBox::toggled, this,
                [this, i](bool shown) { showNumber(i, shown); });
    }
    QPushButton* background = build.button(frame, QStringLiteral("cmd_b"), tr("時報演出時の背景色"),
                                           QRect(180, 1980, 2475, 315));
    swatches_[5] =
        build.make<ColourSwatch>(frame, QStringLiteral("Pic_M5"), QRect(2760, 1980, 315, 315));
    connect(background, &QPushButton::clicked, this,
            [this] { pickColour(5, ColourTarget::Background); });
}

void SettingsDialog::buildScrollFrames(QWidget& panel) {
    const Builder build(layout_, CaptionFont());
    QGroupBox& size = *build.frame(panel, QStringLiteral("Frame0"),
                                   tr("時計の大きさ（中心～半径）"), QRect(4920, 120, 2715, 735));
    radius_ = build.scale(size, QStringLiteral("HS_hnk"), kHankeiRange, tr("小"), 1, tr("大"), 2);
    QGroupBox& length = *build.frame(panel, QStringLiteral("Frame4"),
                                     tr("演出の長さ（ｸﾘｯｸで中止）"), QRect(4920, 1020, 2715, 735));
    loop_ = build.scale(length, QStringLiteral("HS_Loop"), kLoopRange, tr("短"), 0, tr("長"), 3);
    QGroupBox& ball = *build.frame(panel, QStringLiteral("Frame5"), tr("球の大きさ"),
                                   QRect(4920, 1920, 2715, 735));
    ballSize_ =
        build.scale(ball, QStringLiteral("Ball_Size"), kBallSizeRange, tr("小"), 4, tr("大"), 5);
}

void SettingsDialog::buildCutFrame(QWidget& panel) {
    const Builder build(layout_, CaptionFont());
    QGroupBox& frame =
        *build.frame(panel, QStringLiteral("Frame3"), tr("ｶｯﾄの指定"), QRect(120, 2760, 7515, 675));
    const std::array<QString, 5> captions{QString(), tr("時報の演出"), tr("分毎の回転（分針）"),
                                          tr("時毎の回転（時針）"), tr("秒針の表示")};
    constexpr std::array<int, 5> lefts{0, 240, 1740, 3780, 5940};
    constexpr std::array<int, 5> widths{0, 1335, 1935, 1875, 1335};
    for (int i = 1; i <= 4; ++i) {
        cuts_[at(i)] = build.check(frame, nameOf("Chk_Cut", i), captions[at(i)],
                                   QRect(lefts[at(i)], 300, widths[at(i)], 195));
    }
}

void SettingsDialog::buildChimeFrame(QWidget& panel) {
    const Builder build(layout_, CaptionFont());
    QGroupBox& frame =
        *build.frame(panel, QStringLiteral("Frame_jihou"),
                     tr("時報の音 (wavﾌｧｲﾙ)\u3000『■』は設定済み"), QRect(120, 3540, 7515, 1515));
    for (int i = 1; i <= 12; ++i) {
        const int left = 180 + 600 * (i - 1);
        QLabel* label = build.make<QLabel>(frame, nameOf("L_sumi", i), QRect(left, 240, 555, 195),
                                           QStringLiteral("%1・%2").arg(i).arg(i + 12));
        label->setFont(SlotLabelFont());
        label->setAlignment(Qt::AlignCenter);
        slotLabels_[at(i)] = label;
        slotButtons_[at(i)] =
            build.button(frame, nameOf("Cmd_Set", i), QString(), QRect(left, 480, 555, 195));
        connect(slotButtons_[at(i)], &QPushButton::clicked, this,
                [this, i] { selectChimeSlot(i); });
    }
    wavPath_ = build.label(frame, QStringLiteral("wav_path"), QString(), QRect(180, 720, 7155, 270),
                           Qt::AlignLeft);
    wavPath_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    wavPath_->setAutoFillBackground(true);
    QPalette white = wavPath_->palette();
    white.setColor(QPalette::Window, Qt::white);
    wavPath_->setPalette(white);
    clear_ =
        build.button(frame, QStringLiteral("Cmd_clear"), tr("ｸﾘｱ"), QRect(5460, 1080, 915, 315));
    clearAll_ = build.button(frame, QStringLiteral("Cmd_all_clear"), tr("全部ｸﾘｱ"),
                             QRect(6420, 1080, 915, 315));
    connect(clear_, &QPushButton::clicked, this, &SettingsDialog::clearChimeSlot);
    connect(clearAll_, &QPushButton::clicked, this, &SettingsDialog::clearAllChimes);
}

void SettingsDialog::buildButtonPanel(QWidget& panel) {
    const Builder build(layout_, CaptionFont());
    QWidget& buttons =
        *build.make<QWidget>(panel, QStringLiteral("Pic_b1"), QRect(120, 5220, 7515, 615));
    QPushButton* image = build.button(buttons, QStringLiteral("cmd_image"), tr("時計のｲﾒｰｼﾞ"),
                                      QRect(60, 60, 2415, 435));
    QPushButton* ok =
        build.button(buttons, QStringLiteral("cmd_ok"), tr("設 定"), QRect(2520, 60, 2415, 435));
    QPushButton* cancel =
        build.button(buttons, QStringLiteral("cmd_can"), tr("ｷｬﾝｾﾙ"), QRect(4980, 60, 2415, 435));
    connect(image, &QPushButton::clicked, this, &SettingsDialog::openPreview);
    connect(ok, &QPushButton::clicked, this, &SettingsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &SettingsDialog::reject);
}

void SettingsDialog::load() {
    const ClockSettings& s = app_.settings();
    // An out-of-range value is replaced here, on screen only; the host's settings keep it until
    // accept().
    radius_->setValue(ScrollStartValue(s.Hankei, kHankeiRange));
    ballSize_->setValue(ScrollStartValue(s.Ball_Size, kBallSizeRange));
    loop_->setValue(ScrollStartValue(s.M_Loop, kLoopRange));
    // The shift is relative to the current position, so a second call of load() would move the
    // samples by another pixel.
    const QPoint nudge(1, 1);
    for (int i = 1; i <= 4; ++i) {
        swatches_[at(i)]->setColour(s.M_Color[at(i)]);
        setNumberColour(i, s.M_Color_J[at(i)]);
        numberShown_[at(i)]->setChecked(s.Moji[at(i)]);
        // toggled is emitted only on a change, so setChecked() on a box already in the right state
        // would leave the sample and its colour button unadjusted. This direct call covers that
        // case.
        showNumber(i, s.Moji[at(i)]);
        cuts_[at(i)]->setChecked(s.Cut[at(i)]);
        sampleNumbers_[at(i)]->move(sampleNumbers_[at(i)]->pos() + nudge);
    }
    swatches_[5]->setColour(s.M_Color_B);
    // Marks the first slot as selected. From then on selectChimeSlot() moves the colour along with
    // the selection.
    SetTextColour(*slotLabels_[1], platform::paletteColour(12));
    showChimes();
}

// Above every other window, as the balls may be: the balls stay below the program's own windows.
void SettingsDialog::openZoomed() {
    common::ZoomOpenEffect(*this, [this] {
        show();
        common::ApplyTopMost(*this, true);
        activateWindow();
    });
}

ClockSettings SettingsDialog::choices() const {
    // Starting from the host's current settings keeps the fields this dialog does not edit,
    // including changes made to them while it was open.
    ClockSettings c = app_.settings();
    // The narrowing casts lose nothing, because each bar is confined to its ScrollRange, whose
    // bounds are themselves 16-bit.
    c.Hankei = static_cast<std::int16_t>(radius_->value());
    c.Ball_Size = static_cast<std::int16_t>(ballSize_->value());
    c.M_Loop = static_cast<std::int16_t>(loop_->value());
    for (int i = 1; i <= 4; ++i) {
        c.M_Color[at(i)] = swatches_[at(i)]->colour();
        c.M_Color_J[at(i)] = numberColours_[at(i)];
        c.Moji[at(i)] = numberShown_[at(i)]->isChecked();
        c.Cut[at(i)] = cuts_[at(i)]->isChecked();
    }
    c.M_Color_B = swatches_[5]->colour();
    return c;
}

// The host's settings are replaced before rebuildFace() is called, so the new values are in place
// by then. A failed chime save is reported and does not stop the rest. The base accept() comes
// last because it closes the dialog and sets off its deletion.
void SettingsDialog::accept() {
    const ClockSettings edited = choices();
    app_.settings() = edited;
    WriteEditedSettings(services_.settings, edited);
    ReportFailure("chime table not saved", app_.chimes().save(chimes_.toSave()));
    app_.rebuildFace();
    QDialog::accept();
}

void SettingsDialog::pickColour(int kind, ColourTarget target) {
    colours_->choose(*this, [this, kind, target](std::optional<platform::BgrColour> chosen) {
        if (!chosen) {
            return;
        }
        if (target == ColourTarget::Number) {
            setNumberColour(kind, *chosen);
        } else {
            swatches_[at(kind)]->setColour(*chosen);
        }
    });
}

// Keeps the value and the visible sample together. choices() reads the stored value, so a colour
// set on the label alone would not be saved.
void SettingsDialog::setNumberColour(int kind, platform::BgrColour colour) {
    numberColours_[at(kind)] = colour;
    SetTextColour(*sampleNumbers_[at(kind)], colour);
}

// Hiding a number only disables its colour button; the colour stays in numberColours_, is saved
// with the rest and is there when the number is shown again.
void SettingsDialog::showNumber(int kind, bool shown) {
    numberColourButtons_[at(kind)]->setEnabled(shown);
    sampleNumbers_[at(kind)]->setVisible(shown);
}

void SettingsDialog::selectChimeSlot(int slot) {
    SetTextColour(*slotLabels_[at(chimes_.selected())], platform::paletteColour(0));
    SetTextColour(*slotLabels_[at(slot)], platform::paletteColour(12));
    if (chimes_.select(slot)) {
        showChimes();
        // A preview of the set sound; a set slot is cleared before another file is chosen.
        if (common::FileExists(chimes_.path(slot))) {
            services_.sound.playOnce(chimes_.path(slot));
        }
        return;
    }
    showChimes();
    files_->choose(*this, app_.lastWavFolder(),
                   [this, slot](std::optional<QString> chosen) { checkChosenChime(slot, chosen); });
}

void SettingsDialog::checkChosenChime(int slot, const std::optional<QString>& chosen) {
    if (!chosen) {
        return;
    }
    if (!ChimeEditor::fits(*chosen)) {
        files_->refuseTooLong(*this, *chosen);
        return;
    }
    // The slot takes the file once it is known to play; decoding it does not hold up the clock.
    QPointer<SettingsDialog> self(this);
    services_.sound.check(*chosen, [self, slot, path = *chosen](
                                       const std::optional<platform::SoundProblem>& problem) {
        if (self) {
            self->takeCheckedChime(slot, path, problem);
        }
    });
}

void SettingsDialog::takeCheckedChime(int slot, const QString& path,
                                      const std::optional<platform::SoundProblem>& problem) {
    if (problem) {
        files_->refuseUnplayable(*this, path, problem->fault);
    } else if (!chimes_.isSet(slot) && chimes_.set(slot, path)) {
        app_.lastWavFolder() = FolderOf(path);
    }
    showChimes();
}

void SettingsDialog::clearChimeSlot() {
    // Clearing changes only chimes_; the saved table stays as it was until accept() saves it.
    chimes_.clearSelected();
    showChimes();
}

void SettingsDialog::clearAllChimes() {
    chimes_.clearAll();
    showChimes();
}

// Derives all chime controls from chimes_ on each call, so callers need not track what changed.
// The path shown is that of the selected slot: if a check fills slot 3 while slot 5 is selected,
// button 3 gets its mark and the path still belongs to 5.
void SettingsDialog::showChimes() {
    for (int i = 1; i <= 12; ++i) {
        slotButtons_[at(i)]->setText(chimes_.isSet(i) ? kSetMark : QString());
    }
    const int slot = chimes_.selected();
    wavPath_->setText(chimes_.isSet(slot) ? chimes_.path(slot) : QString());
    clear_->setEnabled(chimes_.isSet(slot));
    clearAll_->setEnabled(chimes_.anySet());
}

void SettingsDialog::openPreview() {
    // One preview at a time, also while the first one's opening animation plays.
    if (findChild<ClockImagePreview*>()) {
        return;
    }
    // Passing choices() makes the miniature show the unsaved state. The temporary lasts through
    // the constructor, which draws from it and keeps no reference.
    auto* preview = new ClockImagePreview(choices(), services_, this);
    preview->openZoomed();
}

} // namespace quelo
