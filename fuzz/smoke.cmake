# Every fuzz target with its seed corpus; tests/ registers a smoke run of each.
set(TAVLON_FUZZ_TARGETS
  fuzz_cfg_header:cfg_header
  fuzz_dat_ascii:dat_ascii
  fuzz_dat_binary:dat_binary
  fuzz_dat_binary32:dat_binary32
  fuzz_dat_float32:dat_float32
)
list(APPEND TAVLON_FUZZ_TARGETS
  fuzz_inf_file:inf_file
  fuzz_ini_file:ini_file
  fuzz_jel_leiro:jel_leiro
  fuzz_mo_catalog:mo_catalog
  fuzz_open_path:open_path
  fuzz_zav_file:zav_file
  fuzz_analysis:analysis
  fuzz_line_data:line_data
  fuzz_zones:zones
  fuzz_derived_text:derived_text
  fuzz_dim_file:dim_file
  fuzz_template:template
)
