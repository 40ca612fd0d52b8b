# cmake -DSOURCE=<skeleton folder> -DZIP=<archive> -DOUTPUT=<source file> -P EmbedSkeleton.cmake
# Zips the skeleton folder (relative entry names, fixed times) and writes it as a byte array.
file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE "${SOURCE}" "${SOURCE}/*")
list(SORT entries)
file(ARCHIVE_CREATE OUTPUT "${ZIP}" PATHS ${entries} FORMAT zip MTIME 0)
file(READ "${ZIP}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from modules/fb2/skeleton by EmbedSkeleton.cmake.\n"
  "#include \"modules/fb2/Skeleton.h\"\n\n"
  "namespace FB2Converter {\n"
  "namespace {\n"
  "const unsigned char kSkeleton[] = {${bytes}};\n"
  "}\n"
  "std::span<const unsigned char> SkeletonArchive() { return {kSkeleton, sizeof kSkeleton}; }\n"
  "}  // namespace FB2Converter\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
