# Desktop integration: with these installed, file managers show iNFiNiT! machine fonts with their
# thumbnails (through glyphsmith-cli thumbnail) and open them in Glyphsmith.
set(GLYPHSMITH_DATA ${PROJECT_SOURCE_DIR}/data)
# The desktop file is named by the component id (org.glyphsmith.Glyphsmith), as software centres
# and Wayland compositors look it up; the metainfo file describes the program to software centres.
install(FILES ${GLYPHSMITH_DATA}/org.glyphsmith.Glyphsmith.desktop DESTINATION share/applications)
install(FILES ${GLYPHSMITH_DATA}/org.glyphsmith.Glyphsmith.metainfo.xml DESTINATION share/metainfo)
install(FILES ${GLYPHSMITH_DATA}/glyphsmith-mime.xml DESTINATION share/mime/packages RENAME glyphsmith.xml)
install(FILES ${GLYPHSMITH_DATA}/glyphsmith.thumbnailer DESTINATION share/thumbnailers)
install(DIRECTORY ${GLYPHSMITH_DATA}/icons/ DESTINATION share/icons)

if(GLYPHSMITH_TESTS AND TARGET glyphsmith)
  find_program(GLYPHSMITH_DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(GLYPHSMITH_DESKTOP_FILE_VALIDATE)
    add_test(NAME desktop-file-validate
             COMMAND ${GLYPHSMITH_DESKTOP_FILE_VALIDATE} ${GLYPHSMITH_DATA}/org.glyphsmith.Glyphsmith.desktop)
  endif()
  find_program(GLYPHSMITH_APPSTREAMCLI appstreamcli)
  if(GLYPHSMITH_APPSTREAMCLI)
    add_test(NAME appstream-validate
             COMMAND ${GLYPHSMITH_APPSTREAMCLI} validate --no-net ${GLYPHSMITH_DATA}/org.glyphsmith.Glyphsmith.metainfo.xml)
  endif()
  add_test(NAME desktop-install
           COMMAND ${GLYPHSMITH_DATA}/check-install ${CMAKE_BINARY_DIR} ${GLYPHSMITH_DATA})
  # The browser as a user starts it, on a real X server: it fills the desktop's thumbnail cache.
  add_test(NAME browse-cache-xvfb
           COMMAND ${PROJECT_SOURCE_DIR}/tests/gui/browser/browse-cache-xvfb
                   $<TARGET_FILE:glyphsmith> $<TARGET_FILE:glyphsmith-cli>)
  set_tests_properties(browse-cache-xvfb PROPERTIES TIMEOUT 180)
  # The same with a window manager, over a folder holding a named pipe and a hidden folder.
  add_test(NAME browse-fifo-xvfb
           COMMAND ${PROJECT_SOURCE_DIR}/tests/gui/browser/browse-fifo-xvfb
                   $<TARGET_FILE:glyphsmith> $<TARGET_FILE:glyphsmith-cli>)
  set_tests_properties(browse-fifo-xvfb PROPERTIES TIMEOUT 180)
endif()
