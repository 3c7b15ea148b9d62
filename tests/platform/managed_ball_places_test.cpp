// SPDX-License-Identifier: MIT
// Whether the window manager put a managed ball where it was asked, from the places asked and the
// places it reported, in the orders window managers report them.
#include "platform/xcb_managed_balls.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct Step {
    enum { Ask, Report, Forget } what;
    xcb_window_t ball;
    QPoint place;
    // For a report: whether it tells of a ball put elsewhere.
    bool elsewhere = false;
};

constexpr xcb_window_t kBall = 7;
constexpr xcb_window_t kOther = 8;
constexpr QPoint kAsked(100, 10);
constexpr QPoint kLater(100, 40);
constexpr QPoint kBelowThePanel(100, 24);

TEST(ManagedBallPlaces, TellsOfABallPutElsewhereOnceAndOfNoneLate) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"put where asked",
         {{Step::Ask, kBall, kAsked},
          {Step::Report, kBall, kAsked},
          {Step::Report, kBall, kAsked}}},
        {"kept below a panel, told once",
         {{Step::Ask, kBall, kAsked},
          {Step::Report, kBall, kBelowThePanel, true},
          {Step::Report, kBall, kBelowThePanel}}},
        {"reports of earlier asks come late",
         {{Step::Ask, kBall, kAsked},
          {Step::Ask, kBall, kLater},
          {Step::Report, kBall, kAsked},
          {Step::Report, kBall, kLater}}},
        {"an earlier ask passed over",
         {{Step::Ask, kBall, kAsked}, {Step::Ask, kBall, kLater}, {Step::Report, kBall, kLater}}},
        {"kept below the panel again after a later ask",
         {{Step::Ask, kBall, kAsked},
          {Step::Report, kBall, kBelowThePanel, true},
          {Step::Ask, kBall, kAsked},
          {Step::Report, kBall, kBelowThePanel, true}}},
        {"a report before any ask", {{Step::Report, kBall, kBelowThePanel}}},
        {"each ball by its own asks",
         {{Step::Ask, kBall, kAsked},
          {Step::Ask, kOther, kLater},
          {Step::Report, kOther, kAsked, true},
          {Step::Report, kBall, kAsked}}},
        {"a forgotten ball",
         {{Step::Ask, kBall, kAsked}, {Step::Forget, kBall, {}}, {Step::Report, kBall, kLater}}},
    };
    for (const Case& c : cases) {
        platform::ManagedBallPlaces places;
        int n = 0;
        for (const Step& step : c.steps) {
            ++n;
            switch (step.what) {
            case Step::Ask:
                places.asked(step.ball, step.place);
                break;
            case Step::Report:
                EXPECT_EQ(places.movedElsewhere(step.ball, step.place), step.elsewhere)
                    << c.what << ", step " << n;
                break;
            case Step::Forget:
                places.forget(step.ball);
                break;
            }
        }
    }
}

// A hand ball moved every second is answered a moment later: the asks kept reach back far
// enough for a window manager a few moves behind.
TEST(ManagedBallPlaces, AWindowManagerAFewMovesBehindPutsTheBallWhereAsked) {
    platform::ManagedBallPlaces places;
    for (int second = 0; second < 60; ++second) {
        places.asked(kBall, {second, 0});
        if (second >= 4) {
            EXPECT_FALSE(places.movedElsewhere(kBall, {second - 4, 0})) << "second " << second;
        }
    }
}

} // namespace
