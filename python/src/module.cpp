// The extension module ariw._core: the three entries and the estimator's
// block call and preparation as functions of NumPy arrays, with the
// plug-ins' arguments, results, identifiers and messages.
// Every call holds the GIL from start to end: above order 12 the kernels
// call OpenBLAS, which is not safe to run from several threads at once
// here, and the interrupt poll asks Python for pending signals.
#include "gateway.h"

#include "binding/emlrt_python.h"
#include "estimation/prepare_model.h"
#include "estimation/run_block.h"
#include "generator/gen_Inuwishinv.h"
#include "response/condi_exp_logdiag2017withUNC.h"
#include "sampler/pgibbs.h"

namespace py = pybind11;
using namespace ariw;
using namespace ariw::python;

namespace {

// Both inputs are wrapped before the generator runs, c2r first, so when both are bad the exception
// names c2r.
py::object call_iw_innovations(py::handle c2r, py::handle snr) {
  // The string is the plug-in's name, not the Python function's: raise_error puts it before the
  // message, as in "gen_Inuwishinv: ...".
  return run_entry("gen_Inuwishinv", [&](const emlrtStack* sp) -> py::object {
    // Holds the NumPy arrays behind the inputs, borrowed or converted. The records point into them
    // without owning them, so keep is declared first: locals are destroyed in reverse order, and
    // it outlives the records.
    Converted keep;
    RealArray c2r_(sp, 3), snr_(sp, 3), Inuwishinv(sp, 4);
    wrap_array(sp, c2r, "c2r", 3, c2r_, keep);
    wrap_array(sp, snr, "snr", 3, snr_, keep);
    gen_Inuwishinv(sp, c2r_, snr_, Inuwishinv);
    // hand_over clears canFreeData and ties the buffer to a capsule, so the end of the record does
    // not release memory that NumPy now holds.
    return hand_over(Inuwishinv);
  });
}

// The mu check order of pg_sampler, the build the toolbox calls.
py::object call_pgibbs_update(py::handle p_sm0, py::handle yt, py::handle xt, py::handle nu, py::handle A, py::handle C,
                         py::handle mu, py::handle PHI, py::handle B, py::handle V0inv, py::handle pg_c2r,
                         py::handle pg_snr, py::handle pg_uu, py::handle pg_uu0) {
  return run_entry("pgibbs_ruvo_fast7e_mex", [&](const emlrtStack* sp) -> py::object {
    Converted keep;
    RealArray p_sm0_(sp, 3), yt_(sp, 2), xt_(sp, 2), A_(sp, 2), C_(sp, 2), mu_(sp, 2), PHI_(sp, 2), B_(sp, 2),
        V0inv_(sp, 2), pg_c2r_(sp, 3), pg_snr_(sp, 3), pg_uu_(sp, 2), pg_uu0_(sp, 2);
    // The results have records of their own, which borrow nothing from NumPy; p_neff is declared
    // with one dimension, the others with three.
    RealArray p_sm(sp, 3), p_sminv(sp, 3), p_neff(sp, 1);
    wrap_array(sp, p_sm0, "p_sm0", 3, p_sm0_, keep);
    wrap_array(sp, yt, "yt", 2, yt_, keep);
    wrap_array(sp, xt, "xt", 2, xt_, keep);
    // nu is read at its place in the argument list, between xt and A, so that of several bad
    // inputs the first in signature order is the one reported.
    const real_T nu_ = wrap_scalar(sp, nu, "nu");
    wrap_array(sp, A, "A", 2, A_, keep);
    wrap_array(sp, C, "C", 2, C_, keep);
    wrap_array(sp, mu, "mu", 2, mu_, keep);
    wrap_array(sp, PHI, "PHI", 2, PHI_, keep);
    wrap_array(sp, B, "B", 2, B_, keep);
    wrap_array(sp, V0inv, "V0inv", 2, V0inv_, keep);
    wrap_array(sp, pg_c2r, "pg_c2r", 3, pg_c2r_, keep);
    wrap_array(sp, pg_snr, "pg_snr", 3, pg_snr_, keep);
    wrap_array(sp, pg_uu, "pg_uu", 2, pg_uu_, keep);
    wrap_array(sp, pg_uu0, "pg_uu0", 2, pg_uu0_, keep);
    // Filled by position. All entries but nu_ are RealArrays, so the types would not reveal a swap
    // of, say, A_ and C_; the order here has to follow the struct's members.
    const SamplerInputs in{p_sm0_, yt_, xt_, nu_, A_, C_, mu_, PHI_, B_, V0inv_, pg_c2r_, pg_snr_, pg_uu_, pg_uu0_};
    pgibbs_update(sp, in, MuCheckOrder::AfterProduct, p_sm, p_sminv, p_neff);
    // Reached only when the update has returned. If it throws, run_entry catches the exception
    // after the records are gone, and Python gets an exception instead of a partial tuple.
    py::array r0 = hand_over(p_sm), r1 = hand_over(p_sminv), r2 = hand_over(p_neff);
    return py::make_tuple(r0, r1, r2);
  });
}

py::object call_logvol_response(py::handle A, py::handle B, py::handle C, py::handle PHI, py::handle mu, py::handle nu,
                           py::handle nlength, py::handle nirf, py::handle y0, py::handle SIG0, py::handle sig0,
                           py::handle Q, py::handle L, py::handle D, py::handle Inuwishinv, py::handle levelshocks) {
  return run_entry("condi_exp_logdiag2017withUNC", [&](const emlrtStack* sp) -> py::object {
    Converted keep;
    RealArray A_(sp, 2), B_(sp, 2), C_(sp, 2), PHI_(sp, 2), mu_(sp, 2), y0_(sp, 2), SIG0_(sp, 2), sig0_(sp, 2),
        Q_(sp, 2), L_(sp, 2), D_(sp, 2), Inuwishinv_(sp, 4), levelshocks_(sp, 3);
    RealArray irfmean1(sp, 2), irfSIGtemp1(sp, 3), irflogSIGtemp1(sp, 3), irfvar2(sp, 2);
    wrap_array(sp, A, "A", 2, A_, keep);
    wrap_array(sp, B, "B", 2, B_, keep);
    wrap_array(sp, C, "C", 2, C_, keep);
    wrap_array(sp, PHI, "PHI", 2, PHI_, keep);
    wrap_array(sp, mu, "mu", 2, mu_, keep);
    const real_T nu_ = wrap_scalar(sp, nu, "nu");
    // nlength and nirf stay doubles here: wrap_scalar takes 20 and 20.5 alike, and nlength is
    // converted to an integer only in horizon_one, by whole_int32.
    const real_T nlength_ = wrap_scalar(sp, nlength, "nlength");
    const real_T nirf_ = wrap_scalar(sp, nirf, "nirf");
    wrap_array(sp, y0, "y0", 2, y0_, keep);
    // SIG0 and sig0 are two separate inputs told apart by case alone, here and in the Python
    // keywords.
    wrap_array(sp, SIG0, "SIG0", 2, SIG0_, keep);
    wrap_array(sp, sig0, "sig0", 2, sig0_, keep);
    wrap_array(sp, Q, "Q", 2, Q_, keep);
    wrap_array(sp, L, "L", 2, L_, keep);
    wrap_array(sp, D, "D", 2, D_, keep);
    wrap_array(sp, Inuwishinv, "Inuwishinv", 4, Inuwishinv_, keep);
    wrap_array(sp, levelshocks, "levelshocks", 3, levelshocks_, keep);
    // Set by the call through its address. Being a plain number it needs no hand_over; make_tuple
    // turns it into a Python float, the fifth result.
    real_T nanscalar = 0.0;
    condi_exp_logdiag2017withUNC(sp, A_, B_, C_, PHI_, mu_, nu_, nlength_, nirf_, y0_, SIG0_, sig0_, Q_, L_, D_,
                                 Inuwishinv_, levelshocks_, irfmean1, irfSIGtemp1, irflogSIGtemp1, irfvar2,
                                 &nanscalar);
    py::array r0 = hand_over(irfmean1), r1 = hand_over(irfSIGtemp1), r2 = hand_over(irflogSIGtemp1),
              r3 = hand_over(irfvar2);
    return py::make_tuple(r0, r1, r2, r3, nanscalar);
  });
}

// The estimator plug-in's call (estimate_block): one block of iterations of
// one chain over packed arrays, for ariw.estimate.
py::object call_estimate_block(py::handle y, py::handle x, py::handle prior, py::handle start, py::handle settings,
                               py::handle state) {
  return run_entry("estimate_block", [&](const emlrtStack* sp) -> py::object {
    Converted keep;
    RealArray y_(sp, 2), x_(sp, 2), prior_(sp, 2), start_(sp, 2), settings_(sp, 2), state_(sp, 2);
    wrap_array(sp, y, "y", 2, y_, keep);
    wrap_array(sp, x, "x", 2, x_, keep);
    wrap_array(sp, prior, "prior", 2, prior_, keep);
    wrap_array(sp, start, "start", 2, start_, keep);
    wrap_array(sp, settings, "settings", 2, settings_, keep);
    wrap_array(sp, state, "state", 2, state_, keep);
    // state_out is a record apart from state_, so the state handed back has its own buffer and
    // does not share the caller's array.
    RealArray state_out(sp, 2), draws(sp, 2), paths(sp, 4), info(sp, 2), ess(sp, 2);
    // Both brace lists are positional and hold only RealArrays, so their order must follow the
    // members of the structs that run_block takes.
    estimation::run_block(sp, {y_, x_, prior_, start_, settings_, state_}, {state_out, draws, paths, info, ess});
    py::array r0 = hand_over(state_out), r1 = hand_over(draws), r2 = hand_over(paths), r3 = hand_over(info),
              r4 = hand_over(ess);
    return py::make_tuple(r0, r1, r2, r3, r4);
  });
}

// The estimator's preparation (estimate_prepare): the least-squares fit,
// collinearity and default prior ariw.estimate starts from, the same code
// as ariw_estimate's.
py::object call_estimate_prepare(py::handle y, py::handle x, py::handle lags, py::handle shrink) {
  return run_entry("estimate_prepare", [&](const emlrtStack* sp) -> py::object {
    Converted keep;
    RealArray y_(sp, 2), x_(sp, 2), lags_(sp, 2), shrink_(sp, 2);
    wrap_array(sp, y, "y", 2, y_, keep);
    // wrap_array takes only float64, unlike wrap_scalar, which also accepts a Python int: the list
    // [1, 2] becomes an integer array and is refused for its class, while [1.0, 2.0] passes that
    // check.
    wrap_array(sp, x, "x", 2, x_, keep);
    wrap_array(sp, lags, "lags", 2, lags_, keep);
    wrap_array(sp, shrink, "shrink", 2, shrink_, keep);
    RealArray G(sp, 2), S(sp, 2), se(sp, 2), collinear(sp, 2), prior(sp, 2);
    estimation::prepare_model(sp, {y_, x_, lags_, shrink_}, {G, S, se, collinear, prior});
    py::array r0 = hand_over(G), r1 = hand_over(S), r2 = hand_over(se), r3 = hand_over(collinear),
              r4 = hand_over(prior);
    return py::make_tuple(r0, r1, r2, r3, r4);
  });
}

}  // namespace

