// SPDX-License-Identifier: MIT
#include "common/colour_chooser.h"

#include "common/open_dialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QLatin1StringView>

namespace common {

namespace {

const QString kColourDialogName = QStringLiteral("colourChooser");

enum class Source { Palette, Fixed };

struct SystemColourRole {
    Source source;
    QPalette::ColorRole role;
    platform::BgrColour fixed;
};

constexpr std::array<SystemColourRole, 16> kSystemColourRoles{{
    {Source::Fixed, QPalette::NoRole, 0xC8C8C8},     // scroll bar
    {Source::Fixed, QPalette::NoRole, 0x808000},     // desktop
    {Source::Fixed, QPalette::NoRole, 0x800000},     // active caption
    {Source::Fixed, QPalette::NoRole, 0x808080},     // inactive caption
    {Source::Palette, QPalette::Window, 0},          // menu
    {Source::Palette, QPalette::Base, 0},            // window
    {Source::Palette, QPalette::Shadow, 0},          // window frame
    {Source::Palette, QPalette::WindowText, 0},      // menu text
    {Source::Palette, QPalette::Text, 0},            // window text
    {Source::Fixed, QPalette::NoRole, 0xFFFFFF},     // caption text
    {Source::Fixed, QPalette::NoRole, 0xC0C0C0},     // active border
    {Source::Fixed, QPalette::NoRole, 0xC0C0C0},     // inactive border
    {Source::Palette, QPalette::Dark, 0},            // application workspace
    {Source::Palette, QPalette::Highlight, 0},       // highlight
    {Source::Palette, QPalette::HighlightedText, 0}, // highlighted text
    {Source::Palette, QPalette::Button, 0},          // button face
}};

// The widgets of Qt's colour dialog that define new colours: the hue and saturation field, the
// value slider and the numeric fields. Should they be renamed, the dialog simply shows in full.
bool DefinesColours(const QWidget& widget) {
    const QLatin1StringView name(widget.metaObject()->className());
    return name.endsWith(QLatin1StringView("QColorPicker")) ||
           name.endsWith(QLatin1StringView("QColorLuminancePicker")) ||
           name.endsWith(QLatin1StringView("QColorShower"));
}

} // namespace

std::array<platform::BgrColour, 16> SystemColours(const QPalette& palette) {
    std::array<platform::BgrColour, 16> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const SystemColourRole& role = kSystemColourRoles[i];
        colours[i] = role.source == Source::Palette
                         ? platform::fromQColor(palette.color(QPalette::Active, role.role))
                         : role.fixed;
    }
    return colours;
}

void ChooseColour(QWidget& owner, ColourAnswer answer) {
    if (RaiseOpenDialog(owner, kColourDialogName)) {
        return;
    }
    const auto custom = SystemColours(QApplication::palette());
    for (std::size_t i = 0; i < custom.size(); ++i) {
        QColorDialog::setCustomColor(static_cast<int>(i), platform::toQColor(custom[i]));
    }
    auto* dialog = new QColorDialog(&owner);
    dialog->setObjectName(kColourDialogName);
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        if (DefinesColours(*child)) {
            child->hide();
        }
    }
    QObject::connect(dialog, &QDialog::finished, &owner,
                     [dialog, answer = std::move(answer)](int result) {
                         const QColor colour = dialog->selectedColor();
                         if (result != QDialog::Accepted || !colour.isValid()) {
                             answer(std::nullopt);
                             return;
                         }
                         answer(platform::fromQColor(colour));
                     });
    OpenOverOwner(*dialog);
}

} // namespace common
