#include <gtest/gtest.h>
TEST(Screen, Placeholder) {}
