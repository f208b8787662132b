// Life cycle of the dynamic array record: creation, release and growth.
#include "runtime/emx_array.h"

#include <cstring>

#include "runtime/error_catalogue.h"

namespace {

// Builds an empty record in two allocations and stores it in *handle as the last step. A failed
// allocation throws before that, so the handle keeps its earlier value and never points at a
// half-built record.
template <class A>
void init_record(const emlrtStack* sp, A** handle, int32_T numDimensions, const source_location& loc) {
  A* a = static_cast<A*>(emlrtMallocMex(sizeof(A)));
  if (!a) emlrtHeapAllocationErrorR2012b(sp, loc);
  a->data = nullptr;
  a->numDimensions = numDimensions;
  // A record without dimensions still gets one slot, because a request for zero bytes may come
  // back null and would then be taken for a failed allocation.
  a->size = static_cast<int32_T*>(emlrtMallocMex(sizeof(int32_T) * (numDimensions > 0 ? numDimensions : 1)));
  if (!a->size) {
    // No owner knows this record yet, since *handle is still unset, so it has to be released here
    // before the throw.
    emlrtFreeMex(a);
    emlrtHeapAllocationErrorR2012b(sp, loc);
  }
  a->allocatedSize = 0;
  // An empty record counts as owning its null buffer. Were this false, the first growth from
  // capacity 0 would be refused as an outgrown view.
  a->canFreeData = true;
  for (int32_T k = 0; k < numDimensions; ++k) a->size[k] = 0;
  *handle = a;
}

// Releases the buffer, then the extents, then the record itself, since the first two are reached
// through the third. Clearing the handle makes a second call do nothing.
template <class A>
void free_record(A** handle) {
  if (*handle == nullptr) return;
  // A borrowed buffer stays with its owner, while the size array is freed regardless because
  // init_record allocated it.
  if ((*handle)->data != nullptr && (*handle)->canFreeData) emlrtFreeMex((*handle)->data);
  emlrtFreeMex((*handle)->size);
  emlrtFreeMex(*handle);
  *handle = nullptr;
}

}  // namespace

namespace ariw {

// Doubles from at least 16 until the request fits, so repeated small growth seldom copies. From 0,
// a request for 100 goes 16, 32, 64, 128; from 20, a request for 50 goes 40, 80.
int32_T grown_capacity(int32_T allocated, int32_T required) {
  int32_T cap = allocated < 16 ? 16 : allocated;
  while (cap < required) {
    // Doubling 1073741824 would overflow int32_T, so the last step jumps to the largest value.
    // That also ends the loop, as no request can exceed it.
    if (cap > 1073741823) {
      cap = 2147483647;
    } else {
      cap *= 2;
    }
  }
  return cap;
}

namespace {

// Growth to the element count of the extents, by the capacity policy of grown_capacity.
// `borrowed_may_grow`: a borrowed buffer that is too small is copied into an
// owned one (the exported emxEnsureCapacity); otherwise that is refused.
void grow(const emlrtStack* sp, void** data, const int32_T* size, int32_T numDimensions, int32_T* allocatedSize,
          boolean_T* canFreeData, int32_T oldNumel, uint32_T elementSize, bool borrowed_may_grow,
          const source_location& loc) {
  // The product starts at 1 and is checked at each factor, so a count beyond 32 bits raises before
  // anything is allocated or moved. Extents 3, 4 give 12.
  int32_T required = 1;
  for (int32_T k = 0; k < numDimensions; ++k) required = emlrtSizeMulR2012b(required, size[k], sp, loc);
  if (required <= *allocatedSize) return;  // never shrinks, nothing moves
  // A view (a slice of another array, or a host input) that a kernel
  // outgrows would leave the result in a private copy that nobody reads.
  if (!*canFreeData && !borrowed_may_grow) error_view_outgrown(sp, *allocatedSize, required, loc);
  int32_T cap = grown_capacity(*allocatedSize, required);
  // The whole new capacity is requested zeroed, so elements past the copied ones start at zero.
  // When the early return above is taken, nothing is cleared and old values remain there.
  void* fresh = emlrtCallocMex(static_cast<size_t>(cap), elementSize);
  if (!fresh) emlrtHeapAllocationErrorR2012b(sp, loc);
  if (*data != nullptr) {
    // A negative count would turn into a huge size_t in the copy below.
    if (oldNumel < 0) oldNumel = 0;
    std::memcpy(fresh, *data, static_cast<size_t>(oldNumel) * elementSize);
    // A borrowed buffer is left untouched after the copy. Setting canFreeData below then makes the
    // record responsible for the fresh one.
    if (*canFreeData) emlrtFreeMex(*data);
  }
  *data = fresh;
  *allocatedSize = cap;
  *canFreeData = true;
}

}  // namespace

// Passes false for borrowed_may_grow, so a view that is too small raises an error. The typed
// template in the header hands in a local pointer and writes it back afterwards, which is how a
// moved buffer reaches the record.
void ensure_capacity(const emlrtStack* sp, void** data, const int32_T* size, int32_T numDimensions,
                     int32_T* allocatedSize, boolean_T* canFreeData, int32_T oldNumel,
                     uint32_T elementSize, const source_location& loc) {
  grow(sp, data, size, numDimensions, allocatedSize, canFreeData, oldNumel, elementSize, false, loc);
}

// Old contents are discarded, so unlike grow it copies nothing. A record of capacity 0 asked for
// 1000 elements gets exactly 1000, where grow would give 1024.
void zeros_exact(const emlrtStack* sp, void** data, int32_T* size, int32_T numDimensions,
                 int32_T* allocatedSize, boolean_T* canFreeData, uint32_T elementSize,
                 std::initializer_list<int32_T> extents, const source_location& loc) {
  int32_T k = 0;
  for (int32_T e : extents) {
    // Surplus extents are ignored and missing ones become 1 below: {5} on a two-dimensional record
    // gives 5x1.
    if (k < numDimensions) size[k] = e;
    ++k;
  }
  for (; k < numDimensions; ++k) size[k] = 1;
  int32_T required = 1;
  for (k = 0; k < numDimensions; ++k) required = emlrtSizeMulR2012b(required, size[k], sp, loc);
  if (required <= *allocatedSize) {
    // With zero elements the buffer may still be null, and memset must not be given a null pointer
    // even for length 0.
    if (required > 0) std::memset(*data, 0, static_cast<size_t>(required) * elementSize);
    return;
  }
  if (*data != nullptr && !*canFreeData) error_view_outgrown(sp, *allocatedSize, required, loc);
  // The zeroed allocation does the filling here, so no memset follows.
  void* fresh = emlrtCallocMex(static_cast<size_t>(required), elementSize);
  if (!fresh) emlrtHeapAllocationErrorR2012b(sp, loc);
  if (*data != nullptr) emlrtFreeMex(*data);
  *data = fresh;
  *allocatedSize = required;
  *canFreeData = true;
}

// One overload per record type lets EmxOwner pick the right one from its pointer type, and the
// caller's location is kept for an allocation error.
void emx_init(const emlrtStack* sp, emxArray_real_T** h, int32_T nd, const source_location& loc) {
  init_record(sp, h, nd, loc);
}
void emx_init(const emlrtStack* sp, emxArray_int32_T** h, int32_T nd, const source_location& loc) {
  init_record(sp, h, nd, loc);
}
void emx_init(const emlrtStack* sp, emxArray_ptrdiff_t** h, int32_T nd, const source_location& loc) {
  init_record(sp, h, nd, loc);
}
void emx_init(const emlrtStack* sp, emxArray_boolean_T** h, int32_T nd, const source_location& loc) {
  init_record(sp, h, nd, loc);
}
void emx_init(const emlrtStack* sp, emxArray_int8_T** h, int32_T nd, const source_location& loc) {
  init_record(sp, h, nd, loc);
}

}  // namespace ariw

