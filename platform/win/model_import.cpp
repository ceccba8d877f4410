// Opening a model in one command is not offered by the Windows build yet:
// the importer is a host tool. The way there is named instead.
#include "platform/model_import.h"

#include <cstdio>

namespace glyph {

ImportedModel importModel(const char*, const std::string& modelPath) {
    std::fprintf(stderr,
                 "glyphmotor: %s: this build opens no models; import it first: glyphmotor-import %s -o SCRIPT,\n"
                 "then explore it: glyphmotor --explore --scene SCRIPT\n",
                 modelPath.c_str(), modelPath.c_str());
    return ImportedModel{2, {}};
}

}  // namespace glyph
