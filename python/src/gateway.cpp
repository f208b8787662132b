#include "gateway.h"

#include <string>

#include "binding/emlrt_python.h"
#include "binding/input_rules.h"

namespace ariw::python {

// NumPy's extents are read as 64-bit counts (binding/input_rules.h).
static_assert(sizeof(py::ssize_t) == sizeof(int64_t), "py::ssize_t must be a 64-bit count");

namespace {

// The class name the plug-ins would report for an array of this dtype:
// Octave's name where the dtype has an Octave counterpart, NumPy's otherwise.
std::string class_name(const py::dtype& dt) {
  const char kind = dt.kind();
  if (kind == 'b') return "logical";
  if ((kind == 'f' && dt.itemsize() == 4) || (kind == 'c' && dt.itemsize() == 8)) return "single";
  if (kind == 'U' || kind == 'S') return "char";
  return dt.attr("name").cast<std::string>();
}

// The array an input stands for, with its class checked: double and real.
py::array checked_array(const emlrtStack* sp, py::handle obj, const char* name) {
  py::array a = py::module_::import("numpy").attr("asarray")(obj);
  const py::dtype dt = a.dtype();
  if (dt.kind() == 'c' && dt.itemsize() == 16) refuse_complex(sp, name);
  if (dt.kind() != 'f' || dt.itemsize() != 8) refuse_class(sp, name, class_name(dt).c_str());
  return a;
}

}  // namespace

void wrap_array(const emlrtStack* sp, py::handle obj, const char* name, int32_T nd, emxArray_real_T* rec,
                Converted& converted) {
  py::array a = checked_array(sp, obj, name);
  // Extents are checked before any conversion, so a refused input is never copied.
  const int32_T count = take_extents(sp, name, nd, reinterpret_cast<const int64_t*>(a.shape()),
                                     static_cast<int64_t>(a.ndim()), rec);
  const bool borrowable = (a.flags() & py::array::f_style) && (a.flags() & py::detail::npy_api::NPY_ARRAY_ALIGNED_) &&
                          a.dtype().equal(py::dtype::of<double>());
  if (!borrowable) a = py::module_::import("numpy").attr("require")(a, "float64", "FA");  // Fortran, aligned
  rec->data = static_cast<real_T*>(const_cast<void*>(a.data()));
  rec->allocatedSize = count;
  rec->canFreeData = false;
  converted.push_back(std::move(a));
}

real_T wrap_scalar(const emlrtStack* sp, py::handle obj, const char* name) {
  if (PyFloat_Check(obj.ptr())) return PyFloat_AsDouble(obj.ptr());
  if (PyLong_Check(obj.ptr()) && !PyBool_Check(obj.ptr())) {
    const double value = PyLong_AsDouble(obj.ptr());
    if (value == -1.0 && PyErr_Occurred()) throw py::error_already_set();
    return value;
  }
  py::array a = checked_array(sp, obj, name);
  if (a.size() != 1) refuse_not_scalar(sp, name);
  return a.attr("item")().cast<double>();  // any byte order or alignment
}

py::array hand_over(emxArray_real_T* rec) {
  std::vector<py::ssize_t> shape, strides;
  py::ssize_t stride = sizeof(real_T);
  for (int32_T k = 0; k < rec->numDimensions; ++k) {
    shape.push_back(rec->size[k]);
    strides.push_back(stride);
    stride *= rec->size[k] > 0 ? rec->size[k] : 1;
  }
  // A record without a buffer has no elements: there is nothing to hand over.
  if (rec->data == nullptr) return py::array(py::dtype::of<double>(), shape, strides);
  py::capsule owner(rec->data, [](void* block) { emlrtFreeMex(block); });
  rec->canFreeData = false;  // the capsule owns the buffer from here on
  return py::array(py::dtype::of<double>(), shape, strides, rec->data, owner);
}

void raise_error(const char* entry, const Error& e) {
  py::tuple args(e.args.size());
  for (size_t k = 0; k < e.args.size(); ++k)
    args[k] = e.args[k].is_text ? py::object(py::str(e.args[k].text)) : py::object(py::int_(e.args[k].value));
  py::object where = py::none();
  if (!e.where.function.empty() || !e.where.file.empty())
    where = py::make_tuple(e.where.function, e.where.file, e.where.line, e.where.column, e.where.array);
  py::object error = py::module_::import("ariw.errors")
                         .attr("_from_core")(e.identifier, std::string(entry) + ": " + e.message, args, where);
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
  throw py::error_already_set();
}

void raise_interrupt() {
  restore_interrupt();
  throw py::error_already_set();
}

}  // namespace ariw::python