extern "C" {

void emxInit_real_T(const emlrtStack* sp, emxArray_real_T** h, int32_T nd,
                    const emlrtLocation* /*srcLocation*/,
                    boolean_T /*doPush*/) {
  init_record(sp, h, nd, source_location::current());
}
// The numbered variants behave exactly like emxInit_real_T, and a failure in them is reported as
// raised there.
void emxInit_real_T1(const emlrtStack* sp, emxArray_real_T** h, int32_T nd, const emlrtLocation* loc,
                     boolean_T doPush) {
  emxInit_real_T(sp, h, nd, loc, doPush);
}
void emxInit_real_T2(const emlrtStack* sp, emxArray_real_T** h, int32_T nd, const emlrtLocation* loc,
                     boolean_T doPush) {
  emxInit_real_T(sp, h, nd, loc, doPush);
}
void emxInit_real_T3(const emlrtStack* sp, emxArray_real_T** h, int32_T nd, const emlrtLocation* loc,
                     boolean_T doPush) {
  emxInit_real_T(sp, h, nd, loc, doPush);
}
void emxInit_int32_T(const emlrtStack* sp, emxArray_int32_T** h, int32_T nd,
                    const emlrtLocation* /*srcLocation*/,
                     boolean_T /*doPush*/) {
  init_record(sp, h, nd, source_location::current());
}
void emxInit_int32_T1(const emlrtStack* sp, emxArray_int32_T** h, int32_T nd, const emlrtLocation* loc,
                      boolean_T doPush) {
  emxInit_int32_T(sp, h, nd, loc, doPush);
}
void emxInit_ptrdiff_t(const emlrtStack* sp, emxArray_ptrdiff_t** h, int32_T nd,
                       const emlrtLocation* /*srcLocation*/, boolean_T /*doPush*/) {
  init_record(sp, h, nd, source_location::current());
}
void emxInit_boolean_T(const emlrtStack* sp, emxArray_boolean_T** h, int32_T nd,
                       const emlrtLocation* /*srcLocation*/, boolean_T /*doPush*/) {
  init_record(sp, h, nd, source_location::current());
}
void emxInit_int8_T(const emlrtStack* sp, emxArray_int8_T** h, int32_T nd,
                    const emlrtLocation* /*srcLocation*/,
                    boolean_T /*doPush*/) {
  init_record(sp, h, nd, source_location::current());
}

void emxFree_real_T(emxArray_real_T** h) { free_record(h); }
void emxFree_int32_T(emxArray_int32_T** h) { free_record(h); }
void emxFree_ptrdiff_t(emxArray_ptrdiff_t** h) { free_record(h); }
void emxFree_boolean_T(emxArray_boolean_T** h) { free_record(h); }
void emxFree_int8_T(emxArray_int8_T** h) { free_record(h); }

// Works on any of the record types through their common layout, so elementSize must be that of the
// real element type. oldNumel must not exceed what the old buffer holds, because that many
// elements are read from it.
void emxEnsureCapacity(const emlrtStack* sp, emxArray__common* a, int32_T oldNumel, uint32_T elementSize,
                       const emlrtLocation* /*srcLocation*/) {
  ariw::grow(sp, &a->data, a->size, a->numDimensions, &a->allocatedSize, &a->canFreeData, oldNumel,
             elementSize, true, source_location::current());
}

}  // extern "C"
