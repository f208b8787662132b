// The largest block the host services serve, and what an entry does when a
// block is refused: "MATLAB:nomem", with everything released.
#include <unistd.h>

#include <cstdint>
#include <limits>

#include "binding/emlrt_standalone.h"
#include "binding/host_memory.h"
#include "generator/gen_Inuwishinv.h"
#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

// The block limit is set through a free function and outlives the fixture, so it is lifted after
// each test to keep it from reaching later ones.
class HostMemoryTest : public LeakCheckedTest {
 protected:
  void TearDown() override {
    standalone::limit_block_bytes(0);
    LeakCheckedTest::TearDown();
  }
};

TEST_F(HostMemoryTest, RequestsBeyondThePhysicalMemoryAreRefused) {
  const std::size_t physical = static_cast<std::size_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
  EXPECT_FALSE(block_fits_machine(physical + 1));
  EXPECT_FALSE(block_fits_machine(std::numeric_limits<std::size_t>::max()));
  EXPECT_TRUE(block_fits_machine(0));
  EXPECT_TRUE(block_fits_machine(std::size_t{1} << 20));
  // The standalone allocator follows the same rule.
  EXPECT_EQ(emlrtMallocMex(physical + 1), nullptr);
  // The added 1 makes up for the division rounding down: with 100 bytes, 100 / 8 + 1 = 13 elements
  // of 8 bytes make 104, still over the total.
  EXPECT_EQ(emlrtCallocMex(physical / 8 + 1, 8), nullptr);
}

TEST_F(HostMemoryTest, ByteCountsThatOverflowAreRefused) {
  std::size_t bytes = 0;
  EXPECT_TRUE(block_bytes(3, 8, &bytes));
  EXPECT_EQ(bytes, 24u);
  EXPECT_TRUE(block_bytes(0, 8, &bytes));
  EXPECT_EQ(bytes, 0u);
  // With a 64-bit size_t this is (2^62 - 1) * 8 = 2^65 - 8, which cannot be represented.
  EXPECT_FALSE(block_bytes(std::numeric_limits<std::size_t>::max() / 4, 8, &bytes));
  EXPECT_EQ(emlrtCallocMex(std::numeric_limits<std::size_t>::max() / 4, 8), nullptr);
}

TEST_F(HostMemoryTest, ARefusedBlockEndsTheCallWithNomemAndReleasesEverything) {
  // n = 400: the 400 x 400 result alone needs 1.28 MB.
  RealArray c2r(stack(), 3), snr(stack(), 3), W(stack(), 4);
  set(c2r, {400, 1, 1}, std::vector<double>(400, 3.0));
  set(snr, {400 * 399 / 2, 1, 1}, std::vector<double>(400 * 399 / 2, 0.0));
  // Set once the inputs are filled, so they are not subject to it. The limit of 1,048,576 bytes is
  // below the 400 * 400 * 8 = 1,280,000 the result takes.
  standalone::limit_block_bytes(1 << 20);
  EXPECT_EQ(raised([&] { gen_Inuwishinv(stack(), c2r, snr, W); }), "MATLAB:nomem");
  standalone::limit_block_bytes(0);
  // The same arrays, W included, must still work after the refused call.
  EXPECT_EQ(raised([&] { gen_Inuwishinv(stack(), c2r, snr, W); }), "");
}
