// The Python gateway of the package's extension module (ariw._core): NumPy
// arrays wrapped as records without copying where their layout allows,
// results handed to NumPy without copying, and every failure raised as a
// Python exception from the outermost frame, once our frames have unwound.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <vector>

#include "runtime/emx_array.h"

namespace ariw::python {

namespace py = pybind11;

// The arrays converted for a call, kept alive while the records borrow them.
using Converted = std::vector<py::object>;

// Wraps an input as an nd-dimensional record under the plug-ins' rules
// (class double, real, at most nd dimensions not counting trailing extents
// of 1, each extent and the element count within 32 bits), refusing it with
// the ariw:input:* identifier that names it otherwise. A Fortran-ordered,
// aligned float64 array in native byte order is borrowed as it is; any
// other layout (C order, strides, byte order), and a list, is converted once
// to a Fortran-ordered copy held in `converted`.
void wrap_array(const emlrtStack* sp, py::handle obj, const char* name, int32_T nd, emxArray_real_T* rec,
                Converted& converted);

// Reads a scalar input: a Python float or int (not bool), or a float64 array
// of exactly one element.
real_T wrap_scalar(const emlrtStack* sp, py::handle obj, const char* name);

// A NumPy array in Fortran order that takes over the record's buffer (its
// shape: the record's extents); the buffer is released when the array is.
py::array hand_over(emxArray_real_T* rec);

// Raise, as Python exceptions, what ended a call: an ariw::Error as the
// ariw.Error subclass of its identifier, with the message the plug-in
// `entry` gives ("<entry>: ..."); a user interrupt as the exception Python's
// signal handler raised (KeyboardInterrupt for Ctrl-C).
[[noreturn]] void raise_error(const char* entry, const Error& e);
[[noreturn]] void raise_interrupt();

// Runs one entry call: `body` receives the call's stack record and returns
// the results. Failures are raised by the functions above once every frame
// of the call has unwound (std::bad_alloc as "MATLAB:nomem").
template <class Body>
py::object run_entry(const char* entry, Body&& body) {
  Error error;
  bool interrupted = false;
  try {
    const emlrtStack st{nullptr, nullptr, nullptr};
    return body(&st);
  } catch (const Error& e) {
    error = e;
  } catch (const Interrupt&) {
    interrupted = true;
  } catch (const std::bad_alloc&) {
    error.identifier = "MATLAB:nomem";
    error.message = "Out of memory.";
  }
  if (interrupted) raise_interrupt();
  raise_error(entry, error);
}

}  // namespace ariw::python
