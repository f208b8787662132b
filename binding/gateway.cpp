#include "binding/gateway.h"

#include <string>
#include <vector>

#include "binding/input_rules.h"
#include "runtime/error_catalogue.h"

#if defined(ARIW_HOST_OCTAVE)
#include <octave/quit.h>
#endif

namespace ariw {

// The host's extents are read as 64-bit counts (input_rules.h).
static_assert(sizeof(mwSize) == sizeof(int64_t), "mwSize must be a 64-bit count");

void initialize_call(ModuleState& module) {
  // Module storage, not the host's allocator: the unload handler runs when
  // the host may no longer serve allocations.
  RootState* root = &module.rootStorage;
  root->context = &module.context;
  root->allocCount = 0;  // the host's allocation count starts afresh
  module.root = root;
  emlrtBreakCheckR2012bFlagVar = emlrtGetBreakCheckFlagAddressR2012b();
  module.context.bFirstTime = false;
  module.context.bInitialized = true;
}

void terminate_call(ModuleState& module) {
  module.root = nullptr;
}

void run_gateway(const EntryInfo& entry, ModuleState& module, void (*initialize)(void),
                 void (*terminate)(void), void (*atexit_handler)(void), ApiFunction api, int nlhs,
                 mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  mexAtExit(atexit_handler);
  std::string id, message;
  bool interrupted = false;
  try {
    initialize();
    const emlrtStack st{nullptr, module.root, nullptr};
    if (nrhs != entry.numInputs) error_wrong_number_of_inputs(&st, entry.numInputs, entry.name);
    if (nlhs > entry.numOutputs) error_too_many_outputs(&st, entry.name);
    std::vector<const mxArray*> inputs(static_cast<size_t>(entry.numInputs));
    for (int k = 0; k < nrhs; ++k) {
      inputs[static_cast<size_t>(k)] = prhs[k];
      emlrtPollInterrupt(&st);
    }
    std::vector<mxArray*> outputs(static_cast<size_t>(entry.numOutputs), nullptr);
    api(&st, inputs.data(), outputs.data());
    const int returned = nlhs > 1 ? nlhs : 1;
    for (int k = 0; k < entry.numOutputs; ++k) {
      if (k < returned) {
        plhs[k] = outputs[static_cast<size_t>(k)];
      } else if (outputs[static_cast<size_t>(k)]) {
        mxDestroyArray(outputs[static_cast<size_t>(k)]);
      }
    }
  } catch (const Error& e) {
    id = e.identifier;
    message = e.message;
  } catch (const Interrupt&) {
    interrupted = true;
  } catch (const std::bad_alloc&) {
    id = "MATLAB:nomem";
    message = "Out of memory.";
  }
#if defined(ARIW_HOST_OCTAVE)
  catch (const octave::execution_exception&) {
    // Inside a call only the host's allocator raises Octave errors (when it
    // cannot create an array); they carry no identifier of their own.
    id = "MATLAB:nomem";
    message = "Out of memory.";
  }
#endif
  terminate();
  // Every array of the call has been released; only the host's error or
  // interrupt remains to be raised, from this outermost frame.
  if (interrupted) {
#if defined(ARIW_HOST_OCTAVE)
    throw octave::interrupt_exception();
#else
    mexErrMsgIdAndTxt("ariw:runtime:interrupted", "Interrupted by the user.");
#endif
  }
  if (!id.empty()) mexErrMsgIdAndTxt(id.c_str(), "%s", message.c_str());
}

void wrap_array(const emlrtStack* sp, const mxArray* a, const char* name, int32_T nd, emxArray_real_T* rec) {
  if (!mxIsDouble(a)) refuse_class(sp, name, mxGetClassName(a));
  if (mxIsComplex(a)) refuse_complex(sp, name);
  if (mxIsSparse(a)) refuse_sparse(sp, name);
  // The data first: for a range or a diagonal matrix Octave builds the full
  // array on this request, and extents read before it would be cached in a
  // block that the conversion drops.
  real_T* data = static_cast<real_T*>(mxGetData(a));
  const int32_T count = take_extents(sp, name, nd, reinterpret_cast<const int64_t*>(mxGetDimensions(a)),
                                     static_cast<int64_t>(mxGetNumberOfDimensions(a)), rec);
  rec->data = data;
  rec->allocatedSize = count;
  rec->canFreeData = false;
}

real_T wrap_scalar(const emlrtStack* sp, const mxArray* a, const char* name) {
  if (!mxIsDouble(a)) refuse_class(sp, name, mxGetClassName(a));
  if (mxIsComplex(a)) refuse_complex(sp, name);
  if (mxIsSparse(a)) refuse_sparse(sp, name);
  if (mxGetNumberOfElements(a) != 1) refuse_not_scalar(sp, name);
  const real_T value = *static_cast<const real_T*>(mxGetData(a));  // data before extents, as above
  if (mxGetNumberOfDimensions(a) != 2) refuse_not_scalar(sp, name);
  return value;
}

mxArray* hand_over(emxArray_real_T* rec, int32_T nd) {
  std::vector<mwSize> zeros(static_cast<size_t>(nd < 2 ? 2 : nd), 0);
  mxArray* y = mxCreateNumericArray(nd < 2 ? 2 : nd, zeros.data(), mxDOUBLE_CLASS, mxREAL);
  std::vector<mwSize> dims(zeros.size(), 1);
  for (int32_T k = 0; k < rec->numDimensions && k < static_cast<int32_T>(dims.size()); ++k)
    dims[static_cast<size_t>(k)] = static_cast<mwSize>(rec->size[k]);
  if (rec->data != nullptr) {
    // The host gave the empty array a placeholder block of its own; the
    // host does not release it when the data is replaced, so we do.
    void* placeholder = mxGetData(y);
    mxSetData(y, rec->data);
    mxFree(placeholder);
    rec->canFreeData = false;  // the buffer is the host array's from now on
  }
  mxSetDimensions(y, dims.data(), dims.size());
  return y;
}

mxArray* mex_fcn_properties(const EntryInfo& entry, uint32_T release, const char* const* resolved) {
  const char* fields[] = {"Version", "ResolvedFunctions", "EntryPoints", "CoverageInfo"};
  mxArray* info = mxCreateStructMatrix(1, 1, 4, fields);
  mxSetField(info, 0, "Version", mxCreateString(version_text(release)));

  int count = 0;
  while (resolved[count]) ++count;
  const char* rfields[] = {"name", "resolved"};
  mxArray* rf = mxCreateStructMatrix(1, static_cast<mwSize>(count), 2, rfields);
  for (int k = 0; k < count; ++k) {
    mxSetField(rf, static_cast<mwIndex>(k), "name", mxCreateString(resolved[k]));
    mxSetField(rf, static_cast<mwIndex>(k), "resolved", mxCreateString("ariw"));
  }
  mxSetField(info, 0, "ResolvedFunctions", rf);

  const char* efields[] = {"Name", "NumberOfInputs", "NumberOfOutputs", "ConstantInputs"};
  mxArray* ep = mxCreateStructMatrix(1, 1, 4, efields);
  mxSetField(ep, 0, "Name", mxCreateString(entry.name));
  mxSetField(ep, 0, "NumberOfInputs", mxCreateDoubleScalar(entry.numInputs));
  mxSetField(ep, 0, "NumberOfOutputs", mxCreateDoubleScalar(entry.numOutputs));
  mxSetField(ep, 0, "ConstantInputs", mxCreateLogicalMatrix(1, static_cast<mwSize>(entry.numInputs)));
  mxSetField(info, 0, "EntryPoints", ep);
  mxSetField(info, 0, "CoverageInfo", mxCreateDoubleMatrix(0, 0, mxREAL));
  return info;
}

}  // namespace ariw
