#include <gtest/gtest.h>
TEST(TileClasses, TableInClassOrder) {}
