# Warnings for the project's own targets: quillo_warnings(<target>).
function(quillo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
                         -Wnon-virtual-dtor -Wcast-align -Wunused -Woverloaded-virtual)
endfunction()
