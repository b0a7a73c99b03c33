# Writes the manual page of the sombril tool from its own --help: the tool's
# overview as help2man reads it, and a COMMANDS section with the help of
# every command and of the gradient command's commands. Run with cmake -P:
#   -DSOMBRIL=<the tool> -DHELP2MAN=<help2man> -DGZIP=<gzip> -DOUT=<page.1.gz>
# The page is gzip'd without a time stamp, so its bytes depend on the help
# alone (and on SOURCE_DATE_EPOCH, which help2man takes for the date).

function(help_of out)
  execute_process(COMMAND ${SOMBRIL} ${ARGN} --help
    OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "sombril ${ARGN} --help failed (${rc})")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The names listed under "Subcommands:" in a help text.
function(commands_in out text)
  string(REGEX MATCH "\nSubcommands:\n(  [^\n]*\n)+" block "${text}")
  string(REGEX MATCHALL "\n  [a-z]+ " words "${block}")
  set(names)
  foreach(w IN LISTS words)
    string(STRIP "${w}" w)
    list(APPEND names ${w})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# A help text as roff that shows it as it is: no fill, backslashes escaped,
# no line taken for a request.
function(as_roff out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" text "\n${text}")
  set(${out} ".nf${text}.fi\n" PARENT_SCOPE)
endfunction()

help_of(top)
commands_in(commands "${top}")
set(include "[COMMANDS]\n")
foreach(c IN LISTS commands)
  help_of(text ${c})
  as_roff(roff "${text}")
  string(APPEND include ".SS \"sombril ${c}\"\n${roff}")
  commands_in(subs "${text}")
  foreach(s IN LISTS subs)
    help_of(text ${c} ${s})
    as_roff(roff "${text}")
    string(APPEND include ".SS \"sombril ${c} ${s}\"\n${roff}")
  endforeach()
endforeach()

get_filename_component(dir ${OUT} DIRECTORY)
get_filename_component(name ${OUT} NAME_WE)
file(WRITE ${dir}/${name}.h2m "${include}")
execute_process(
  COMMAND ${HELP2MAN} --no-info --section=1 --source=Sombril
          "--name=render, evaluate and edit a gradient texture map in a stand-in host"
          --include=${dir}/${name}.h2m --output=${dir}/${name}.1 ${SOMBRIL}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "help2man failed (${rc})")
endif()
execute_process(COMMAND ${GZIP} -9nf ${dir}/${name}.1 RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip failed (${rc})")
endif()
