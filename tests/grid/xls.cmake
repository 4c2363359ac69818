# Workbook writer: the model and its tables, the record writer and compound
# file, and files read back by independent readers.
merkan_add_test(tst_xlsmodel SOURCES tst_xlsmodel.cpp LIBS merkan_xls LABELS unit)
# These read the written files back through olefile, xlrd and LibreOffice.
foreach(test tst_xlscfile tst_xlswriter tst_xlsreadback)
  merkan_add_test(${test} SOURCES ${test}.cpp XlsReaders.cpp LIBS merkan_xls LABELS unit)
  target_compile_definitions(${test} PRIVATE XLS_READBACK_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/xls_readback.py")
endforeach()
