# One name for one thing: no two types of src/ (a struct, class, union or
# enum defined, or a `using NAME =` alias) share a name, in whatever file
# or namespace each stands.
#
#   cmake -DSOURCE_DIR=<the src directory> -P type_names.cmake

cmake_minimum_required(VERSION 3.25)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.hpp)
if(NOT sources)
  message(FATAL_ERROR "no sources in ${SOURCE_DIR}")
endif()
set(alias "^[ \t]*using[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]*=")
# A definition, not a declaration: the name is followed by its body, its
# base or its underlying type.
set(definition "(^|[^A-Za-z0-9_])(struct|class|union|enum)[ \t]+((class|struct)[ \t]+)?([A-Za-z_][A-Za-z0-9_]*)[ \t]*(final[ \t]*)?({|:([^:]|$))")
set(names "")
foreach(source IN LISTS sources)
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "${alias}|${definition}")
  foreach(line IN LISTS lines)
    if(line MATCHES "${alias}")
      set(name ${CMAKE_MATCH_1})
    elseif(line MATCHES "${definition}")
      set(name ${CMAKE_MATCH_5})
    else()
      continue()
    endif()
    if(name IN_LIST names)
      string(APPEND where_${name} ", ${source}")
    else()
      list(APPEND names ${name})
      set(where_${name} ${source})
    endif()
  endforeach()
endforeach()
set(failures "")
foreach(name IN LISTS names)
  if(where_${name} MATCHES ",")
    string(APPEND failures "\n  ${name}: ${where_${name}}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "names given to more than one type:${failures}")
endif()
list(LENGTH names count)
message(STATUS "${count} types, each of a name of its own")
