merkan_add_test(tst_nkstorage SOURCES storage/tst_nkstorage.cpp LIBS merkan_controls LABELS unit)
