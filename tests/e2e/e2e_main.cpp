#include <gtest/gtest.h>

#include <QApplication>

// The tests measure text as the program does, so they need fonts but no display of their own.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
