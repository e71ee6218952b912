/*
 * Converts file names between bytes and wxString with one shared UTF-8 converter, which maps
 * invalid bytes to private-use characters so that they convert back unchanged.
 */
#include "app/shell/documents/FileNameText.h"

#include <wx/strconv.h>

namespace {

wxMBConvUTF8& fileNameConversion()
{
    static wxMBConvUTF8 conversion(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conversion;
}

} // namespace

wxString fileNameText(const std::string& path)
{
    return wxString(path.data(), fileNameConversion(), path.size());
}

std::string fileNameBytes(const wxString& text)
{
    const wxCharBuffer bytes = text.mb_str(fileNameConversion());
    return std::string(bytes.data(), bytes.length());
}
