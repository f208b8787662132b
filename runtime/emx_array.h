// The dynamic array record: an N-dimensional, column-major, growable buffer
// of one element type, and its life cycle.
//
// Ownership: a record is owned by whoever holds its handle. Inside the system
// every record is held by an EmxOwner, which releases it when the owner goes
// out of scope, on a normal return and when an error unwinds the call alike;
// this scoped ownership is the unwinding list. A borrowed record
// (canFreeData false) never releases its buffer.
#pragma once

#include <initializer_list>
#include <type_traits>

#include "runtime/host.h"
#include "runtime/rtwtypes.h"

#define ARIW_EMX_RECORD(NAME, ELEM)                                                  \
  struct NAME {                                                                      \
    ELEM* data;                                                                      \
    int32_T* size;                                                                   \
    int32_T allocatedSize;                                                           \
    int32_T numDimensions;                                                           \
    boolean_T canFreeData;                                                           \
  }

extern "C" {
ARIW_EMX_RECORD(emxArray__common, void);
ARIW_EMX_RECORD(emxArray_real_T, real_T);
ARIW_EMX_RECORD(emxArray_int32_T, int32_T);
ARIW_EMX_RECORD(emxArray_ptrdiff_t, ptrdiff_t);
ARIW_EMX_RECORD(emxArray_boolean_T, boolean_T);
ARIW_EMX_RECORD(emxArray_int8_T, int8_T);

// Creation: an empty registered array with numDimensions extents, all 0.
// Registration is carried by the scoped owner that holds the handle; `doPush`
// and `srcLocation` are kept for the exported signature (errors raised
// through it report the exported routine itself) and every caller passes true.
void emxInit_real_T(const emlrtStack* sp, emxArray_real_T** pEmxArray, int32_T numDimensions,
                    const emlrtLocation* srcLocation, boolean_T doPush);
void emxInit_real_T1(const emlrtStack* sp, emxArray_real_T** pEmxArray, int32_T numDimensions,
                     const emlrtLocation* srcLocation, boolean_T doPush);
void emxInit_real_T2(const emlrtStack* sp, emxArray_real_T** pEmxArray, int32_T numDimensions,
                     const emlrtLocation* srcLocation, boolean_T doPush);
void emxInit_real_T3(const emlrtStack* sp, emxArray_real_T** pEmxArray, int32_T numDimensions,
                     const emlrtLocation* srcLocation, boolean_T doPush);
void emxInit_int32_T(const emlrtStack* sp, emxArray_int32_T** pEmxArray, int32_T numDimensions,
                     const emlrtLocation* srcLocation, boolean_T doPush);
void emxInit_int32_T1(const emlrtStack* sp, emxArray_int32_T** pEmxArray, int32_T numDimensions,
                      const emlrtLocation* srcLocation, boolean_T doPush);
void emxInit_ptrdiff_t(const emlrtStack* sp, emxArray_ptrdiff_t** pEmxArray, int32_T numDimensions,
                       const emlrtLocation* srcLocation, boolean_T doPush);
void emxInit_boolean_T(const emlrtStack* sp, emxArray_boolean_T** pEmxArray, int32_T numDimensions,
                       const emlrtLocation* srcLocation, boolean_T doPush);
void emxInit_int8_T(const emlrtStack* sp, emxArray_int8_T** pEmxArray, int32_T numDimensions,
                    const emlrtLocation* srcLocation, boolean_T doPush);

// Release: nothing for a null handle; afterwards the handle is null.
void emxFree_real_T(emxArray_real_T** pEmxArray);
void emxFree_int32_T(emxArray_int32_T** pEmxArray);
void emxFree_ptrdiff_t(emxArray_ptrdiff_t** pEmxArray);
void emxFree_boolean_T(emxArray_boolean_T** pEmxArray);
void emxFree_int8_T(emxArray_int8_T** pEmxArray);

// Grows the buffer to hold the element count of the current extents,
// keeping the first oldNumel elements.
void emxEnsureCapacity(const emlrtStack* sp, emxArray__common* emxArray, int32_T oldNumel,
                       uint32_T elementSize, const emlrtLocation* srcLocation);
}

