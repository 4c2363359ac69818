# Dataset layer: fields, dataset, cached updates, model adapter, query, transactions.
merkan_add_test(tst_nkdataset SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_nkdataset.cpp LIBS merkan_core LABELS unit)
merkan_add_test(tst_nkdatasetmodel SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_nkdatasetmodel.cpp LIBS merkan_core LABELS unit)
merkan_add_test(tst_nkadquery_dataset SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_nkadquery_dataset.cpp LIBS merkan_core LABELS db)
merkan_add_test(tst_nkgenelcmp_datasets SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_nkgenelcmp_datasets.cpp LIBS merkan_core LABELS unit)
merkan_add_test(tst_trscommita SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_trscommita.cpp LIBS merkan_core LABELS db)
