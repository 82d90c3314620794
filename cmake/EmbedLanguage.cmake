# Turns a language file into a C++ source that hands out its bytes:
#   cmake -DINPUT=English.ini -DOUTPUT=KelBuiltInLanguage.cpp -P EmbedLanguage.cmake
file(READ ${INPUT} bytes HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
# Sixteen bytes a line, so compiler messages stay readable.
string(REPEAT "0x..," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
get_filename_component(name ${INPUT} NAME)
file(WRITE ${OUTPUT}.new "// Made from the language file ${name} by the build; changes belong in that file.
#include \"core/KelBuiltInLanguage.h\"

namespace {

// The trailing zero keeps the array from being empty.
const unsigned char Bytes[] = {
    ${bytes}0};

} // namespace

std::string_view BuiltInEnglish() {
    return std::string_view(reinterpret_cast<const char*>(Bytes), sizeof(Bytes) - 1);
}
")
# Unchanged output keeps its time, so nothing is rebuilt needlessly.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
