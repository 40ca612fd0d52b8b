# cmake -DINPUT=<file> -DOUTPUT=<cpp> -DNAMESPACE=<ns> -DFUNCTION=<name> -P EmbedFile.cmake
# Writes a source file whose function returns the input file's bytes.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; do not edit.\n#include <string_view>\n"
  "namespace ${NAMESPACE} {\nnamespace {\nconst char kData[] = {${bytes} 0};\n}\n"
  "std::string_view ${FUNCTION}() { return std::string_view(kData, sizeof kData - 1); }\n}\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
