#include "common/mail/MapiMail.h"

#include "common/support/ShownText.h"
#include "platform/process/RunProgram.h"
#include "platform/process/StartProgram.h"

#include <string_view>

namespace CommonLib {

void MapiMail::addAttachment(const std::string& path, const char* displayName)
{
    std::string name;
    if (displayName != nullptr) {
        name = displayName;
    } else {
        const std::size_t slash = path.find_last_of('/');
        name = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    m_attachments.push_back({ path, name });
}

void MapiMail::setBody(const std::string& body)
{
    m_body = body;
}

namespace {

// The recipient is a text of the settings file. An address that looks like an option would be
// read as one by the mail program, and one with a blank, a control character or a character of a
// mail link's own (a query's "?" and "&" that add an attachment or a field, the ":" of a link,
// the separators of further recipients) would be read as more than the one address.
bool isPlainAddress(const std::string& recipient)
{
    if (recipient.empty() || recipient[0] == '-')
        return false;
    for (const char c : recipient) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || std::string_view(":?&#,;<>\"\\").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

} // namespace

std::vector<std::string> MapiMail::commandLine(const std::string& recipient, const char* subject) const
{
    if (!isPlainAddress(recipient))
        return {};
    std::string subjectText;
    if (subject != nullptr) {
        subjectText = subject;
    } else {
        // The display names are files' names by default: the mail program shows them on the
        // subject's one line, each character as itself or written out.
        for (const Attachment& attachment : m_attachments) {
            if (!subjectText.empty())
                subjectText += ", ";
            subjectText += shownText(attachment.displayName);
        }
    }
    std::vector<std::string> argv { kMailProgram, "--subject", subjectText };
    if (!m_body.empty()) {
        argv.push_back("--body");
        argv.push_back(m_body);
    }
    for (const Attachment& attachment : m_attachments) {
        argv.push_back("--attach");
        argv.push_back(attachment.path);
    }
    argv.push_back(recipient);
    return argv;
}

// Every result but success is a failure: the mail program reports a missing client, a failed
// log-on and an unreadable file alike, and none of them sent anything.
bool MapiMail::send(void* /*parentWindow*/, const std::string& recipient, const char* subject)
{
    const std::vector<std::string> argv = commandLine(recipient, subject);
    return !argv.empty() && PlatformLib::runProgram(argv) == 0;
}

bool MapiMail::startSend(const std::string& recipient, const char* subject, std::function<void(bool taken)> whenEnded)
{
    const std::vector<std::string> argv = commandLine(recipient, subject);
    return !argv.empty()
        && PlatformLib::startProgram(argv, [whenEnded = std::move(whenEnded)](int result) { whenEnded(result == 0); });
}

} // namespace CommonLib
