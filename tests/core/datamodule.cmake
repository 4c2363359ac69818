merkan_add_test(tst_companyschema SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_companyschema.cpp LIBS merkan_core LABELS db)
foreach(area sirket silme yil personel sube baglanti veritabani offline)
  merkan_add_test(tst_dgenel_${area}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dgenel_${area}.cpp ${CMAKE_CURRENT_LIST_DIR}/DataModuleFixture.cpp
            ${CMAKE_CURRENT_LIST_DIR}/DataModuleFixture.h
    LIBS merkan_core LABELS db)
endforeach()
