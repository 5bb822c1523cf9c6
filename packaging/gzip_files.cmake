# Compresses each of INPUTS (separated by |) into OUT/<name>.gz with gzip -9n (no name, no time stamp), as
# Debian packages want manual pages and changelogs.
string(REPLACE "|" ";" inputs "${INPUTS}")
foreach(input ${inputs})
  get_filename_component(name ${input} NAME)
  execute_process(COMMAND ${GZIP} -9nc ${input} OUTPUT_FILE ${OUT}/${name}.gz RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${input}")
  endif()
endforeach()