// The name _core has to match the built extension's file name, because Python looks for an init
// function derived from it on import.
PYBIND11_MODULE(_core, m) {
  m.doc() = "The ariw entries over NumPy arrays (see the ariw package for their help).";
  // The py::arg names become the Python keywords. They are matched to the C++ parameters by
  // position, so reordering one list without the other would bind values to the wrong inputs.
  m.def("iw_innovations", &call_iw_innovations, py::arg("c2r"), py::arg("snr"));
  m.def("pgibbs_update", &call_pgibbs_update, py::arg("p_sm0"), py::arg("yt"), py::arg("xt"), py::arg("nu"),
        py::arg("A"), py::arg("C"), py::arg("mu"), py::arg("PHI"), py::arg("B"), py::arg("V0inv"),
        py::arg("pg_c2r"), py::arg("pg_snr"), py::arg("pg_uu"), py::arg("pg_uu0"));
  // The order here is A, B, C, PHI, mu, whereas pgibbs_update takes A, C, mu, PHI, B; positional
  // arguments cannot be carried over from one to the other.
  m.def("logvol_response", &call_logvol_response, py::arg("A"), py::arg("B"), py::arg("C"), py::arg("PHI"),
        py::arg("mu"), py::arg("nu"), py::arg("nlength"), py::arg("nirf"), py::arg("y0"), py::arg("SIG0"),
        py::arg("sig0"), py::arg("Q"), py::arg("L"), py::arg("D"), py::arg("Inuwishinv"), py::arg("levelshocks"));
  m.def("estimate_block", &call_estimate_block, py::arg("y"), py::arg("x"), py::arg("prior"), py::arg("start"),
        py::arg("settings"), py::arg("state"));
  m.def("estimate_prepare", &call_estimate_prepare, py::arg("y"), py::arg("x"), py::arg("lags"), py::arg("shrink"));
  // Bound directly, without run_entry. A result array counts until NumPy drops it and its capsule
  // frees the block, so a test must delete its results before comparing counts.
  m.def("live_blocks", &ariw::python::live_blocks,
        "Blocks of the library's allocator not yet released (result arrays included); for tests.");
}
