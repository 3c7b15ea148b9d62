// SPDX-License-Identifier: MIT
#pragma once

#include "platform/raster.h"
#include "platform/task.h"

#include <QFont>
#include <array>
#include <functional>

namespace platform {
class RandomSource;
}

namespace quelo {

// Where the three title lines stand: TitleX(n), TitleY(n) the print place of line n, TitleW(n),
// TitleH(n) its size with its shadow (element 0 unused).
struct TitleLines {
    std::array<double, 4> TitleX{};
    std::array<double, 4> TitleY{};
    std::array<double, 4> TitleW{};
    std::array<double, 4> TitleH{};
};

// The colour of line 2: any palette colour but the shadow grey, which becomes black.
platform::BgrColour PickTitleColour(platform::RandomSource& random);

// Prints the three lines, each over its grey shadow, centred on the picture as a block.
TitleLines PrintTitles(platform::Raster& master, const QFont& font, platform::BgrColour line2);

// The title animation of the version window: the lines are copied in block by block from the
// printed picture, stay a while, and are wiped away from the clean one. `refresh` shows the
// display and holds it a step; `waitForNextSecond` waits until the second changes. Every pass of
// an inner loop looks at `stop` first and leaves at once when it is set.
class TitleAnimation {
  public:
    TitleAnimation(platform::Raster& display, const platform::Raster& master,
                   const platform::Raster& clean, const TitleLines& lines, const bool& stop,
                   std::function<platform::Task()> refresh,
                   std::function<platform::Task()> waitForNextSecond);

    // True when it ran to its end, false when it was stopped.
    platform::BasicTask<bool> run();

  private:
    platform::BasicTask<bool> closeInLine1();
    platform::BasicTask<bool> fillInLine2();
    platform::BasicTask<bool> openLine3();
    platform::BasicTask<bool> wipeOut();
    void copyBlock(const platform::Raster& from, double x, double y, int size);

    platform::Raster& display_;
    const platform::Raster& master_;
    const platform::Raster& clean_;
    const TitleLines& lines_;
    const bool& stop_;
    std::function<platform::Task()> refresh_;
    std::function<platform::Task()> waitForNextSecond_;
};

} // namespace quelo
