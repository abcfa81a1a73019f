#include <QCoreApplication>

#include <gtest/gtest.h>

// The tests need an application object: the main run loop is its event loop.
int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
