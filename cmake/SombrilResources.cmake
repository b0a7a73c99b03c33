# Resources of the native build. The one .rc file is compiled by mingw-w64's
# windres into a .res file (the same compiler as the windows build, so the
# templates are the same bytes); a native shared object then carries that
# .res file as its ELF section ".rsrc", where the Win32 stand-in's
# LoadLibraryA finds it.
#
#   sombril_compile_resources(OUT_VAR rcfile)
#       Compiles rcfile to <name>.res in the current binary directory and sets
#       OUT_VAR to its path. Compile each .rc file once; any target in any
#       directory can embed the result.
#   sombril_embed_resources(target resfile)
#       Adds resfile to target's file as the section ".rsrc" after every link.

find_program(SOMBRIL_WINDRES NAMES i686-w64-mingw32-windres x86_64-w64-mingw32-windres REQUIRED)
# windres runs a C preprocessor over the .rc; mingw's gcc is not needed for
# that, the native one does (windres does not define RC_INVOKED for it).
find_program(SOMBRIL_RC_PREPROCESSOR NAMES cpp REQUIRED)
if(NOT CMAKE_OBJCOPY)
  find_program(CMAKE_OBJCOPY NAMES objcopy REQUIRED)
endif()

function(sombril_compile_resources out_var rcfile)
  get_filename_component(rc_path ${rcfile} ABSOLUTE)
  get_filename_component(rc_dir ${rc_path} DIRECTORY)
  get_filename_component(rc_name ${rc_path} NAME_WE)
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${rc_name}.res)
  set(includes -I ${PROJECT_SOURCE_DIR} -I ${rc_dir})
  add_custom_command(
    OUTPUT ${res}
    # The dependency file lists the headers the .rc includes.
    COMMAND ${SOMBRIL_RC_PREPROCESSOR} -DRC_INVOKED ${includes} -x c -MM -MT ${res} -MF ${res}.d ${rc_path}
    COMMAND ${SOMBRIL_WINDRES} --preprocessor=${SOMBRIL_RC_PREPROCESSOR} -D RC_INVOKED ${includes}
            -O res -o ${res} ${rc_path}
    DEPENDS ${rc_path}
    DEPFILE ${res}.d
    COMMENT "Compiling resources ${rc_name}.rc"
    VERBATIM)
  add_custom_target(${rc_name}_resources DEPENDS ${res})
  set_property(GLOBAL PROPERTY "SOMBRIL_RESOURCES_TARGET:${res}" ${rc_name}_resources)
  set(${out_var} ${res} PARENT_SCOPE)
endfunction()

function(sombril_embed_resources target resfile)
  get_property(res_target GLOBAL PROPERTY "SOMBRIL_RESOURCES_TARGET:${resfile}")
  if(NOT res_target)
    message(FATAL_ERROR "sombril_embed_resources: ${resfile} is not made by sombril_compile_resources")
  endif()
  add_dependencies(${target} ${res_target})
  # A changed .res relinks the target, which embeds it anew.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${resfile})
  add_custom_command(
    TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --add-section .rsrc=${resfile} --set-section-flags .rsrc=noload,readonly
            $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()

# sombril_link_resources(TARGET RESFILE): the msvc build's linker takes the
# compiled resources as an input of its own.
function(sombril_link_resources target resfile)
  get_property(res_target GLOBAL PROPERTY "SOMBRIL_RESOURCES_TARGET:${resfile}")
  add_dependencies(${target} ${res_target})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${resfile})
  target_link_options(${target} PRIVATE ${resfile})
endfunction()
