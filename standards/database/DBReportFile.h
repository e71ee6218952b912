#pragma once
#include "common/errors/QVNErrorCode.h"
#include "platform/files/CloseOnExecFile.h"

#include <string>

namespace StandardsLib {

// The text file of a database report: buffered, with lines wrapped at a column (outside a
// comment with " \" and a line end, inside one with a line end and an indented continuation)
// and indented after every line end. A file that cannot be opened or written is reported by
// open, close and result, never silently.
class DBReportFile : public PlatformLib::OutputFile {
public:
    DBReportFile() = default;
    ~DBReportFile() override;

    void setFolder(const std::string& folder) { folder_ = folder; }
    // Opens folder + name (a "Temp" folder of the program's state folder when no folder was
    // set), closing a file already open. 0, or QVN_ERR_EXPORT_FILE when it cannot be opened.
    int open(const std::string& name);
    // -1 gives 90; otherwise limited to 30 to 200.
    void setWrapColumn(int column);
    void setIndent(int levels) { indent_ = levels * 4; }
    void write(const std::string& text);
    void writeLine(const std::string& text);
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Writes what is buffered and closes. 0, or QVN_ERR_EXPORT_FILE when the file was not
    // opened or a byte of it could not be written.
    int close();
    // QVN_ERR_EXPORT_FILE once an open or a write failed, else 0.
    int result() const { return failed_ ? QVN_ERR_EXPORT_FILE : 0; }

    const std::string& path() const { return path_; }
    int wrapColumn() const { return wrapColumn_; }

private:
    void put(char byte);
    void writeByte(char byte);
    void flushBuffer();

    char buffer_[1000] {};
    int fill_ = 0;
    int column_ = 0;
    int previous_ = -1;
    bool pendingIndent_ = false;
    bool inComment_ = false;
    bool continuation_ = false;
    bool wrapping_ = true;
    int wrapColumn_ = 90;
    int indent_ = 0;
    bool failed_ = false;
    std::string folder_;
    std::string path_;
    std::string name_;
};

} // namespace StandardsLib
