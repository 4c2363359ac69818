merkan_add_test(tst_inifile SOURCES inifile/tst_inifile.cpp LIBS merkan_core LABELS unit)
