#include <gtest/gtest.h>

#include "psyexport/text_fields.h"

TEST(SafeFileName, Rules) {
  EXPECT_EQ(psyexport::SafeFileName(".a/b c"), "a_b_c");
}
