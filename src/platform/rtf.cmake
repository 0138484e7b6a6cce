# The rich-text edit box's RTF reader and writer (code page 936).
add_library(zanto_platform_rtf STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Rtf_Reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rtf_Writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rtf_Lexer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rtf_Document_Builder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rtf_Code_Pages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rtf_Tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rtf_Text.cpp)
target_link_libraries(zanto_platform_rtf PUBLIC zanto_platform Qt6::Gui)
