// Test-only MEX function that loads a built plug-in with dlopen inside the
// Octave process (so its mx* symbols resolve against Octave) and returns what
// its exported build-information functions give:
//
//   [props, api] = plugin_properties_probe (path)
//   props: the structure of emlrtMexFcnProperties
//   api:   [buildRelease, targetApiVersion] of mexfilerequiredapiversion,
//          or [] when the plug-in does not export it.
#include <dlfcn.h>

#include <string>

#include "mex.h"

extern "C" __attribute__((visibility("default"))) void mexFunction(int nlhs, mxArray* plhs[], int nrhs,
                                                                   const mxArray* prhs[]) {
  if (nrhs != 1 || !mxIsChar(prhs[0])) mexErrMsgIdAndTxt("ariw:probe:usage", "usage: plugin_properties_probe (path)");
  char* text = mxArrayToString(prhs[0]);
  const std::string path = text;
  mxFree(text);
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) mexErrMsgIdAndTxt("ariw:probe:dlopen", "%s", dlerror());
  using Properties = mxArray* (*)(void);
  using ApiVersion = void (*)(unsigned int*, unsigned int*);
  auto properties = reinterpret_cast<Properties>(dlsym(lib, "emlrtMexFcnProperties"));
  auto api = reinterpret_cast<ApiVersion>(dlsym(lib, "mexfilerequiredapiversion"));
  plhs[0] = properties ? properties() : mxCreateDoubleMatrix(0, 0, mxREAL);
  // The plug-in stays loaded: Octave may hold references into the module.
  if (nlhs < 2) return;
  if (api) {
    unsigned int release = 0, target = 0;
    api(&release, &target);
    plhs[1] = mxCreateDoubleMatrix(1, 2, mxREAL);
    mxGetPr(plhs[1])[0] = release;
    mxGetPr(plhs[1])[1] = target;
  } else {
    plhs[1] = mxCreateDoubleMatrix(0, 0, mxREAL);
  }
}
