# The general word-pair model <app>/jisyo/next-general.txt, built from the
# language model of Debian's libkkc-data (GPL-3+) and the system dictionary.
find_library(VEKORA_MARISA_LIB marisa REQUIRED)
add_executable(vekora_nextgen ${CMAKE_CURRENT_LIST_DIR}/nextgen/nextgen.cpp)
target_link_libraries(vekora_nextgen PRIVATE vekora_prediction ${VEKORA_MARISA_LIB})

set(VEKORA_KKC_MODEL /usr/lib/x86_64-linux-gnu/libkkc/models/sorted3 CACHE PATH
    "The word-pair language model of Debian's libkkc-data")
foreach(_f data.1gram.index data.1gram data.2gram)
  if(NOT EXISTS ${VEKORA_KKC_MODEL}/${_f})
    message(FATAL_ERROR "${VEKORA_KKC_MODEL}/${_f} is missing: run scripts/setup-deps.sh")
  endif()
endforeach()
add_custom_command(
  OUTPUT ${VEKORA_APP_DIR}/jisyo/next-general.txt
  COMMAND vekora_nextgen --model ${VEKORA_KKC_MODEL} --dictionary ${VEKORA_APP_DIR}/jisyo/kihon.txt
          --out ${VEKORA_APP_DIR}/jisyo/next-general.txt
  DEPENDS vekora_nextgen ${VEKORA_APP_DIR}/jisyo/kihon.txt ${VEKORA_KKC_MODEL}/data.1gram.index
          ${VEKORA_KKC_MODEL}/data.1gram ${VEKORA_KKC_MODEL}/data.2gram
  COMMENT "Generating the general word-pair model"
  VERBATIM)
add_custom_target(vekora_general_model ALL DEPENDS ${VEKORA_APP_DIR}/jisyo/next-general.txt)
