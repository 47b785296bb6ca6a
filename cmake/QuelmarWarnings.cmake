# Warnings for the project's own targets only; Qt and QCoro headers come in as system includes.
function(quelmar_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /WX /permissive- /utf-8)
        return()
    endif()
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Werror -Wold-style-cast -Wnon-virtual-dtor
        # GCC 12 flags designated initializers that leave defaulted members out.
        -Wno-missing-field-initializers)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_compile_options(${target} PRIVATE -Wshadow-uncaptured-local)
    else()
        # GCC 12 at -O3 reports std::variant copies inside lambdas as maybe-uninitialized.
        target_compile_options(${target} PRIVATE -Wshadow=local -Wno-maybe-uninitialized)
    endif()
endfunction()

# Production code also spells out every text encoding and uses no string-based Qt keywords.
function(quelmar_strict target)
    quelmar_warnings(${target})
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_KEYWORDS QT_NO_URL_CAST_FROM_STRING
        QT_NO_CAST_FROM_BYTEARRAY)
endfunction()
