# Warnings for the project's own targets: quillo_warnings(<target>).
function(quillo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                         -Wnon-virtual-dtor -Wcast-align -Wunused -Woverloaded-virtual
                         # Clang has no -Wshadow=local; its -Wshadow also flags members.
                         $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)
endfunction()
