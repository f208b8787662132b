// The generator called directly: the itriu order, the Bartlett placement,
// failure on every allocation, interrupts, and allocation-free slices.
#include "generator/gen_Inuwishinv.h"

#include <cmath>

#include "sampling/itriu.h"
#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

class GeneratorTest : public LeakCheckedTest {};

namespace {

// A call on freshly created arrays, so that allocation failures hit every
// array the call involves.
void run(int32_T n, int32_T T, int32_T S, std::vector<int32_T>* ext = nullptr) {
  RealArray c2r(stack(), 3), snr(stack(), 3), out(stack(), 4);
  const int32_T m = n * (n - 1) / 2;
  resize(stack(), c2r.get(), {n, T, S});
  resize(stack(), snr.get(), {m, T, S});
  for (int32_T k = 0; k < numel(c2r.get()); ++k) c2r->data[k] = 2.0 + 0.25 * (k % 7);
  for (int32_T k = 0; k < numel(snr.get()); ++k) snr->data[k] = 0.125 * ((k % 5) - 2);
  gen_Inuwishinv(stack(), c2r, snr, out);
  if (ext) *ext = extents(out);
}

std::string call(int32_T n, int32_T T, int32_T S, std::vector<int32_T>* ext = nullptr) {
  return raised([&] { run(n, T, S, ext); });
}

// The number of allocations a call makes.
long allocations(int32_T n, int32_T T, int32_T S) {
  return allocation_failure_sweep([&] { run(n, T, S); });
}

}  // namespace

TEST_F(GeneratorTest, ItriuWorkedValues) {
  RealArray d(stack(), 1);
  struct Case {
    double n;
    std::vector<double> d;
  } cases[] = {{0, {}},
               {1, {}},
               {2, {3}},
               {3, {4, 7, 8}},
               {4, {5, 9, 10, 13, 14, 15}},
               {5, {6, 11, 12, 16, 17, 18, 21, 22, 23, 24}}};
  for (const Case& c : cases) {
    itriu(stack(), c.n, d);
    EXPECT_EQ(values(d), c.d) << "n = " << c.n;
    EXPECT_EQ(d->size[0], static_cast<int32_T>(c.d.size()));
  }
}

TEST_F(GeneratorTest, OneByOneSlicesArePdinvOfTheSquaredRoot) {
  RealArray c2r(stack(), 3), snr(stack(), 3), out(stack(), 4);
  set(c2r, {1, 3, 1}, {3, 7, 0.1});
  set(snr, {0, 5, 2}, {});
  gen_Inuwishinv(stack(), c2r, snr, out);
  EXPECT_EQ(extents(out), (std::vector<int32_T>{1, 1, 3, 1}));
  for (int k = 0; k < 3; ++k) {
    const double r = std::sqrt(c2r->data[k]);
    const double u = 1.0 / std::sqrt(r * r);
    EXPECT_EQ(out->data[k], u * u) << "slice " << k + 1;
  }
}

TEST_F(GeneratorTest, EmptyDimensionsNeverReadSnr) {
  std::vector<int32_T> ext;
  RealArray c2r(stack(), 3), snr(stack(), 3), out(stack(), 4);
  set(c2r, {3, 0, 2}, {});
  set(snr, {0, 0, 0}, {});
  EXPECT_EQ(raised([&] { gen_Inuwishinv(stack(), c2r, snr, out); }), "");
  EXPECT_EQ(extents(out), (std::vector<int32_T>{3, 3, 0, 2}));
  set(c2r, {0, 2, 3}, {});
  set(snr, {0, 2, 3}, {});
  EXPECT_EQ(raised([&] { gen_Inuwishinv(stack(), c2r, snr, out); }), "");
  EXPECT_EQ(extents(out), (std::vector<int32_T>{0, 0, 2, 3}));
  set(snr, {0, 2, 2}, {});  // n = 0 still needs S pages
  EXPECT_EQ(raised([&] { gen_Inuwishinv(stack(), c2r, snr, out); }), "ariw:runtime:indexOutOfBounds");
}

TEST_F(GeneratorTest, EveryAllocationFailureRaisesNomemAndLeaksNothing) {
  EXPECT_GT(allocations(3, 2, 2), 10);
}

