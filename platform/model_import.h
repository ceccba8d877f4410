// A 3D model opened by the player: the importer program that ships beside
// it (glyphmotor-import) turns the model into a scene script, so the player
// itself loads none of the importer's libraries, and a plain flight's start
// pays nothing for them. The importer's checks, messages and confinement to
// the model's folder are its own; its refusals reach standard error as
// they are, before the terminal is touched.
#pragma once

#include <string>

namespace glyph {

struct ImportedModel {
    int status = 0;      // the importer's exit status; 0: script holds the scene
    std::string script;  // the scene script, CR LF lines
};

// playerPath: the player's own argv[0], to find the importer beside it.
ImportedModel importModel(const char* playerPath, const std::string& modelPath);

}  // namespace glyph
