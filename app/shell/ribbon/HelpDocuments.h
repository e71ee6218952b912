#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Shell {

// The product manuals of the Help panel's User Manual list.
struct HelpDocument {
    int commandId;
    const char* label;
    const char* file;
};

const std::vector<HelpDocument>& helpDocuments();
// Null for an id that names no manual.
const HelpDocument* helpDocumentOfCommand(int commandId);

// Where the manuals are looked for, first the program's installed data folder
// (<program folder>/../share/quorvelin-toolkit/doc), then the program's own folder. Never the
// working directory: what lies there is whatever the user started the program from.
std::vector<std::string> helpFolders(const std::string& programFolder);

// The full path of the first folder's copy of file; none when no folder has it.
std::optional<std::string> findHelpDocument(const std::string& file, const std::vector<std::string>& folders);
// The folders findHelpDocument looks in, of those given: the absolute ones, in order.
std::vector<std::string> searchedHelpFolders(const std::vector<std::string>& folders);

// Opens a document with the desktop's viewer; the path is handed over as one argument, never
// through a shell. False when no viewer could be started.
using DocumentLauncher = std::function<bool(const std::string& path)>;

} // namespace Shell