TEST_F(GeneratorTest, SlicesAfterTheFirstAllocateNothing) {
  // The working arrays are sized by the first slice and reused, so the
  // number of allocations does not grow with T or S.
  const long one = allocations(3, 1, 1);
  ASSERT_GT(one, 0);
  EXPECT_EQ(allocations(3, 20, 1), one);
  EXPECT_EQ(allocations(3, 4, 5), one);
}

TEST_F(GeneratorTest, InterruptAtEveryPollEndsTheCallAndLeaksNothing) {
  // T = 3, S = 2: a poll after each of the 6 slices and after each page.
  const long before = standalone::live_blocks();
  for (long k = 0; k < 8; ++k) {
    standalone::interrupt_after(k);
    EXPECT_THROW(call(2, 3, 2), ariw::Interrupt) << "interrupt at poll " << k + 1;
    EXPECT_EQ(standalone::live_blocks(), before) << "interrupt at poll " << k + 1;
  }
  standalone::interrupt_after(8);  // more polls than the call makes
  std::vector<int32_T> ext;
  EXPECT_EQ(call(2, 3, 2, &ext), "");
  EXPECT_EQ(standalone::polls_seen(), 8);
  standalone::interrupt_after(-1);
  EXPECT_EQ(ext, (std::vector<int32_T>{2, 2, 3, 2}));
}

TEST_F(GeneratorTest, EmptySlicesRaiseTheErrorOfTheFirstFailingSlice) {
  // n = 0: every slice is empty. The checks of the slice loops still fail
  // where they would, with the index of the first failing slice (i varying
  // slowest): slice (1,1) first, then the first column beyond snr's, then
  // the first page beyond snr's.
  struct Case {
    int32_T T, S, rows, cols, pages;
    const char* id;
    std::vector<int32_T> args;  // index, low, high of a bounds error
  } cases[] = {
      {3, 2, 0, 3, 2, "", {}},
      {3, 2, 0, 5, 9, "", {}},
      {0, 2, 1, 0, 0, "", {}},  // no slice, nothing read
      {3, 2, 1, 3, 2, "ariw:runtime:sizeMismatch", {}},
      {3, 2, 0, 0, 2, "ariw:runtime:indexOutOfBounds", {1, 1, 0}},
      {3, 2, 1, 3, 0, "ariw:runtime:indexOutOfBounds", {1, 1, 0}},
      {3, 2, 0, 2, 2, "ariw:runtime:indexOutOfBounds", {3, 1, 2}},
      {3, 4, 0, 3, 2, "ariw:runtime:indexOutOfBounds", {3, 1, 2}},
      {3, 4, 0, 1, 2, "ariw:runtime:indexOutOfBounds", {2, 1, 1}},  // columns fail before pages
  };
  for (const Case& c : cases) {
    RealArray c2r(stack(), 3), snr(stack(), 3), out(stack(), 4);
    resize(stack(), c2r.get(), {0, c.T, c.S});
    resize(stack(), snr.get(), {c.rows, c.cols, c.pages});
    zero_fill(snr.get());
    if (*c.id == '\0') {
      EXPECT_EQ(raised([&] { gen_Inuwishinv(stack(), c2r, snr, out); }), "");
      EXPECT_EQ(extents(out), (std::vector<int32_T>{0, 0, c.T, c.S}));
      continue;
    }
    const Error e = raised_error([&] { gen_Inuwishinv(stack(), c2r, snr, out); });
    EXPECT_EQ(e.identifier, c.id) << c.T << " " << c.S << " " << c.rows << " " << c.cols << " " << c.pages;
    for (size_t k = 0; k < c.args.size() && k < e.args.size(); ++k) EXPECT_EQ(e.args[k].value, c.args[k]);
  }
  // 2^28 empty slices come back at once.
  RealArray c2r(stack(), 3), snr(stack(), 3), out(stack(), 4);
  resize(stack(), c2r.get(), {0, 16384, 16384});
  resize(stack(), snr.get(), {0, 16384, 16384});
  gen_Inuwishinv(stack(), c2r, snr, out);
  EXPECT_EQ(extents(out), (std::vector<int32_T>{0, 0, 16384, 16384}));
}
