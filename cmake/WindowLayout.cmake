# The window's layout facts for the test and bench scripts, read out of the one place
# they are written (ui/Unit1Layout.cpp) when the build is configured, and written as
# a Python module and a shell fragment under the build folder. A change of the layout
# configures again; a layout the patterns no longer find stops the configure.
set(MORVANE_LAYOUT_SOURCE ${PROJECT_SOURCE_DIR}/ui/Unit1Layout.cpp)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MORVANE_LAYOUT_SOURCE})
file(READ ${MORVANE_LAYOUT_SOURCE} layout_text)

function(layout_numbers out pattern count)
    string(REGEX MATCH "${pattern}" found "${layout_text}")
    if(NOT found)
        message(FATAL_ERROR "${MORVANE_LAYOUT_SOURCE} no longer has ${pattern}")
    endif()
    set(numbers)
    foreach(i RANGE 1 ${count})
        list(APPEND numbers ${CMAKE_MATCH_${i}})
    endforeach()
    set(${out} ${numbers} PARENT_SCOPE)
endfunction()

set(n "([0-9]+)")
set(s "[ \t]*,[ \t]*")
layout_numbers(client "SetClientSize\\(${n}${s}${n}\\)" 2)
foreach(control attrChange label1 edit1 btn1)
    layout_numbers(${control} "${control}->SetBounds\\(${n}${s}${n}${s}${n}${s}${n}\\)" 4)
endforeach()
layout_numbers(row "attrChange->SetItemHeight\\(${n}\\)" 1)

# "left top width height" of each control, in client pixels.
list(GET client 0 MORVANE_CLIENT_WIDTH)
list(GET client 1 MORVANE_CLIENT_HEIGHT)
set(MORVANE_LIST_ROW ${row})
string(REPLACE ";" ", " MORVANE_LIST_BOUNDS "${attrChange}")
string(REPLACE ";" ", " MORVANE_LABEL_BOUNDS "${label1}")
string(REPLACE ";" ", " MORVANE_EDIT_BOUNDS "${edit1}")
string(REPLACE ";" ", " MORVANE_BUTTON_BOUNDS "${btn1}")
string(REPLACE ";" " " MORVANE_LIST_WORDS "${attrChange}")
string(REPLACE ";" " " MORVANE_LABEL_WORDS "${label1}")
string(REPLACE ";" " " MORVANE_EDIT_WORDS "${edit1}")
string(REPLACE ";" " " MORVANE_BUTTON_WORDS "${btn1}")
set(MORVANE_LAYOUT_DIR ${CMAKE_BINARY_DIR}/layout)
configure_file(${PROJECT_SOURCE_DIR}/tests/harness/window_layout.py.in ${MORVANE_LAYOUT_DIR}/window_layout.py @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/tests/harness/window_layout.sh.in ${MORVANE_LAYOUT_DIR}/window_layout.sh @ONLY)
