# The system dictionary <app>/jisyo/kihon.txt, generated from the common words
# of EDICT (Debian's edict), the kanji grades of KANJIDIC, the word costs of two morphological lexicons
# (mecab-ipadic, mecab-naist-jdic) and our own phrase list.
find_library(VEKORA_MARISA_LIB marisa REQUIRED)
add_executable(vekora_dictgen ${CMAKE_CURRENT_LIST_DIR}/dictgen/dictgen.cpp)
target_link_libraries(vekora_dictgen PRIVATE vekora_core vekora_board_panel ${VEKORA_MARISA_LIB})
# Word frequencies and which verbs have a wish form: the word-pair model of Debian's libkkc-data.
set(VEKORA_KKC_MODEL /usr/lib/x86_64-linux-gnu/libkkc/models/sorted3 CACHE PATH
    "The word-pair language model of Debian's libkkc-data")

set(VEKORA_EDICT /usr/share/edict/edict CACHE FILEPATH "EDICT file (Debian's edict)")
set(VEKORA_KANJIDIC /usr/share/edict/kanjidic CACHE FILEPATH "KANJIDIC file (Debian's kanjidic)")
set(VEKORA_IPADIC_DIR /usr/share/mecab/dic/ipadic CACHE PATH "Folder of the mecab-ipadic CSV files")
set(VEKORA_NAIST_JDIC /usr/share/mecab/dic/naist-jdic-eucjp/naist-jdic.csv CACHE FILEPATH
    "The mecab-naist-jdic lexicon (Debian's mecab-naist-jdic-eucjp)")
# The system dictionary's size: the dictionary keeps 9500 entries at a save,
# so 7000 leave 2500 for the user's own words.
set(VEKORA_SYSTEM_DICTIONARY_SIZE 7000)

# Word classes whose costs are read; the proper-name files tell names apart.
set(_vekora_lexicons)
foreach(_csv Noun Noun.verbal Noun.adjv Noun.adverbal Noun.demonst Noun.nai Verb Adj Adverb Interjection
             Conjunction Adnominal Noun.name Noun.place Noun.org Noun.proper)
  list(APPEND _vekora_lexicons ${VEKORA_IPADIC_DIR}/${_csv}.csv)
endforeach()
list(APPEND _vekora_lexicons ${VEKORA_NAIST_JDIC})
set(_vekora_lexicon_args)
foreach(_f IN LISTS _vekora_lexicons)
  if(NOT EXISTS ${_f})
    message(FATAL_ERROR "${_f} is missing: run scripts/setup-deps.sh")
  endif()
  list(APPEND _vekora_lexicon_args --lexicon ${_f})
endforeach()
foreach(_f ${VEKORA_EDICT} ${VEKORA_KANJIDIC})
  if(NOT EXISTS ${_f})
    message(FATAL_ERROR "${_f} is missing: run scripts/setup-deps.sh")
  endif()
endforeach()

set(_vekora_phrases ${CMAKE_CURRENT_LIST_DIR}/dictgen/phrases.txt)
add_custom_command(
  OUTPUT ${VEKORA_APP_DIR}/jisyo/kihon.txt
  COMMAND vekora_dictgen --edict ${VEKORA_EDICT} --kanjidic ${VEKORA_KANJIDIC} ${_vekora_lexicon_args} --phrases ${_vekora_phrases}
          --size ${VEKORA_SYSTEM_DICTIONARY_SIZE} --model ${VEKORA_KKC_MODEL} --out ${VEKORA_APP_DIR}/jisyo/kihon.txt
  DEPENDS vekora_dictgen ${_vekora_phrases} ${VEKORA_EDICT} ${VEKORA_KANJIDIC} ${_vekora_lexicons}
          ${VEKORA_KKC_MODEL}/data.1gram.index ${VEKORA_KKC_MODEL}/data.1gram ${VEKORA_KKC_MODEL}/data.2gram
          ${VEKORA_KKC_MODEL}/data.3gram
  COMMENT "Generating the system dictionary"
  VERBATIM)
add_custom_target(vekora_system_dictionary ALL DEPENDS ${VEKORA_APP_DIR}/jisyo/kihon.txt)
