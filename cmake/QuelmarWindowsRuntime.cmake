# A Windows build keeps every executable in one folder together with what it needs at run time:
# the Qt and MinGW DLLs, the Qt plugins in their sub-folders and the assets. That folder runs as
# it is (under Wine too) and is exactly what the installer ships.
set(QUELMAR_WINDOWS_BIN ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${QUELMAR_WINDOWS_BIN})

set(qt_dlls Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network)
# folder under plugins/ → plugin targets
set(qt_plugins
    platforms Qt6::QWindowsIntegrationPlugin Qt6::QOffscreenIntegrationPlugin Qt6::QMinimalIntegrationPlugin
    styles Qt6::QWindowsVistaStylePlugin
    imageformats Qt6::QICOPlugin
    tls Qt6::QSchannelBackendPlugin Qt6::QTlsBackendCertOnlyPlugin)

set(runtime_dlls)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(path "${path}" REALPATH)
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "The MinGW runtime ${dll} was not found next to ${CMAKE_CXX_COMPILER}")
    endif()
    list(APPEND runtime_dlls ${path})
endforeach()

set(copy_commands)
foreach(target ${qt_dlls})
    list(APPEND copy_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${target}>
        ${QUELMAR_WINDOWS_BIN})
    install(FILES $<TARGET_FILE:${target}> DESTINATION .)
endforeach()
set(folder)
foreach(item ${qt_plugins})
    if(NOT item MATCHES "::")
        set(folder ${item})
        continue()
    endif()
    list(APPEND copy_commands
        COMMAND ${CMAKE_COMMAND} -E make_directory ${QUELMAR_WINDOWS_BIN}/${folder}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${item}> ${QUELMAR_WINDOWS_BIN}/${folder})
    install(FILES $<TARGET_FILE:${item}> DESTINATION ${folder})
endforeach()
list(APPEND copy_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${runtime_dlls} ${QUELMAR_WINDOWS_BIN})
install(FILES ${runtime_dlls} DESTINATION .)

add_custom_target(quelmar_windows_runtime ALL
    ${copy_commands}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/assets ${QUELMAR_WINDOWS_BIN}/assets
    COMMENT "Placing the Qt and MinGW runtime beside the Windows executables"
    VERBATIM)
