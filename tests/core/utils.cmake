merkan_add_test(tst_numbers SOURCES tst_numbers.cpp LIBS merkan_core LABELS unit)
merkan_add_test(tst_textutils SOURCES tst_textutils.cpp LIBS merkan_core LABELS unit)
merkan_add_test(tst_periods SOURCES tst_periods.cpp LIBS merkan_core LABELS unit)
merkan_add_test(tst_mathformula SOURCES tst_mathformula.cpp LIBS merkan_core LABELS unit)
