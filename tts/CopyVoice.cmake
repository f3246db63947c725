# cmake -DFROM=dir -DTO=dir -P CopyVoice.cmake: copies the *.htsvoice files of
# FROM into TO when they differ; nothing when FROM holds none.
file(GLOB voices "${FROM}/*.htsvoice")
if(voices)
  file(MAKE_DIRECTORY "${TO}")
  foreach(v IN LISTS voices)
    get_filename_component(name "${v}" NAME)
    file(COPY_FILE "${v}" "${TO}/${name}" ONLY_IF_DIFFERENT)
  endforeach()
endif()
