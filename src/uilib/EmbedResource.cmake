# Turns a file into a C++ source that registers it as a program resource.
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DTYPE=ZIPRES -DID=147 -P EmbedResource.cmake
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" length)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n    " bytes "${bytes}")
file(WRITE ${OUTPUT}.tmp
"// Generated from ${INPUT}; do not edit.
#include \"uilib/ModuleResources.h\"

namespace {

const unsigned char kBytes[] = {
    ${bytes}
};

const SkinUI::ModuleResourceRegistration registration(L\"${TYPE}\", ${ID}, kBytes, sizeof kBytes);

} // namespace
")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
