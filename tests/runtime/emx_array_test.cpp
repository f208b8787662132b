/*
 * Exercises the life of a runtime array: creation, sizing, growth, release, and arrays laid over
 * memory they do not own. Two routes lead to growth. resize takes the wanted extents and refuses
 * to outgrow a borrowed buffer, while emxEnsureCapacity works from extents already written into
 * the record and moves a borrowed buffer's contents into an owned one. Each test builds its own
 * arrays, so the tests do not depend on their order.
 */
#include "linalg/mtimes.h"
#include "runtime/emx_array.h"

#include "support/test_support.h"

using namespace ariw;
using ariw::testing::stack;

class EmxArrayTest : public LeakCheckedTest {};

TEST_F(EmxArrayTest, CreationIsEmptyWithNullData) {
  RealArray a(stack(), 3);
  EXPECT_EQ(a->data, nullptr);
  EXPECT_EQ(a->numDimensions, 3);
  EXPECT_EQ(a->allocatedSize, 0);
  EXPECT_TRUE(a->canFreeData);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(a->size[k], 0);
}

// Capacity starts at 16 and doubles until it covers the request: 16 to 40 passes 32 and stops at
// 64, and 20 to 100 goes 40, 80, 160. Doubling 1073741824 would overflow int32_T, so the result
// saturates at 2147483647.
TEST_F(EmxArrayTest, GrowthPolicy) {
  struct Case {
    int32_T from, required, expected;
  } cases[] = {{0, 1, 16}, {16, 17, 32}, {16, 40, 64}, {1073741824, 1073741825, 2147483647},
               {0, 0, 16}, {20, 100, 160}};
  for (const Case& c : cases) EXPECT_EQ(grown_capacity(c.from, c.required), c.expected) << c.from << "->" << c.required;
}

TEST_F(EmxArrayTest, ZeroElementsAllocateNothing) {
  RealArray a(stack(), 2);
  // The growth policy would give 16 even for a request of 0, so the empty case has to be settled
  // before the policy is applied.
  resize(stack(), a.get(), {5, 0});
  EXPECT_EQ(a->data, nullptr);
  EXPECT_EQ(a->allocatedSize, 0);
}

TEST_F(EmxArrayTest, EmptyArraysWithHugeExtentsCountZero) {
  // An empty host array may carry extents whose partial products overflow.
  RealArray a(stack(), 4);
  // 65536 * 65536 is 2^32, beyond int32_T, so a zero extent must decide the count wherever it
  // stands, first or last.
  const int32_T shapes[][4] = {{65536, 65536, 0, 1}, {2147483647, 2147483647, 2147483647, 0}, {0, 65536, 65536, 2}};
  for (const auto& s : shapes) {
    for (int k = 0; k < 4; ++k) a->size[k] = s[k];
    EXPECT_EQ(numel(a.get()), 0);
  }
  for (int k = 0; k < 4; ++k) a->size[k] = k == 0 ? 46340 : 1;
  EXPECT_EQ(numel(a.get()), 46340);
}

TEST_F(EmxArrayTest, ReallocationZeroFillsAndKeepsOldElements) {
  RealArray a(stack(), 1);
  resize(stack(), a.get(), {3});
  EXPECT_EQ(a->allocatedSize, 16);
  for (int k = 0; k < 3; ++k) a->data[k] = k + 1.0;
  // 17 elements exceed the capacity of 16, which forces a new buffer of 32. The three written
  // values must be carried over and the rest read as zero.
  resize(stack(), a.get(), {17});
  EXPECT_EQ(a->allocatedSize, 32);
  EXPECT_EQ(a->data[0], 1.0);
  EXPECT_EQ(a->data[2], 3.0);
  for (int k = 3; k < 17; ++k) EXPECT_EQ(a->data[k], 0.0);
  // Shrinking and regrowing within capacity keeps contents and the buffer.
  real_T* before = a->data;
  a->data[10] = 7.0;
  resize(stack(), a.get(), {2});
  // Both 2 and 12 fit in 32, so nothing is cleared: element 10 survives although it lay outside
  // the extents in between. Code that needs zeros after regrowing must write them itself.
  resize(stack(), a.get(), {12});
  EXPECT_EQ(a->data, before);
  EXPECT_EQ(a->data[10], 7.0);
}

TEST_F(EmxArrayTest, ReleaseIsIdempotentAndNullSafe) {
  emxArray_real_T* h = nullptr;
  emxFree_real_T(&h);
  emxInit_real_T(stack(), &h, 2, nullptr, true);
  resize(stack(), h, {2, 2});
  emxFree_real_T(&h);
  EXPECT_EQ(h, nullptr);
  emxFree_real_T(&h);
}

