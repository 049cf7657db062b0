// The tests run with a widget application on the offscreen platform.

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A bug in a frame's handling stops the test (and the programs it starts) at once, so it
    // cannot pass as one of the program's deliberate ends.
    qputenv("SORVIK_STRICT_FAULTS", "1");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
