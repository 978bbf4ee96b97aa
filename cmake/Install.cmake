# Installing the game: `cmake --install BUILD [--prefix P]` (or scripts/install) puts the binary
# in bin/, the content in share/ridgeline/content (found from the binary's own location, so any
# prefix works), the desktop entry, the icons in the hicolor theme's sizes and the man page.
include(GNUInstallDirs)

set(RIDGELINE_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(icon_files "")
foreach(n ${RIDGELINE_ICON_SIZES})
  list(APPEND icon_files ${icon_dir}/${n}x${n}/ridgeline.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND ridgeline-icon ${icon_dir} ${RIDGELINE_ICON_SIZES}
  DEPENDS ridgeline-icon
  COMMENT "Drawing the application icons")
add_custom_target(ridgeline_icons ALL DEPENDS ${icon_files})

install(TARGETS ridgeline RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ridgeline/content
  FILES_MATCHING PATTERN "*.json")
install(FILES ${CMAKE_SOURCE_DIR}/share/ridgeline.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/share/ridgeline.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
foreach(n ${RIDGELINE_ICON_SIZES})
  install(FILES ${icon_dir}/${n}x${n}/ridgeline.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${n}x${n}/apps)
endforeach()
