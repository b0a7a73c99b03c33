# cmake -DNM=llvm-nm -DIMPLIB=core.lib -DHEADERS=DIR -DOUT=DIR -P split-imports.cmake
#
# Writes OUT/<library>.def for each of the host's libraries that has any name
# the plug-in may import (core, geom, maxutil, bmm): every export of the
# stand-in's core.dll whose class, function or variable a header of HEADERS
# marks CORE_API, GEOM_API, MAXUTIL_API or BMM_API. The exports are read
# from core.dll's import library IMPLIB with llvm-nm: a name with only its __imp_ symbol
# there is data. Names are Microsoft-mangled: ?name@Class@@..., ?name@@...
# for a free function or variable, ??<code>Class@@... for a constructor,
# destructor or operator.
file(GLOB headers ${HEADERS}/*.h)
set(libraries CORE GEOM MAXUTIL BMM)
foreach(header ${headers})
  file(READ ${header} text)
  foreach(lib ${libraries})
    string(REGEX MATCHALL "class ${lib}_API [A-Za-z0-9_]+" found "${text}")
    foreach(f ${found})
      string(REGEX REPLACE ".* " "" name "${f}")
      set(scope_${name} ${lib})
    endforeach()
    string(REGEX MATCHALL "${lib}_API [^;(\n{:]*[ *&]([A-Za-z0-9_]+)[;(]" found "${text}")
    # (A match that ends in ';' is cut there by the list it lands in.)
    foreach(f ${found})
      string(REGEX REPLACE ".*[ *&]([A-Za-z0-9_]+)[(]?$" "\\1" name "${f}")
      set(free_${name} ${lib})
    endforeach()
  endforeach()
endforeach()

execute_process(COMMAND ${NM} ${IMPLIB} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${IMPLIB}")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(imp)
set(code)
foreach(line ${lines})
  if(line MATCHES "^[0-9a-f]+ [A-Z] __imp_(\\?.*)$")
    list(APPEND imp "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^[0-9a-f]+ [A-Z] (\\?.*)$")
    list(APPEND code "${CMAKE_MATCH_1}")
  endif()
endforeach()

foreach(lib ${libraries})
  set(def_${lib} "")
  set(forward_${lib} "")
endforeach()
foreach(sym ${imp})
  set(lib "")
  if(sym MATCHES "^\\?\\?_?[^_]([A-Za-z0-9_]+)@@")
    set(lib "${scope_${CMAKE_MATCH_1}}")
  elseif(sym MATCHES "^\\?[A-Za-z0-9_]+@([A-Za-z0-9_]+)@@")
    set(lib "${scope_${CMAKE_MATCH_1}}")
  elseif(sym MATCHES "^\\?([A-Za-z0-9_]+)@@")
    set(lib "${free_${CMAKE_MATCH_1}}")
  endif()
  if(lib)
    list(FIND code "${sym}" at)
    set(kind "")
    if(at EQUAL -1)
      set(kind " DATA")
    endif()
    string(APPEND def_${lib} "    ${sym}${kind}\n")
    string(APPEND forward_${lib} "    ${sym}=core.${sym}${kind}\n")
  endif()
endforeach()

# <library>.def names what the plug-in imports from each library; the
# stand-in builds geom, maxutil and bmm as libraries that forward each of
# their names to core.dll, which implements them all (<library>-forward.def).
foreach(lib ${libraries})
  string(TOLOWER ${lib} name)
  file(WRITE ${OUT}/${name}.def "LIBRARY ${name}.dll\nEXPORTS\n${def_${lib}}")
  file(WRITE ${OUT}/${name}-forward.def "LIBRARY ${name}.dll\nEXPORTS\n${forward_${lib}}")
endforeach()
