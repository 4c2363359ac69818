merkan_add_test(tst_codepage1254 SOURCES tst_codepage1254.cpp LIBS merkan_platform LABELS unit)
