# The sampler plug-ins: one source, two host releases.
ariw_add_plugin(pg_sampler        pgibbs_ruvo_fast7e_mex 0x2016A binding/pgibbs_ruvo_fast7e_mex_api.cpp)
ariw_add_plugin(pg_sampler_r2017a pgibbs_ruvo_fast7e_mex 0x2017A binding/pgibbs_ruvo_fast7e_mex_api.cpp)
