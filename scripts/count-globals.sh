#!/bin/sh
# Lists the mutable process-wide objects of the engine's libraries, one a line (count them with
# wc -l), each after the object file that holds it:
#
#   scripts/count-globals.sh BUILD/src/*/libvelmora_*.a
#
# An object counts when it lies in a writable data section (.data, .bss and their named
# subsections), so relocated constant tables (.data.rel.ro) do not, nor do thread-locals (one a
# thread, not one a process). Left out as well: what the compiler makes (guard variables,
# vtables, typeinfo, the personality reference) and the k-named constants the code initialises
# once at start-up (a clock's start, a table built by a constructor). An object every file that
# uses it may define (a template's static member, an inline function's static: one for the
# program) is listed once. For ELF objects (the Linux build).
objdump -t -C "$@" 2>/dev/null |
  awk '/file format/ { object = $1; sub(/:$/, "", object) }
       $0 ~ / O \.(data|bss)/ && $0 !~ / O \.data\.rel\.ro/ {
         where = ($2 == "u" || $2 == "w") ? "(one for the program)" : object
         sub(/^.* O [^ \t]+[ \t]+[0-9a-f]+[ \t]+/, ""); sub(/^\.hidden /, ""); print where ": " $0 }' |
  grep -v -E ": (guard variable|vtable|typeinfo|construction vtable|VTT) |DW\.ref\.__gxx_personality" |
  grep -v -E "(^|::)k[A-Z][A-Za-z0-9_]*$" | LC_ALL=C sort -u
