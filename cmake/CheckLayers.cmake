# Fails the build when a file includes something its layer must not see.
# Run by the build with SOURCE_DIR and STAMP set.
#
# Each rule, parts joined by "::": a folder (its files only, not its
# subfolders), then the include
# patterns refused there. QT stands for any Qt header.
set(window_folders "^(app|view|editor|tools|print|info|demo)/[^/]+$")
set(rules
  "core::QT::^(app|view|editor|tools|print|info|imaging|cli|demo)/"
  "imaging::QT::^(app|view|editor|tools|print|info|cli|demo)/::^imaging/codec/"
  "imaging/codec::^(app|view|editor|tools|print|info|cli)/"
  "view/geometry::QT::^(app|editor|tools|print|info|cli)/::^view/[^/]+$"
  "tools/engine::QT::^(app|view|editor|print|info|cli)/::^tools/(logic|level)/::${window_folders}"
  "tools/level::QT::^(app|view|editor|print|info|cli)/::^tools/(logic|engine)/::${window_folders}"
  "tools/logic::QT::^(app|print|info|cli)/::${window_folders}"
  "editor/document::QT::^(app|print|info|cli)/::^tools/::${window_folders}"
  "print/layout::QT::^(app|editor|tools|info|cli)/::${window_folders}"
  "cli::QT::^(app|info)/::${window_folders}"
  "app/framework::^(view|editor|tools|print|info|demo)/::^app/[^/]+$"
  "demo/script::QT::^(app|view|editor|tools|print|info|cli|imaging)/::${window_folders}")

set(failures "")
foreach(rule IN LISTS rules)
  string(REPLACE "::" ";" parts "${rule}")
  list(POP_FRONT parts folder)
  file(GLOB files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" target "${line}")
      foreach(pattern IN LISTS parts)
        if(pattern STREQUAL "QT")
          set(refused FALSE)
          if(target MATCHES "^Q[A-Za-z]*$" OR target MATCHES "^Qt[A-Za-z]*/" OR target MATCHES "^q[a-z]+\\.h$")
            set(refused TRUE)
          endif()
        elseif(target MATCHES "${pattern}")
          set(refused TRUE)
        else()
          set(refused FALSE)
        endif()
        if(refused)
          file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
          string(APPEND failures "  ${name}: ${target}\n")
          break()
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "These includes cross a layer the wrong way:\n${failures}")
endif()
file(WRITE "${STAMP}" "")