TEST_F(EmxArrayTest, BorrowedBufferIsNeverReleasedAndExportedGrowthCopiesOut) {
  double host[4] = {1, 2, 3, 4};
  {
    RealArray a(stack(), 2);
    a->data = host;
    a->size[0] = 2;
    a->size[1] = 2;
    a->allocatedSize = 4;
    a->canFreeData = false;
    // The new extent goes in before the call: 3 x 2 asks for 6 elements against a capacity of 4.
    // The argument 4 is the old element count, so host[3] is the last value copied.
    a->size[0] = 3;
    emxEnsureCapacity(stack(), reinterpret_cast<emxArray__common*>(a.get()), 4, sizeof(real_T), nullptr);
    EXPECT_NE(a->data, host);
    EXPECT_TRUE(a->canFreeData);
    EXPECT_EQ(a->data[3], 4.0);
  }
  EXPECT_EQ(host[0], 1.0);
  EXPECT_EQ(host[3], 4.0);
}

TEST_F(EmxArrayTest, AllocationFailureRaisesNomemAndLeaksNothing) {
  // The record, its extents, its buffer: three allocations, each of which
  // may fail.
  EXPECT_EQ(ariw::testing::allocation_failure_sweep([] {
              // Building the array inside the lambda gives every attempt a fresh start. 4 x 4 is
              // 16 elements, which the first buffer holds exactly.
              RealArray a(stack(), 2);
              resize(stack(), a.get(), {4, 4});
            }),
            3);
}

TEST_F(EmxArrayTest, ElementCountOverflowRaises) {
  RealArray a(stack(), 2);
  EXPECT_EQ(ariw::testing::raised([&] { resize(stack(), a.get(), {65536, 65536}); }), "ariw:runtime:sizeOverflow");
}

TEST_F(EmxArrayTest, ExportedEnsureCapacityServesEveryElementType) {
  emxArray_int8_T* m = nullptr;
  emxInit_int8_T(stack(), &m, 2, nullptr, true);
  m->size[0] = 3;
  m->size[1] = 3;
  // The cast hides the element type, so sizeof(int8_T) must match the real record. An old count of
  // 0 means there is nothing to preserve.
  emxEnsureCapacity(stack(), reinterpret_cast<emxArray__common*>(m), 0, sizeof(int8_T), nullptr);
  EXPECT_EQ(m->allocatedSize, 16);
  EXPECT_EQ(m->data[8], 0);
  emxFree_int8_T(&m);
}

TEST_F(EmxArrayTest, MissingTrailingExtentsBecomeOne) {
  RealArray a(stack(), 4);
  resize(stack(), a.get(), {2, 3});
  EXPECT_EQ(ariw::testing::extents(a), (std::vector<int32_T>{2, 3, 1, 1}));
  EXPECT_EQ(numel(a.get()), 6);
}

TEST_F(EmxArrayTest, ViewIsWrittenInPlaceWhileItsCapacityFits) {
  // Kernels write results straight into a slice of a larger array this way.
  double slice[6] = {0, 0, 0, 0, 0, 0};
  RealView v(slice, {2, 3});
  EXPECT_EQ(v->allocatedSize, 6);
  EXPECT_FALSE(v->canFreeData);
  // Both new shapes still hold 6 elements, exactly the view's capacity.
  resize(stack(), v.get(), {3, 2});
  resize(stack(), v.get(), {1, 6});
  EXPECT_EQ(v->data, slice);
  EXPECT_FALSE(v->canFreeData);
  v->data[5] = 9.0;
  EXPECT_EQ(slice[5], 9.0);
}

TEST_F(EmxArrayTest, ViewThatWouldHaveToGrowIsRefused) {
  // Growing would leave the kernel's result in a private copy, not in the
  // slice; the view keeps its slice and its extents are the refused ones.
  double slice[6] = {1, 2, 3, 4, 5, 6};
  RealView v(slice, {2, 3});
  const Error e = ariw::testing::raised_error([&] { resize(stack(), v.get(), {3, 3}); });
  EXPECT_EQ(e.identifier, "ariw:runtime:viewOutgrown");
  ASSERT_EQ(e.args.size(), 2u);
  EXPECT_EQ(e.args[0].value, 6);
  EXPECT_EQ(e.args[1].value, 9);
  EXPECT_EQ(v->data, slice);
  EXPECT_FALSE(v->canFreeData);
  EXPECT_EQ(v->allocatedSize, 6);
  EXPECT_EQ(slice[5], 6.0);
  // A kernel writing its result into a view too small for it.
  RealArray A(stack(), 2), B(stack(), 2);
  ariw::testing::set(A, {3, 1}, {1, 2, 3});
  ariw::testing::set(B, {1, 3}, {1, 1, 1});
  // This view covers only the first four elements of slice, while the 3 x 1 by 1 x 3 product needs
  // nine.
  RealView page(slice, {2, 2});
  EXPECT_EQ(ariw::testing::raised([&] { mtimes(stack(), A, B, page); }), "ariw:runtime:viewOutgrown");
  EXPECT_EQ(page->data, slice);
  // A host input wrapped as a borrowed record is refused the same way.
  RealArray input(stack(), 2);
  input->data = slice;
  input->size[0] = 6;
  input->size[1] = 1;
  input->allocatedSize = 6;
  // Clearing this flag marks the buffer as borrowed, and it also keeps the destructor from freeing
  // stack memory.
  input->canFreeData = false;
  EXPECT_EQ(ariw::testing::raised([&] { resize(stack(), input.get(), {7, 1}); }), "ariw:runtime:viewOutgrown");
  EXPECT_EQ(input->data, slice);
}
