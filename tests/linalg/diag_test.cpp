// Diagonal extraction and diagonal construction.
#include "linalg/diag.h"

#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

class DiagTest : public LeakCheckedTest {};

// The length is the smaller of the two extents, so a zero extent gives an empty column. Storage is
// column-major: in the 2 x 3 case the diagonal is elements 0 and 2, the values 1 and 4.
TEST_F(DiagTest, Extraction) {
  RealArray A(stack(), 2), d(stack(), 1);
  struct Case {
    std::initializer_list<int32_T> ext;
    std::vector<double> v, d;
  } cases[] = {
      {{1, 1}, {7}, {7}},
      {{2, 3}, {1, 2, 3, 4, 5, 6}, {1, 4}},
      {{3, 2}, {1, 2, 3, 4, 5, 6}, {1, 5}},
      {{3, 3}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 5, 9}},
      {{0, 3}, {}, {}},
      {{3, 0}, {}, {}},
      {{0, 0}, {}, {}},
  };
  for (const Case& c : cases) {
    set(A, c.ext, c.v);
    diag(stack(), A, d);
    EXPECT_EQ(values(d), c.d);
    EXPECT_EQ(d->size[0], static_cast<int32_T>(c.d.size()));
  }
}

// A vector is refused even when it is empty (1 x 0, 0 x 1), while the 1 x 1 and 0 x 3 inputs of
// the test above are accepted.
TEST_F(DiagTest, ExtractionRefusesVectors) {
  RealArray A(stack(), 2), d(stack(), 1);
  for (std::initializer_list<int32_T> ext : {std::initializer_list<int32_T>{1, 3}, {3, 1}, {1, 0}, {0, 1}}) {
    resize(stack(), A.get(), ext);
    zero_fill(A.get());
    EXPECT_EQ(raised([&] { diag(stack(), A, d); }), "Coder:toolbox:diag_varsizedMatrixVector");
  }
}

// D already has the final 3 x 3 extents, so resizing alone would leave the nines off the diagonal.
TEST_F(DiagTest, Construction) {
  RealArray v(stack(), 1), D(stack(), 2);
  set(D, {3, 3}, {9, 9, 9, 9, 9, 9, 9, 9, 9});  // stale contents are cleared
  set(v, {3}, {1, -2, 3});
  b_diag(stack(), v, D);
  EXPECT_EQ(extents(D), (std::vector<int32_T>{3, 3}));
  EXPECT_EQ(values(D), (std::vector<double>{1, 0, 0, 0, -2, 0, 0, 0, 3}));
  set(v, {0}, {});
  b_diag(stack(), v, D);
  EXPECT_EQ(extents(D), (std::vector<int32_T>{0, 0}));
}
