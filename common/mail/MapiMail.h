#pragma once
#include <functional>
#include <string>
#include <vector>

namespace CommonLib {

// Hands an e-mail with attached files to the user's mail program, which shows it for sending
// (the log panes send their logs to the support team this way). On Linux the mail program is
// reached through xdg-email; each text and path goes to it as an argument of its own.
class MapiMail {
public:
    MapiMail() = default;
    MapiMail(const MapiMail&) = delete;
    MapiMail& operator=(const MapiMail&) = delete;

    // Appends a file; the display name defaults to the file-name part of the path. The mail
    // program names attachments by their files: the display names make the default subject.
    void addAttachment(const std::string& path, const char* displayName = nullptr);
    // The message text; none by default.
    void setBody(const std::string& body);

    // True when the mail program took the message. False when it cannot be started, or reports
    // any failure (no mail client, a failed log-on, a file it cannot read), or when the
    // recipient is not one plain address (empty, starting with '-', holding a blank, a control
    // character or one of ":?&#,;<>\"\\"). parentWindow is not used: the mail program opens its own
    // window. Without a subject, the attachments' display names joined with ", ", each as
    // ShownText writes a text of one line.
    bool send(void* parentWindow, const std::string& recipient, const char* subject);
    // The same message, without waiting for the mail program: a desktop mail client it starts
    // may stay until the user closes it. False at once when the mail program cannot be started
    // or the recipient is refused; otherwise whenEnded is called once the mail program has
    // ended, on a thread of its own, with what send would have answered.
    bool startSend(const std::string& recipient, const char* subject, std::function<void(bool taken)> whenEnded);

    // The program send runs; a test puts a stand-in of that name first on PATH.
    static constexpr const char* kMailProgram = "xdg-email";

private:
    // The mail program's command line; empty for a recipient it must not be given.
    std::vector<std::string> commandLine(const std::string& recipient, const char* subject) const;

    struct Attachment {
        std::string path;
        std::string displayName;
    };
    std::vector<Attachment> m_attachments;
    std::string m_body;
};

} // namespace CommonLib
