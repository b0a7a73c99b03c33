# Writes the manual page of the sombril tool from its own help: NAME,
# SYNOPSIS (each command's usage line), DESCRIPTION, COMMANDS (the help of
# every command and of the gradient command's commands), OPTIONS, EXIT
# STATUS (the paragraph of the top help that tells it), then FILES, EXAMPLES
# and SEE ALSO, which are said here. The version is the tool's --version.
# Run with cmake -P:
#   -DSOMBRIL=<the tool> -DGZIP=<gzip> -DOUT=<page.1.gz>
# The help is asked for 72 columns wide, as the page indents it; the page is
# gzip'd without a time stamp, so its bytes depend on the help alone and on
# the month of SOURCE_DATE_EPOCH (or of the build).

set(ENV{COLUMNS} 72)

function(help_of out)
  execute_process(COMMAND ${SOMBRIL} ${ARGN} --help
    OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "sombril ${ARGN} --help failed (${rc})")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The names listed under "Commands:" in a help text.
function(commands_in out text)
  string(REGEX MATCH "\nCommands:\n(  [^\n]*\n)+" block "${text}")
  string(REGEX MATCHALL "\n  [a-z]+ " words "${block}")
  set(names)
  foreach(w IN LISTS words)
    string(STRIP "${w}" w)
    list(APPEND names ${w})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Text as roff shows it: backslashes escaped, every "-" a minus (the text
# is options and literal words), no line taken for a request.
function(escaped out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" text "\n${text}")
  string(SUBSTRING "${text}" 1 -1 text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The paragraphs of a help text (parted by empty lines), as a list; each
# paragraph's lines joined by spaces.
function(paragraphs out text)
  # A ";" of the text stands in for the one of the list while it is split.
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REGEX REPLACE "\n\n+" ";" list "${text}")
  set(result)
  foreach(p IN LISTS list)
    string(REGEX REPLACE "\n *" " " p "${p}")
    string(STRIP "${p}" p)
    list(APPEND result "${p}")
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(paragraph out list index)
  list(GET list ${index} p)
  string(REPLACE "<semicolon>" ";" p "${p}")
  set(${out} "${p}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${SOMBRIL} --version OUTPUT_VARIABLE version RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "sombril --version failed (${rc})")
endif()
string(STRIP "${version}" version)
string(TIMESTAMP month "%B %Y" UTC)

help_of(top)
paragraphs(top_paragraphs "${top}")
paragraph(description "${top_paragraphs}" 1)
set(exit_status "")
list(LENGTH top_paragraphs n)
math(EXPR last "${n} - 1")
foreach(i RANGE ${last})
  paragraph(p "${top_paragraphs}" ${i})
  if(p MATCHES "^Exit status: (.*)$")
    set(exit_status "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(exit_status STREQUAL "")
  message(FATAL_ERROR "the top help tells no exit status")
endif()
commands_in(commands "${top}")

set(synopsis "")
set(command_text "")
macro(add_command)
  help_of(text ${ARGN})
  string(REGEX MATCH "^Usage: ([^\n]*)" usage "${text}")
  escaped(usage "${CMAKE_MATCH_1}")
  string(APPEND synopsis "${usage}\n")
  # The help without its usage line, which the synopsis holds.
  string(REGEX REPLACE "^Usage: [^\n]*\n\n" "" body "${text}")
  escaped(body "${body}")
  set(words ${ARGN})
  list(JOIN words " " name)
  string(APPEND command_text ".SS \"sombril ${name}\"\n.nf\n${body}.fi\n")
endmacro()
foreach(c IN LISTS commands)
  add_command(${c})
  commands_in(subs "${text}")
  foreach(s IN LISTS subs)
    add_command(${c} ${s})
  endforeach()
endforeach()

escaped(description "${description}")
escaped(exit_status "${exit_status}")
string(REPLACE "\\-" "-" month "${month}")
set(page ".TH SOMBRIL 1 \"${month}\" \"${version}\" \"User Commands\"
.SH NAME
sombril \\- render, evaluate and edit the Sombril gradient texture map, and convert its gradient files
.SH SYNOPSIS
.nf
${synopsis}.fi
.SH DESCRIPTION
${description}
.SH COMMANDS
${command_text}.SH OPTIONS
.TP
\\fB\\-h\\fR, \\fB\\-\\-help\\fR
Print the help of the tool, or of the command it follows, and exit.
.TP
\\fB\\-V\\fR, \\fB\\-\\-version\\fR
Print the version and exit.
.SH EXIT STATUS
${exit_status}
.SH FILES
.TP
.I ../lib/sombril/tov_sombril.dlt
The plug-in library, beside the stand-in host's libraries, relative to the
folder of the tool (\\fI/usr/lib/sombril/\\fR for the package); a
\\fItov_sombril.dlt\\fR beside the tool is taken first.
.TP
.I /usr/share/doc/sombril/
README.md, the gradient files of \\fIexamples/\\fR with their pictures, and
the sample gradients of other programs in \\fIdocs/gradients/\\fR.
.TP
.I /usr/share/bash\\-completion/completions/sombril, /usr/share/zsh/vendor\\-completions/_sombril
Completion of commands, options and their values in bash and zsh (also
printed by \\fBsombril completion bash\\fR and \\fBzsh\\fR).
.SH EXAMPLES
A gradient of four keys, looked at, then rendered radially:
.PP
.nf
sombril gradient new \\-o sunset.TG \\-\\-key 0 #141852 \\e
    \\-\\-key 120 #c83c6e \\-\\-key 220 orange \\-\\-key 300 255,240,200
sombril gradient show sunset.TG
sombril render \\-\\-gradient sunset.TG \\-\\-function radial \\e
    \\-o sunset.png
.fi
.PP
The map's colour halfway along, as floats and as 8-bit values:
.PP
.nf
sombril eval 0.5 0.5
sombril eval \\-\\-format 255 0.5 0.5
.fi
.PP
A gradient of another program, fitted to the fewest keys within a colour
difference of 1:
.PP
.nf
cd /usr/share/doc/sombril/docs/gradients
sombril gradient import sunset.ggr \\-o ~/sunset.TG \\-\\-tolerance 1
.fi
.SH SEE ALSO
\\fI/usr/share/doc/sombril/README.md\\fR, which tells what the map is, its
gradient files and the formats the tool converts.
")

get_filename_component(dir ${OUT} DIRECTORY)
get_filename_component(name ${OUT} NAME_WE)
file(WRITE ${dir}/${name}.1 "${page}")
execute_process(COMMAND ${GZIP} -9nf ${dir}/${name}.1 RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip failed (${rc})")
endif()
