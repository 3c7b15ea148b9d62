// SPDX-License-Identifier: MIT
// The figure the clocks' memory is read against: the least a program of the toolkit's widgets
// holds on this desktop. Shows an empty window, or with --text a line of text as the clocks'
// numerals are drawn, which brings in the font and text shaping libraries the clocks cannot do
// without.
#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <memory>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const bool withText = QApplication::arguments().contains(QStringLiteral("--text"));
    const std::unique_ptr<QWidget> window =
        withText ? std::make_unique<QLabel>(QStringLiteral("12")) : std::make_unique<QWidget>();
    window->resize(200, 200);
    window->show();
    return QApplication::exec();
}
