# The system dictionary <app>/jisyo/kihon.txt, generated from the IPA
# dictionary's lexicon (Debian's mecab-ipadic) and our own phrase list.
add_executable(vekora_dictgen ${CMAKE_CURRENT_LIST_DIR}/dictgen/dictgen.cpp)
target_link_libraries(vekora_dictgen PRIVATE vekora_core)

set(VEKORA_IPADIC_DIR /usr/share/mecab/dic/ipadic CACHE PATH "Folder of the mecab-ipadic CSV files")
file(GLOB _vekora_ipadic_csv ${VEKORA_IPADIC_DIR}/*.csv)
set(_vekora_phrases ${CMAKE_CURRENT_LIST_DIR}/dictgen/phrases.txt)
add_custom_command(
  OUTPUT ${VEKORA_APP_DIR}/jisyo/kihon.txt
  COMMAND vekora_dictgen --ipadic ${VEKORA_IPADIC_DIR} --phrases ${_vekora_phrases}
          --out ${VEKORA_APP_DIR}/jisyo/kihon.txt
  DEPENDS vekora_dictgen ${_vekora_phrases} ${_vekora_ipadic_csv}
  COMMENT "Generating the system dictionary"
  VERBATIM)
add_custom_target(vekora_system_dictionary ALL DEPENDS ${VEKORA_APP_DIR}/jisyo/kihon.txt)
