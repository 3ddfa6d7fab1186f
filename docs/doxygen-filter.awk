# Doxygen reads the framework's headers through this filter: their plain line comments are
# the reference's text. The comment that opens a file describes the file, one on a line of
# its own the declaration under it, one after a declaration on its line that declaration;
# the "// ---- Section ----" lines stay plain comments.
BEGIN { opening = 1 }
{
  if (opening && $0 ~ /^\/\/ /) {
    if (!described) print "/// \\file"
    described = 1
    sub(/^\/\/ /, "/// ")
    print
    next
  }
  opening = 0
  if ($0 ~ /^[ \t]*\/\/ ----/) { print; next }
  if ($0 ~ /^[ \t]*\/\/ /) { sub(/\/\/ /, "/// "); print; next }
  if ($0 ~ /[;,][ \t]+\/\/ /) { sub(/[ \t]+\/\/ /, "  ///< ") }
  print
}
