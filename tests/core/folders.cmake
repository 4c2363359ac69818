merkan_add_test(tst_folders SOURCES folders/tst_folders.cpp LIBS merkan_core LABELS unit)
