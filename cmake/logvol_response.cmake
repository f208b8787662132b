# The response plug-ins: build/plugins/logvol_response (R2017a) and
# build/plugins/logvol_response_r2016a (R2016a), one source, one entry.
ariw_add_plugin(logvol_response        condi_exp_logdiag2017withUNC 0x2017A binding/condi_exp_logdiag2017withUNC_api.cpp)
ariw_add_plugin(logvol_response_r2016a condi_exp_logdiag2017withUNC 0x2016A binding/condi_exp_logdiag2017withUNC_api.cpp)
