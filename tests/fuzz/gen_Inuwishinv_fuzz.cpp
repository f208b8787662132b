// Fuzz target of the generator entry: gen_Inuwishinv(c2r, snr).
#include "fuzz_input.h"
#include "generator/gen_Inuwishinv.h"

using namespace ariw;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const emlrtStack* sp = fuzz::stack();
  RealArray c2r(sp, 3), snr(sp, 3);
  in.array(c2r);
  in.array(snr);
  fuzz::checked_call(
      [&](fuzz::Outputs& out) {
        // Built inside the callable so that each run fills a fresh array, and its block is
        // released before checked_call compares the live count.
        RealArray W(sp, 4);
        gen_Inuwishinv(sp, c2r, snr, W);
        out.add(W);
      },
      {c2r, snr});
  return 0;
}