namespace ariw {

// The capacity policy, exposed for tests: from `allocated`, the capacity that
// holds `required` elements.
int32_T grown_capacity(int32_T allocated, int32_T required);

template <class A>
using elem_t = std::remove_pointer_t<decltype(A::data)>;

// Element count: the product of the extents. An empty array may carry
// extents whose partial products exceed 32 bits (65536 x 65536 x 0), so a
// zero extent is looked for first; a non-empty array's count always fits.
template <class A>
inline int32_T numel(const A* a) {
  for (int32_T k = 0; k < a->numDimensions; ++k)
    if (a->size[k] == 0) return 0;
  int32_T n = 1;
  for (int32_T k = 0; k < a->numDimensions; ++k) n *= a->size[k];
  return n;
}

// Typed growth through the one capacity routine. A borrowed record
// (canFreeData false: a view or a host input) that would have to grow raises
// "ariw:runtime:viewOutgrown" instead; only the exported emxEnsureCapacity
// copies such a buffer out.
void ensure_capacity(const emlrtStack* sp, void** data, const int32_T* size, int32_T numDimensions,
                     int32_T* allocatedSize, boolean_T* canFreeData, int32_T oldNumel,
                     uint32_T elementSize, const source_location& loc);

template <class A>
inline void ensure_capacity(const emlrtStack* sp, A* a, int32_T oldNumel,
                            const source_location& loc = ARIW_HERE) {
  void* d = a->data;
  ensure_capacity(sp, &d, a->size, a->numDimensions, &a->allocatedSize, &a->canFreeData, oldNumel,
                  sizeof(elem_t<A>), loc);
  a->data = static_cast<elem_t<A>*>(d);
}

// Sets the extents (missing trailing extents become 1) and grows the buffer
// to fit, keeping existing contents where the capacity suffices.
template <class A>
inline void resize(const emlrtStack* sp, A* a, std::initializer_list<int32_T> extents,
                   const source_location& loc = ARIW_HERE) {
  int32_T oldNumel = numel(a);
  int32_T k = 0;
  for (int32_T e : extents) {
    if (k < a->numDimensions) a->size[k] = e;
    ++k;
  }
  for (; k < a->numDimensions; ++k) a->size[k] = 1;  // trailing extents of 1
  ensure_capacity(sp, a, oldNumel, loc);
}

// Sets the extents from another array's (same number of dimensions).
template <class A, class B>
inline void resize_like(const emlrtStack* sp, A* a, const B* like, const source_location& loc = ARIW_HERE) {
  int32_T oldNumel = numel(a);
  for (int32_T k = 0; k < a->numDimensions; ++k) a->size[k] = k < like->numDimensions ? like->size[k] : 1;
  ensure_capacity(sp, a, oldNumel, loc);
}

// Sets the extents and makes every element zero, with a buffer of exactly
// their element count when the current one is too small: for the large
// working arrays whose size is known once (growth would round them up to
// a power of two and the zero fill would touch all of it).
void zeros_exact(const emlrtStack* sp, void** data, int32_T* size, int32_T numDimensions,
                 int32_T* allocatedSize, boolean_T* canFreeData, uint32_T elementSize,
                 std::initializer_list<int32_T> extents, const source_location& loc);

template <class A>
inline void zeros_exact(const emlrtStack* sp, A* a, std::initializer_list<int32_T> extents,
                        const source_location& loc = ARIW_HERE) {
  void* d = a->data;
  zeros_exact(sp, &d, a->size, a->numDimensions, &a->allocatedSize, &a->canFreeData, sizeof(elem_t<A>), extents,
              loc);
  a->data = static_cast<elem_t<A>*>(d);
}

// Sets every element to zero.
template <class A>
inline void zero_fill(A* a) {
  int32_T n = numel(a);
  for (int32_T k = 0; k < n; ++k) a->data[k] = elem_t<A>{};
}

void emx_init(const emlrtStack* sp, emxArray_real_T** h, int32_T nd, const source_location& loc);
void emx_init(const emlrtStack* sp, emxArray_int32_T** h, int32_T nd, const source_location& loc);
void emx_init(const emlrtStack* sp, emxArray_ptrdiff_t** h, int32_T nd, const source_location& loc);
void emx_init(const emlrtStack* sp, emxArray_boolean_T** h, int32_T nd, const source_location& loc);
void emx_init(const emlrtStack* sp, emxArray_int8_T** h, int32_T nd, const source_location& loc);
inline void emx_free(emxArray_real_T** h) { emxFree_real_T(h); }
inline void emx_free(emxArray_int32_T** h) { emxFree_int32_T(h); }
inline void emx_free(emxArray_ptrdiff_t** h) { emxFree_ptrdiff_t(h); }
inline void emx_free(emxArray_boolean_T** h) { emxFree_boolean_T(h); }
inline void emx_free(emxArray_int8_T** h) { emxFree_int8_T(h); }

// Scoped owner of one array record: creates it empty with `nd` dimensions and
// releases it when the scope ends, whether by return or by a raised error.
template <class A>
class EmxOwner {
 public:
  EmxOwner(const emlrtStack* sp, int32_T nd, const source_location& loc = ARIW_HERE) {
    emx_init(sp, &p_, nd, loc);
  }
  ~EmxOwner() { emx_free(&p_); }
  EmxOwner(const EmxOwner&) = delete;
  EmxOwner& operator=(const EmxOwner&) = delete;

  A* get() const { return p_; }
  A* operator->() const { return p_; }
  operator A*() const { return p_; }

 private:
  A* p_ = nullptr;
};

using RealArray = EmxOwner<emxArray_real_T>;
using Int32Array = EmxOwner<emxArray_int32_T>;
using PtrdiffArray = EmxOwner<emxArray_ptrdiff_t>;
using BoolArray = EmxOwner<emxArray_boolean_T>;
using Int8Array = EmxOwner<emxArray_int8_T>;

// A record that borrows a buffer it must never release (a host input, or a
// view into a slice of another array). The caller keeps the buffer alive.
template <class A>
class EmxView {
 public:
  EmxView(elem_t<A>* data, std::initializer_list<int32_T> extents) {
    int32_T k = 0;
    for (int32_T e : extents) size_[k++] = e;
    rec_.data = data;
    rec_.size = size_;
    rec_.numDimensions = k;
    rec_.canFreeData = false;
    rec_.allocatedSize = numel(&rec_);
  }
  // Only emxEnsureCapacity can leave an owned copy behind (resize refuses
  // to grow a view).
  ~EmxView() {
    if (rec_.canFreeData && rec_.data != nullptr) emlrtFreeMex(rec_.data);
  }
  EmxView(const EmxView&) = delete;
  EmxView& operator=(const EmxView&) = delete;
  A* get() { return &rec_; }
  operator A*() { return &rec_; }
  A* operator->() { return &rec_; }

 private:
  int32_T size_[4] = {0, 0, 0, 0};
  A rec_{};
};

using RealView = EmxView<emxArray_real_T>;

}  // namespace ariw
