#include <gtest/gtest.h>

#include "engine_fonts.h"
#include "engines/sample_image.h"

namespace morvane {
namespace {

TEST(SampleImage, PlaceholderUntilWritten) {}

}  // namespace
}  // namespace morvane
