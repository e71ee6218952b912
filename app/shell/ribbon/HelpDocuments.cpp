#include "app/shell/ribbon/HelpDocuments.h"

#include <filesystem>
#include <system_error>

namespace Shell {

const std::vector<HelpDocument>& helpDocuments()
{
    static const std::vector<HelpDocument> documents {
        { 381, "ZAV help", "ZAV Toolkit Manual issue 1.04.pdf" },
        { 431, "KTR help", "KTR Toolkit Manual issue 1.00.pdf" },
        { 382, "ELT-JIV help", "ELT-JIV Toolkit Manual issue 1.00.pdf" },
        { 445, "KVR help", "KVR-1 Toolkit Manual (issue 1.0).pdf" },
    };
    return documents;
}

const HelpDocument* helpDocumentOfCommand(int commandId)
{
    for (const HelpDocument& document : helpDocuments())
        if (document.commandId == commandId)
            return &document;
    return nullptr;
}

std::vector<std::string> helpFolders(const std::string& programFolder)
{
    const std::filesystem::path program(programFolder);
    return { (program.parent_path() / "share" / "quorvelin-toolkit" / "doc").string(), program.string() };
}

std::vector<std::string> searchedHelpFolders(const std::vector<std::string>& folders)
{
    std::vector<std::string> searched;
    // A relative folder would be read from the working directory.
    for (const std::string& folder : folders)
        if (!folder.empty() && std::filesystem::path(folder).is_absolute())
            searched.push_back(folder);
    return searched;
}

std::optional<std::string> findHelpDocument(const std::string& file, const std::vector<std::string>& folders)
{
    for (const std::string& folder : searchedHelpFolders(folders)) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / file;
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate.string();
    }
    return std::nullopt;
}

} // namespace Shell
