/*
 * Writes report text through a 1000-byte buffer and lays it out on the way. write, writeLine and
 * print all end in writeByte, which decides on indents and line breaks and hands each output byte
 * to put; put counts columns and calls flushBuffer when the buffer is full. An error sets failed_,
 * which stays set until the next open.
 */
#include "standards/database/DBReportFile.h"

#include "common/errors/QVNErrorCode.h"
#include "common/format/SafeFormat.h"
#include "platform/folders/Folders.h"

#include <cstdarg>

namespace StandardsLib {

DBReportFile::~DBReportFile()
{
    // The base class does not know buffer_, so the tail must be flushed here. The result is lost,
    // so a caller who needs it has to call close first.
    if (is_open())
        close();
}

int DBReportFile::open(const std::string& name)
{
    name_ = name;
    // The folder is joined as it stands and must bring its own trailing separator.
    path_ = (folder_.empty() ? PlatformLib::stateFolder() + "/Temp/" : folder_) + name;
    if (is_open())
        close();
    fill_ = 0;
    failed_ = false;
    OutputFile::open(path_);
    if (!is_open() || fail())
        failed_ = true;
    return result();
}

void DBReportFile::setWrapColumn(int column)
{
    wrapColumn_ = column == -1 ? 90 : column < 30 ? 30 : column > 200 ? 200 : column;
}

void DBReportFile::flushBuffer()
{
    if (is_open() && fill_ > 0) {
        std::ostream::write(buffer_, fill_);
        if (fail())
            failed_ = true;
    }
    // Emptied even after a failed write, so that put never indexes past the buffer.
    fill_ = 0;
}

void DBReportFile::put(char byte)
{
    buffer_[fill_++] = byte;
    ++column_;
    if (fill_ == static_cast<int>(sizeof buffer_))
        flushBuffer();
}

void DBReportFile::writeByte(char byte)
{
    const auto b = static_cast<unsigned char>(byte);
    // The indent waits for the next byte, so a setIndent call between two lines already applies to
    // the second.
    if (pendingIndent_) {
        for (int i = 0; i < indent_; ++i)
            put(' ');
        if (continuation_) {
            for (int i = 0; i < 3; ++i)
                put(' ');
            continuation_ = false;
        }
        pendingIndent_ = false;
    }
    if (b == 0) {
        put('<');
        put('0');
        put('>');
    } else {
        put(byte);
    }
    if (wrapping_) {
        if (previous_ == '/' && (b == '*' || b == '/'))
            inComment_ = true;
        if (b == '\r') {
            column_ = 0;
            inComment_ = false;
        }
        // Breaks only after a space, so a long word may run past the column. The line end goes
        // through put, which leaves inComment_ set for the continued line.
        if (column_ > wrapColumn_ && b == ' ') {
            if (!inComment_)
                put('\\');
            else
                pendingIndent_ = continuation_ = true;
            put('\r');
            put('\n');
            column_ = 0;
        }
    }
    if (b == '\n' && previous_ == '\r') {
        column_ = 0;
        pendingIndent_ = true;
    }
    previous_ = b;
}

void DBReportFile::write(const std::string& text)
{
    for (const char byte : text)
        writeByte(byte);
}

void DBReportFile::writeLine(const std::string& text)
{
    write(text);
    write("\r\n");
}

void DBReportFile::print(const char* format, ...)
{
    SafeFormat text;
    va_list args;
    va_start(args, format);
    text.vformat(format, args);
    va_end(args);
    write(text.str());
}

int DBReportFile::close()
{
    if (!is_open()) {
        fill_ = 0;
        return QVN_ERR_EXPORT_FILE;
    }
    flushBuffer();
    OutputFile::close();
    if (fail())
        failed_ = true;
    return result();
}

} // namespace StandardsLib
