// SPDX-License-Identifier: MIT
#include "tests/support/temp_home.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Settings and files of a test never touch the real home.
    tests::TempHome home;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
