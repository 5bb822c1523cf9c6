# Sources of a library are every .cpp/.h below its folder; files ending in
# _windows.cpp or _linux.cpp are kept only on their own platform, so platform
# code lives in whole files rather than #ifdef blocks.
function(vorka_collect_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.qrc")
  if(WIN32)
    list(FILTER found EXCLUDE REGEX "_linux\\.(cpp|h)$")
  else()
    list(FILTER found EXCLUDE REGEX "_windows\\.(cpp|h)$")
  endif()
  if(NOT found)
    # A library whose folder is still empty builds from one blank unit.
    set(found "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Qt Test programs: one executable per tst_*.cpp in a folder, all with one label, except that
# a tst_*_e2e.cpp (real processes, next to the unit tests of its part) is labelled e2e.
function(vorka_add_test_folder dir folder_label)
  file(GLOB tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/tst_*.cpp")
  foreach(src ${tests})
    get_filename_component(name ${src} NAME_WE)
    set(label ${folder_label})
    if(name MATCHES "_e2e$")
      set(label e2e)
    endif()
    set(target "${dir}_${name}")
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE vorka_testsupport)
    add_test(NAME ${dir}/${name} COMMAND ${target})
    set_tests_properties(${dir}/${name} PROPERTIES LABELS ${label}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VORKA_ANIMATION_SPEED=0")
    if(label STREQUAL "e2e")
      set_tests_properties(${dir}/${name} PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)
    else()
      set_tests_properties(${dir}/${name} PROPERTIES TIMEOUT 180)
    endif()
  endforeach()
endfunction()
