merkan_add_test(tst_inputflow SOURCES inputflow/tst_inputflow.cpp LIBS merkan_controls LABELS gui)
