merkan_add_test(tst_linecipher SOURCES tst_linecipher.cpp LIBS merkan_core LABELS unit)
merkan_add_test(tst_adminstore SOURCES tst_adminstore.cpp LIBS merkan_core LABELS unit)
