# Headers are included by their path under the root of their kind of layer, as
# <grid/engine/GridEngine.h> or <reports/common/AnalysisWindow.h>, so that an include says which
# layer it reaches into; a header of the same folder is included by its bare name.
function(jyr_include_root out)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    if(rel MATCHES "^src/toolkit(/|$)")
        set(${out} ${CMAKE_SOURCE_DIR}/src/toolkit PARENT_SCOPE)
    elseif(rel MATCHES "^src(/|$)")
        set(${out} ${CMAKE_SOURCE_DIR}/src PARENT_SCOPE)
    else()
        message(FATAL_ERROR "a layer outside src/: ${rel}")
    endif()
endfunction()

# One library target per layer. Each layer lists the layers it builds on, so that an include
# of a layer above fails to link. A layer of HEADERS only (plain data types) is an interface
# library.
function(jyr_add_layer name)
    cmake_parse_arguments(LAYER "" "" "SOURCES;HEADERS;DEPENDS" ${ARGN})
    jyr_include_root(root)
    if(NOT LAYER_SOURCES)
        add_library(${name} INTERFACE ${LAYER_HEADERS})
        target_include_directories(${name} INTERFACE ${root})
        target_link_libraries(${name} INTERFACE ${LAYER_DEPENDS})
        return()
    endif()
    add_library(${name} STATIC ${LAYER_SOURCES} ${LAYER_HEADERS})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${LAYER_DEPENDS})
    set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# Adds every subdirectory of the current one that has a CMakeLists.txt, so that layers and
# test folders can appear without editing their parent.
function(jyr_add_subdirectories)
    file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child ${children})
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
           AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

# One analysis: its definition with the query texts of the folder (*.sql) as resources under
# :/queries/<folder>/, which the definition reads (jyr_<folder>_definition, without widgets, for
# the command line too), and its window, the rest of the folder's sources (jyr_<folder>).
function(jyr_add_analysis_unit)
    get_filename_component(unit ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    file(GLOB definition_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Definition.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/*Definition.h)
    file(GLOB window_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
    if(definition_sources)
        list(REMOVE_ITEM window_sources ${definition_sources})
    endif()
    file(GLOB unit_queries CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         ${CMAKE_CURRENT_SOURCE_DIR}/*.sql)
    jyr_add_layer(jyr_${unit}_definition SOURCES ${definition_sources} DEPENDS jyr_reports_core)
    qt_add_resources(jyr_${unit}_definition ${unit}_queries PREFIX /queries/${unit}
                     FILES ${unit_queries})
    jyr_add_layer(jyr_${unit} SOURCES ${window_sources}
                  DEPENDS jyr_${unit}_definition jyr_reports_common)
endfunction()
